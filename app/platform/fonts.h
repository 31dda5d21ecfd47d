#pragma once
// The Windows font names the program asks for, mapped to fonts a Debian desktop has.

namespace platform {
void install_font_substitutions();
}
