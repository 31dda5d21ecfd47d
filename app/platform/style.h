#pragma once
// The application's widget style.

namespace platform {

// The platform's style, except that the toolbar extension arrows (which every menu bar asks
// for when it is made) are drawn in code: loading them from the style's picture files probes
// every image plugin at start-up.
void install_application_style();

}  // namespace platform
