/*
 * Compares each report with the last text taken and remembers which roads have reported it.
 */
#include "platform/copy_sources.h"

namespace platform {

bool CopySources::is_new_copy(CopySource source, const QString& text) {
  bool& seen = source == CopySource::x11 ? seen_x11_ : seen_wayland_;
  if (any_ && text == last_text_ && !seen) {
    // From now on this road's next report of the same text counts as a new copy.
    seen = true;
    return false;
  }
  any_ = true;
  last_text_ = text;
  seen_x11_ = source == CopySource::x11;
  seen_wayland_ = source == CopySource::wayland;
  return true;
}

}  // namespace platform
