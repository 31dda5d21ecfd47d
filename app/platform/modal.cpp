/*
 * Counts the living ModalScopes and signals when the count is back at zero.
 */
#include "platform/modal.h"

namespace platform {

namespace {
int open_dialogs = 0;  // the user-interface thread only
}  // namespace

ModalScope::ModalScope() {
  ++open_dialogs;
}

ModalScope::~ModalScope() {
  // With nested dialogs, closing the inner one goes from 2 to 1 and stays silent.
  if (--open_dialogs == 0) emit ModalWatch::instance().all_closed();
}

bool modal_open() {
  return open_dialogs > 0;
}

ModalWatch& ModalWatch::instance() {
  static ModalWatch watch;
  return watch;
}

}  // namespace platform
