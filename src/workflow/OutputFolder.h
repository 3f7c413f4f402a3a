#pragma once
// Where exported files go: a fixed folder, or a named sub-folder of the input folder.
// Pure string work apart from PrepareOutputFolder, which creates folders. User-interface
// thread; nothing here holds state.

#include <QString>

namespace quorvix::workflow {

// outRadio != 0: the specific folder. Otherwise the input folder, one native separator and the
// sub-folder name, joined as strings: a root input folder gives a doubled separator, an empty
// sub-folder name leaves a trailing separator. Nothing is created.
QString DeriveOutputFolder(int outRadio, const QString &outRel, const QString &outSpec,
                           const QString &inLast);

// Status line 2 while no image is being loaded.
QString ShowOutputFolderText(const QString &outputFolder);

enum class PrepareOutcome {
  Ready,    // the folder exists (now)
  Coincide, // equal to the input folder; the caller shows kCoincideMessage
  Failed,   // could not be created; no message of our own
};

// Shown (error icon, OK only) when PrepareOutputFolder returns Coincide.
extern const QString kCoincideMessage;

// The coincidence test compares the two strings character by character (case-sensitive, no
// separator clean-up); a folder that differs only in case or by a trailing separator passes
// and meets the export's own never-over-the-source rule. Then missing folders, parents
// included, are created.
PrepareOutcome PrepareOutputFolder(const QString &inLast, const QString &outputFolder);

} // namespace quorvix::workflow
