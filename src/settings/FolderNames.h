#pragma once
// Rules for the folder names the settings hold: which characters a relative output folder
// name may not have, and the name as stored. Pure functions on strings; any thread.

#include <QString>

#include <climits>

namespace quorvix::settings {

// Longest text taken from a folder field.
inline constexpr int kMaxFolderText = 259;

// Longest path the platform takes, in the bytes the file system is given (its limit counts
// the closing null).
inline constexpr int kMaxPathBytes = PATH_MAX - 1;
// Whether `path` is within kMaxPathBytes; a longer one is refused before the disk is asked.
bool FitsPathLimit(const QString &path);

// The nine characters \ / : * ? " < > |, plus control characters, which no file system we
// write to takes in a name.
bool IsForbiddenNameChar(QChar c);
// The settings dialog warns on each change of the relative output folder name that holds one.
bool HoldsForbiddenNameChar(const QString &text);

// The relative output folder name as stored, whether the settings dialog writes it or the
// store hands back what an edit from outside left: at most kMaxFolderText characters, without
// forbidden characters. A name made only of dots and blanks ("." or "..") would name the
// input folder itself or its parent, so it is stored empty (the input folder, whose files the
// export never writes over).
QString CleanRelativeFolderName(const QString &text);

} // namespace quorvix::settings
