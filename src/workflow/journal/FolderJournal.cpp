/*
 * Remembers which source files of a folder were exported, and tells whether those exports still
 * hold. The constructor loads the folder's journal file into a map keyed by source path; lookups
 * then compare recorded stamps with the files on disk. Head and LinesFor only build text, and
 * Record only updates the map, so appending to the file is left to the caller.
 */
#include "workflow/journal/FolderJournal.h"

#include "imaging/Parallel.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdlib>

namespace quorvix::workflow {

std::filesystem::path DefaultJournalFolder() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // Qt 6.4 knows no state location yet; this is where the XDG rules put it.
  std::filesystem::path base;
  // A relative or empty value is ignored, as it would make the location depend on the working
  // directory.
  if (const char *state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
    base = state;
  else
    base = std::filesystem::path(QDir::homePath().toStdString()) / ".local" / "state";
  return base / settings::kCompanyName / settings::kApplicationName / "journals";
#else
  return std::filesystem::path(
             QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString()) /
         "journals";
#endif
}

// Resolving links gives one folder one key however it was reached. A folder that cannot be
// resolved falls back to its absolute, normalised path.
std::string CanonicalFolderPath(const std::filesystem::path &folder) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::canonical(folder, ec);
  if (ec)
    path = std::filesystem::absolute(folder, ec).lexically_normal();
  return path.native();
}

// Unlike the folder, the target may not exist yet, so only its existing part is resolved.
std::string JournalOutputPath(const std::filesystem::path &target) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::weakly_canonical(target, ec);
  if (ec)
    path = std::filesystem::absolute(target, ec).lexically_normal();
  return path.native();
}

// The key is computed from folder_, so folder_ must be declared before key_ in the class.
FolderJournal::FolderJournal(const std::filesystem::path &journalFolder,
                             const std::filesystem::path &folder)
    : folder_(CanonicalFolderPath(folder)), key_(FolderKey(folder_)) {
  file_ = journalFolder / (key_ + ".journal");
  JournalContents contents = ReadJournalFile(file_, folder_);
  entries_.reserve(contents.entries.size());
  for (JournalEntry &e : contents.entries) {
    // The key is copied out first because the entry itself is moved in the same call. For a
    // repeated source the later entry wins.
    std::string source = e.source;
    entries_.insert_or_assign(std::move(source), std::move(e));
  }
  folderRecorded_ = !entries_.empty();
}

const JournalEntry *FolderJournal::Find(std::string_view source) const {
  const auto it = entries_.find(source);
  return it == entries_.end() ? nullptr : &it->second;
}

const JournalEntry *FolderJournal::Standing(std::string_view source,
                                            const std::optional<FileStamp> &stamp) const {
  const JournalEntry *e = Find(source);
  if (!e || !stamp || *stamp != e->stamp)
    return nullptr;
  // Both ends must be unchanged: the source's stamp above and the output's here. A missing output
  // has no stamp and so never equals the recorded one.
  return StampOf(e->output) == std::optional(e->written) ? e : nullptr;
}

std::vector<const JournalEntry *>
FolderJournal::StandingAll(const std::vector<std::filesystem::path> &sources) const {
  std::vector<const JournalEntry *> standing(sources.size(), nullptr);
  if (entries_.empty())
    return standing;
  // Two stats a file: a card of thousands is worth the pool's threads.
  constexpr int kNamesPerBand = 256;
  imaging::ParallelRows(
      static_cast<int>(sources.size()), 0,
      [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
          const std::filesystem::path &source = sources[static_cast<std::size_t>(i)];
          // The lookup comes first so that files without an entry cost no disk access. Each index
          // belongs to one band, so the threads write without a lock.
          if (Find(source.native()))
            standing[static_cast<std::size_t>(i)] = Standing(source.native(), StampOf(source));
        }
      },
      kNamesPerBand);
  return standing;
}

// Asks only whether the target is still this source's own output; the source may have changed
// since, which Standing would reject.
bool FolderJournal::Wrote(const std::filesystem::path &target, std::string_view source) const {
  const JournalEntry *e = Find(source);
  return e && e->output == JournalOutputPath(target) &&
         StampOf(target) == std::optional(e->written);
}

// The folder line is needed once, ahead of the first entry; after Record it is left out.
std::string FolderJournal::Head() const {
  return folderRecorded_ ? std::string() : FolderLine(folder_);
}

std::string FolderJournal::LinesFor(const JournalEntry &entry) const {
  return Head() + EntryLine(key_, entry);
}

void FolderJournal::Record(JournalEntry entry) {
  folderRecorded_ = true;
  std::string source = entry.source;
  entries_.insert_or_assign(std::move(source), std::move(entry));
}

// Picks the picture after the last saved one, ignoring gaps: saved, unsaved, saved, unsaved gives
// 3. If the last picture is saved it stays on that one, and with none saved or an empty list it
// returns -1.
int ResumeIndex(const std::vector<bool> &saved) {
  for (int i = static_cast<int>(saved.size()) - 1; i >= 0; --i)
    if (saved[static_cast<std::size_t>(i)])
      return i + 1 < static_cast<int>(saved.size()) ? i + 1 : i;
  return -1;
}

} // namespace quorvix::workflow
