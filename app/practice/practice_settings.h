#pragma once
// The learner's practice settings, kept in "practice.cfg" in the configuration folder:
// one line "leniency=<factor>". The factor multiplies the tolerances of the stroke check;
// 1 accepts a careful learner, smaller is stricter, larger more forgiving.

#include <QString>

namespace practice {

inline constexpr double kDefaultLeniency = 1.0;
inline constexpr double kStrictLeniency = 0.7;
inline constexpr double kLenientLeniency = 1.5;
inline constexpr double kSmallestLeniency = 0.3;
inline constexpr double kLargestLeniency = 3.0;

struct LeniencyRead {
  double leniency = kDefaultLeniency;
  QString error;  // the file exists but is damaged or unreadable; the default is used
};

// A missing file gives the default without an error.
LeniencyRead read_leniency(const QString& path);

// Writes the file whole (the old one is replaced only once the new one is complete);
// an empty result, or the error.
QString write_leniency(const QString& path, double leniency);

}  // namespace practice
