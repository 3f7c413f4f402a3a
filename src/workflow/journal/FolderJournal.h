#pragma once
// The journal of the open input folder: where it is kept, what it says of the folder's files
// and what a new save adds to it. Journals live in the user's state folder, never in the
// input folder (a card may be read-only), one file per folder named after its key.
//
// Owned by whoever opened the folder; one thread (the user-interface thread). The line a save
// adds is made here and appended by the export worker once the file is in place
// (ExportJob::journalFile); Record then tells this object.

#include "workflow/journal/Journal.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvix::workflow {

// The user's folder for journals: $XDG_STATE_HOME (or ~/.local/state) and
// "Qarnex Software/Quorvix/journals" on Linux, the application's local data folder elsewhere.
std::filesystem::path DefaultJournalFolder();

// The folder's path with links resolved, as its journal knows it; the path made absolute when
// it cannot be resolved.
std::string CanonicalFolderPath(const std::filesystem::path &folder);

class FolderJournal {
public:
  // No folder: nothing is known and nothing is kept.
  FolderJournal() = default;
  // Reads the journal of `folder` from `journalFolder`.
  FolderJournal(const std::filesystem::path &journalFolder, const std::filesystem::path &folder);

  bool open() const { return !file_.empty(); }
  const std::filesystem::path &file() const { return file_; }
  const std::string &folderPath() const { return folder_; }

  // The last save of the source named `source` (bytes), or null.
  const JournalEntry *Find(std::string_view source) const;
  // Its last save, when that still stands for the file: the source has the stamp it had
  // (`stamp`, none when it cannot be read, never matches) and the written file is still there
  // as it was written.
  const JournalEntry *Standing(std::string_view source,
                               const std::optional<FileStamp> &stamp) const;
  // Standing for each of `sources` (the folder's entries, as paths the process can open: relative
  // to the working directory or whole), their stamps read here, on several threads.
  std::vector<const JournalEntry *>
  StandingAll(const std::vector<std::filesystem::path> &sources) const;
  // Whether `target` was last written from the source named `source` of this folder, and is
  // still the file written then.
  bool Wrote(const std::filesystem::path &target, std::string_view source) const;

  // The line(s) a save of `entry` appends: the folder's record first in a journal without it.
  std::string LinesFor(const JournalEntry &entry) const;
  // The same in two parts, for the export worker, which adds the written file's stamp to the
  // entry once the file is in place: the folder's record (or nothing), and the folder's key.
  std::string Head() const;
  const std::string &key() const { return key_; }
  // `entry` was saved (its lines are in the file, or could not be put there).
  void Record(JournalEntry entry);

  std::size_t size() const { return entries_.size(); }

private:
  std::filesystem::path file_;
  std::string folder_;
  std::string key_;
  // Looked up by a name's bytes without making a string of them.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_map<std::string, JournalEntry, NameHash, std::equal_to<>> entries_;
  bool folderRecorded_ = false;
};

// A written file's path as the journal keeps it and compares it.
std::string JournalOutputPath(const std::filesystem::path &target);

// Where a folder whose images `saved` are marked reopens: the image after the last marked one,
// or the last one itself when it ends the folder; -1 when nothing is marked.
int ResumeIndex(const std::vector<bool> &saved);

} // namespace quorvix::workflow
