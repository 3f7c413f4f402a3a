#pragma once
// Widget-free rules of the settings dialog: folder-name characters, reading and showing the
// preset editor's numbers. Pure functions on strings; any thread.

#include <QString>
#include <optional>

namespace quorvix::ui {

// Longest text taken from a folder field.
inline constexpr int kMaxFolderText = 259;

// Shown (exclamation icon, caption "Quorvix") on each change of the relative output folder
// name that holds a character for which IsForbiddenNameChar is true.
extern const QString kForbiddenCharsMessage;

// The nine characters named in the message, plus control characters, which no file system
// we write to takes in a name.
bool IsForbiddenNameChar(QChar c);
bool HoldsForbiddenNameChar(const QString &text);

// The relative output folder name as stored: at most kMaxFolderText characters of the field,
// without forbidden characters. A name made only of dots and blanks ("." or "..") would name
// the input folder itself or its parent, so it is stored empty (the input folder, whose files
// the export never writes over).
QString CleanRelativeFolderName(const QString &fieldText);

// A whole number as typed: blanks around, an optional sign, digits, 32-bit range.
std::optional<int> ParseWholeNumber(const QString &text);
// A decimal number as typed (blanks around, sign, fraction, exponent), read in double and
// stored in single precision. Not a number: empty, other characters, or not finite as float.
std::optional<float> ParseNumber(const QString &text);
// Up to six significant digits, as C's %g: 12.7f shows "12.7", 1.41421f "1.41421".
QString ShowNumber(float value);

} // namespace quorvix::ui
