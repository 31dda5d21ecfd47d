#pragma once
// The user's special folders, and how the program writes a folder's path.

#include <QString>

namespace platform {

// The documents folder (XDG "Documents", else the home folder); empty when neither exists.
QString documents_folder();
// The desktop folder (XDG "Desktop", else the home folder).
QString desktop_folder();

// The folder's path with one slash at its end, as the program joins names to it. An empty
// path (no folder chosen) stays empty: it never becomes the root folder.
QString with_slash(const QString& folder);
// The folder's path without slashes at its end, as it is shown; the root stays "/".
QString without_slash(const QString& folder);

}  // namespace platform
