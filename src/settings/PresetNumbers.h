#pragma once
// The preset editor's numbers as typed and as shown. Pure functions on strings; any thread.

#include <QString>
#include <optional>

namespace quorvix::settings {

// A whole number as typed: blanks around, an optional sign, digits, 32-bit range.
std::optional<int> ParseWholeNumber(const QString &text);
// A decimal number as typed (blanks around, sign, fraction, exponent), read in double and
// stored in single precision. Not a number: empty, other characters, or not finite as float.
std::optional<float> ParseNumber(const QString &text);
// Up to six significant digits, as C's %g: 12.7f shows "12.7", 1.41421f "1.41421".
QString ShowNumber(float value);

} // namespace quorvix::settings
