#pragma once
// Where exported files go: a fixed folder, or a named sub-folder of the input folder.
// Pure string work apart from PrepareOutputFolder, which creates folders. User-interface
// thread; nothing here holds state.

#include <QString>

#include <filesystem>
#include <functional>
#include <system_error>

namespace quorvix::workflow {

// `name` inside `folder`: one separator between them, none added after a folder that already
// ends in one (a root), so "/" and "quorvix" give "/quorvix".
QString JoinPath(const QString &folder, const QString &name);

// outRadio != 0: the specific folder. Otherwise the input folder joined with the sub-folder
// name; an empty sub-folder name leaves a trailing separator. Nothing is created.
QString DeriveOutputFolder(int outRadio, const QString &outRel, const QString &outSpec,
                           const QString &inLast);

enum class PrepareOutcome {
  Ready,    // the folder exists (now)
  Coincide, // equal to the input folder; the caller refuses the export
  Failed,   // could not be created; the caller tells why (PrepareResult::failure)
};

// Why an output folder could not be made, in the terms the user can act on.
struct FolderFailure {
  enum class Kind {
    NotSet,       // the folder's name is empty
    Error,        // `error` tells what the file system refused of the folder itself
    MissingAbove, // `path` is a folder above it that does not exist, so nothing can be made
    FileInTheWay, // `path` is a file where a folder above it should be
  };
  Kind kind = Kind::Error;
  std::error_code error;      // Error: its code (file_exists when the folder's name is a file)
  std::filesystem::path path; // MissingAbove, FileInTheWay: as the file system names it
};

struct PrepareResult {
  PrepareOutcome outcome = PrepareOutcome::Failed;
  FolderFailure failure; // when Failed
};

// Creates a folder and its missing parents; the error of the creation, none when the folder
// exists afterwards. The program uses CreateFolders, which walks the path once (WalkFolders);
// tests pass failures that a process running as root would never meet (no permission, a
// read-only disk).
using MakeFolders = std::function<std::error_code(const std::filesystem::path &)>;
std::error_code CreateFolders(const std::filesystem::path &folder);

class FolderSteps;

// The coincidence test compares the two strings character by character (case-sensitive, no
// separator clean-up); a folder that differs only in case or by a trailing separator passes
// and meets the export's own never-over-the-source rule. A folder longer than the platform
// takes is refused before the disk is asked. Then missing folders, parents included, are
// created; when that fails, one walk down the path (through `look`, the disk when null) finds
// a file in the way or the first folder that is missing.
PrepareResult PrepareOutputFolder(const QString &inLast, const QString &outputFolder,
                                  const MakeFolders &make = CreateFolders,
                                  FolderSteps *look = nullptr);

} // namespace quorvix::workflow
