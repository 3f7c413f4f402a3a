#pragma once
// The candidates of a folder: entries whose names match "*.jpg" without regard to case, in
// the order the directory listing returns them (not sorted). Whether a candidate is listed
// (it decodes as 24-bit RGB) is decided when it is prepared. Any thread.

#include <QString>

#include <filesystem>
#include <vector>

namespace quorvix::workflow {

bool MatchesJpgPattern(const QString &fileName);

// Names without folder, spelled as the listing returns them. Folders whose names match are
// included (they are skipped at preparation, as any entry that does not decode). An
// unreadable folder gives no candidates.
std::vector<QString> ListJpegCandidates(const std::filesystem::path &folder);

} // namespace quorvix::workflow
