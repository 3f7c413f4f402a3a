/*
 * Turns typed text into an int or a float, and a float back into text, without holding any state.
 * Both parsers trim the text, check its characters themselves and return nullopt unless everything
 * left forms one number that fits the result type.
 */
#include "settings/PresetNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorvix::settings {

std::optional<int> ParseWholeNumber(const QString &text) {
  const QString t = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
    negative = t[i++] == QLatin1Char('-');
  if (i == t.size())
    return std::nullopt;
  long long value = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
    // The cutoff is one above INT_MAX so that 2147483648 survives until the sign is applied: with
    // a minus it becomes INT_MIN, without one the range check below refuses it. Leaving the loop
    // here also keeps value from overflowing on a long run of digits.
    if (value > 1LL + std::numeric_limits<int>::max())
      return std::nullopt;
  }
  if (negative)
    value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
    return std::nullopt;
  return static_cast<int>(value);
}

std::optional<float> ParseNumber(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty())
    return std::nullopt;
  // Only the characters of a plain decimal: keeps "inf", "nan" and hex forms out.
  QByteArray ascii;
  ascii.reserve(t.size());
  for (QChar c : t) {
    const char16_t u = c.unicode();
    const bool ok =
        (u >= '0' && u <= '9') || u == '.' || u == '+' || u == '-' || u == 'e' || u == 'E';
    if (!ok)
      return std::nullopt;
    ascii.append(static_cast<char>(u));
  }
  // from_chars ignores the user's locale (set for dates), so "12.7" reads the same everywhere.
  const char *begin = ascii.constData();
  const char *end = begin + ascii.size();
  // from_chars takes a leading minus but no plus, so a single plus is skipped. A second sign
  // blocks the skip, so "+-5" fails instead of reading as -5.
  if (*begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+')
    ++begin;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end)
    return std::nullopt;
  const float f = static_cast<float>(value);
  // 1e39 is a valid double but lies beyond float's range, so it is refused here.
  if (!std::isfinite(f))
    return std::nullopt;
  return f;
}

QString ShowNumber(float value) {
  return QString::number(static_cast<double>(value), 'g', 6);
}

} // namespace quorvix::settings
