#pragma once

#include <QString>

namespace qv {

// A version text a.b.c.d as the number a·10000 + b·100 + c; the last part (the build) never
// counts, a part that is not a number counts 0 and a text without "." gives 0.
int VersionTextToNumber(const QString &text);

// Compares two version texts part by part as numbers, all four parts counting (a missing or
// non-numeric part is 0): negative, 0 or positive like a three-way comparison.
int CompareVersionTexts(const QString &a, const QString &b);

// The running program's own version as "3.2.4.0".
QString ProgramVersionText();

}  // namespace qv
