// The folder journal's cost. Per export: making a save's line and appending it with its flush
// to disk, against writing the export's own file of 1 MB atomically (which flushes too), in
// the same run. Per opening: reading the journal of a folder of 5,000 saved images and asking
// for each listed file whether its save still stands (the source's stamp and the output's
// existence), against listing the folder's candidates, which opening does anyway.

#include "imaging/SafeFileWriter.h"
#include "workflow/FolderListing.h"
#include "workflow/journal/FolderJournal.h"

#include "support/Fixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace quorvix;
namespace fs = std::filesystem;

constexpr int kFolderImages = 5000;

workflow::JournalEntry SaveOf(const std::string &name, const fs::path &output) {
  workflow::JournalEntry e;
  e.source = name;
  e.stamp = {4'812'345, 1'700'000'000'123'456'789};
  e.output = output.native();
  e.size = {3, 2, 6.0f, 4.0f};
  e.resolution = {2, 300};
  e.layout = {.rot = framing::QuarterTurn::Clockwise,
              .angle = -2.7f,
              .panX = 0.0123f,
              .panY = -0.031f,
              .zoom = 1.17f};
  e.color = {5, -10, 15, 0, -5};
  e.savedAt = 1'700'000'100;
  return e;
}

std::string Name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "DSC%04d.JPG", i);
  return name;
}

// A folder of 5,000 (one-byte) sources, their outputs and a journal naming every one.
struct SavedFolder {
  testing::TempDir dir;
  fs::path folder = dir / "card";
  fs::path out = dir / "out";
  fs::path journals = dir / "state";
  SavedFolder() {
    fs::create_directories(folder);
    fs::create_directories(out);
    workflow::FolderJournal journal(journals, folder);
    std::string lines;
    for (int i = 0; i < kFolderImages; ++i) {
      testing::WriteFile(folder / Name(i), {0x5A});
      testing::WriteFile(out / Name(i), {0x5A});
      workflow::JournalEntry e = SaveOf(Name(i), out / Name(i));
      e.stamp = *workflow::StampOf(folder / Name(i));
      e.written = *workflow::StampOf(out / Name(i));
      lines += journal.LinesFor(e);
      journal.Record(e);
    }
    workflow::AppendJournalLines(journal.file(), lines);
  }
};

SavedFolder &Folder() {
  static SavedFolder folder;
  return folder;
}

void BM_Reference_WriteExportFileOf1MB(benchmark::State &state) {
  testing::TempDir dir;
  const std::vector<uint8_t> bytes(1 << 20, 0x5A);
  for (auto _ : state)
    if (imaging::WriteFileAtomically(dir / "out.jpg", bytes) != imaging::WriteStatus::Ok)
      state.SkipWithError("write failed");
}
BENCHMARK(BM_Reference_WriteExportFileOf1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JournalLinePerExport(benchmark::State &state) {
  testing::TempDir dir;
  workflow::FolderJournal journal(dir / "state", dir.path());
  int i = 0;
  for (auto _ : state) {
    const workflow::JournalEntry e = SaveOf(Name(i % kFolderImages), dir / "out" / Name(i));
    if (workflow::AppendJournalLines(journal.file(), journal.LinesFor(e)))
      state.SkipWithError("append failed");
    journal.Record(e);
    ++i;
  }
}
BENCHMARK(BM_JournalLinePerExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Reference_ListFolderOf5000(benchmark::State &state) {
  SavedFolder &f = Folder();
  for (auto _ : state)
    benchmark::DoNotOptimize(workflow::ListJpegCandidates(f.folder).size());
}
BENCHMARK(BM_Reference_ListFolderOf5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of it that reads the file alone.
void BM_ReadJournalOf5000(benchmark::State &state) {
  SavedFolder &f = Folder();
  for (auto _ : state)
    benchmark::DoNotOptimize(workflow::FolderJournal(f.journals, f.folder).size());
}
BENCHMARK(BM_ReadJournalOf5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenJournalOf5000AndMarkEach(benchmark::State &state) {
  SavedFolder &f = Folder();
  // Named in the working directory, as the window names them.
  const fs::path before = fs::current_path();
  fs::current_path(f.folder);
  std::vector<fs::path> names;
  for (int i = 0; i < kFolderImages; ++i)
    names.push_back(Name(i));
  for (auto _ : state) {
    const workflow::FolderJournal journal(f.journals, f.folder);
    const std::vector<const workflow::JournalEntry *> saves = journal.StandingAll(names);
    const auto standing = std::count_if(saves.begin(), saves.end(),
                                        [](const workflow::JournalEntry *e) { return e; });
    if (standing != kFolderImages)
      state.SkipWithError("a save does not stand");
  }
  fs::current_path(before);
}
BENCHMARK(BM_OpenJournalOf5000AndMarkEach)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
