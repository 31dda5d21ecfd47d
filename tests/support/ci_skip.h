#pragma once
// A test whose precondition cannot be had here skips on a developer's machine, but fails
// in CI (CI=true), where scripts/deps.sh installs every precondition: there a skip would
// pass with nothing tested.

#include <QtGlobal>
#include <QtTest>

namespace test_support {

inline bool in_ci() {
  return qEnvironmentVariable("CI") == QLatin1String("true");
}

}  // namespace test_support

#define VEMO_SKIP_UNLESS_CI(message)                                              \
  do {                                                                            \
    const QString vemo_skip_reason_ = QString(message);                           \
    if (test_support::in_ci()) QFAIL(qPrintable(u"CI: "_qs + vemo_skip_reason_)); \
    QSKIP(qPrintable(vemo_skip_reason_));                                         \
  } while (false)
