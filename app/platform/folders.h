#pragma once
// The user's special folders.

#include <QString>

namespace platform {

// The documents folder (XDG "Documents", else the home folder); empty when neither exists.
QString documents_folder();
// The desktop folder (XDG "Desktop", else the home folder).
QString desktop_folder();

}  // namespace platform
