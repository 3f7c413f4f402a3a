#pragma once
// The journal of an input folder: one line per saved image, appended after the image's file
// has been renamed into place and flushed to disk, so a crash loses at most the export that
// was running. What a line holds is enough to tell whether the saved file still stands for
// its source (name, size and time of the source, and the output's path) and to frame the
// image again as it was saved (the presets, the layout and the colors).
//
// A line is text: "Q1", a tab, the CRC-32 of the rest of the line as 8 hex digits, a tab, then
// tab-separated fields, the first naming the record ("F" the folder a file belongs to, "S" a
// saved image). Names and paths are their bytes, with control bytes, '%' and DEL written as
// %XX, so a name that is not UTF-8 comes back byte for byte. Numbers are written so that
// they read back exactly. A line that is torn (no line break), damaged (its checksum fails)
// or of another version is passed over; a later line for the same source replaces an
// earlier one.
//
// Pure functions and plain values; AppendJournalLine does file I/O. Any thread.

#include "color/ColorSettings.h"
#include "framing/CropLayout.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quorvix::workflow {

// The size and modification time of a file, as a saved image's source had them.
struct FileStamp {
  int64_t size = -1;
  int64_t modifiedNs = 0; // nanoseconds since the epoch

  friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The file's stamp, or none when it cannot be read (gone, not a regular file).
std::optional<FileStamp> StampOf(const std::filesystem::path &file);

// A preset as it was chosen: its entry in its list (0: automatic) and the values of its
// record, so that a list edited since can be searched for the same preset.
struct SavedSizePreset {
  int entry = 0;
  int32_t kind = 0;
  float longSide = 0.0f;
  float shortSide = 0.0f;
  friend bool operator==(const SavedSizePreset &, const SavedSizePreset &) = default;
};
struct SavedResolutionPreset {
  int entry = 0;
  int32_t dpi = 0;
  friend bool operator==(const SavedResolutionPreset &, const SavedResolutionPreset &) = default;
};

struct JournalEntry {
  std::string source; // the source's name in its folder, as bytes
  FileStamp stamp;    // the source's when it was saved
  std::string output; // the written file's absolute path, as bytes
  // The written file's own stamp once it was in place: a file that has it still is the one
  // written from this source, not another photo's saved over it since.
  FileStamp written;
  SavedSizePreset size;
  SavedResolutionPreset resolution;
  // The quarter turn, angle and zoom as the frame had them; the pan as a fraction of the
  // displayed picture's width and height, so it fits a preview area of any size.
  framing::CropLayout layout;
  color::ColorSettings color;
  int64_t savedAt = 0; // seconds since the epoch

  friend bool operator==(const JournalEntry &, const JournalEntry &) = default;
};

// A short fixed name for the folder's journal, taken from its path's bytes.
std::string FolderKey(std::string_view folderPath);

// The folder's record and a saved image's record, each a whole line ending in '\n'.
std::string FolderLine(std::string_view folderPath);
// The folder's record under a key given (one that two paths share, in tests).
std::string FolderLine(std::string_view folderPath, std::string_view key);
std::string EntryLine(std::string_view folderKey, const JournalEntry &entry);

// One line without its '\n'.
struct ParsedLine {
  enum class Kind { Invalid, Folder, Entry } kind = Kind::Invalid;
  std::string key;        // the folder's key
  std::string folderPath; // Folder: the folder's path
  JournalEntry entry;     // Entry
};
ParsedLine ParseJournalLine(std::string_view line);

// What a journal's text says of one folder: its saved images, the last line of each source,
// in the order their last lines come. Lines of another folder, and every line when the file's
// folder record names another path (two paths whose keys agree), are passed over, as are
// invalid lines and a last line without its '\n'.
struct JournalContents {
  std::vector<JournalEntry> entries;
};
JournalContents ReadJournalText(std::string_view text, std::string_view folderPath);
// The same from a file; a missing or unreadable file has no entries.
JournalContents ReadJournalFile(const std::filesystem::path &file, std::string_view folderPath);

// Appends `lines` (whole lines) to `file`, creating it and its folders as needed, and flushes
// it to disk; a file whose last line was torn gets a line break first, so the new line stays
// whole. `halfway`, for tests, runs when half of the bytes are written.
std::error_code AppendJournalLines(const std::filesystem::path &file, std::string_view lines,
                                   const std::function<void()> &halfway = {});

} // namespace quorvix::workflow
