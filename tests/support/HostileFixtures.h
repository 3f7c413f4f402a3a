#pragma once
// Files a user may find on a camera card, in a download or an old archive, made in code:
// damaged and cut JPEGs, other color classes, pictures that are not JPEGs, odd names and
// links, broken metadata, and files built to cost memory or time (a huge frame with valid
// data, a progressive file of thousands of scans). Plus a measure of peak memory for tests
// that must show nothing large was allocated.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvix::testing {

// What the folder listing must make of a file.
enum class HostileVerdict {
  Listed,           // an ordinary picture
  ListedIncomplete, // listed, the missing part grey, the information line marked
  ListedDamaged,    // listed; garbage in the middle may or may not carry the mark
  Skipped,          // not a 24-bit RGB JPEG (or not a readable file at all)
  Either,           // damage libjpeg reads past but a strict header reader refuses
};

struct HostileEntry {
  std::string name; // file-system name inside the folder (UTF-8)
  std::string what; // for test messages
  HostileVerdict verdict = HostileVerdict::Listed;
  bool onlyWithoutRoot = false; // the verdict holds only where permissions stop reads
};

// Fills `folder` (which must exist and be empty) with the whole hostile set and returns one
// entry per name that matches "*.jpg". Also writes a few entries that do not match.
std::vector<HostileEntry> MakeHostileFolder(const std::filesystem::path &folder);

// --- pieces -------------------------------------------------------------------------------

// Offset of the first byte of entropy-coded data (after the first SOS header); 0 if none.
std::size_t EntropyStart(const std::vector<uint8_t> &jpeg);
// `jpeg` up to (not including) its first SOS marker: every table and the frame, no scan.
std::vector<uint8_t> HeaderOnly(const std::vector<uint8_t> &jpeg);
// `jpeg` with its scan header but not one byte of entropy data, then EOI.
std::vector<uint8_t> ScanHeaderOnly(const std::vector<uint8_t> &jpeg);
// A run of random bytes written over the middle third of the entropy data (no 0xFF).
std::vector<uint8_t> CorruptEntropy(std::vector<uint8_t> jpeg, unsigned seed);
// `jpeg` with the length of its first APP0 (JFIF) segment set to 0.
std::vector<uint8_t> ZeroApp0Length(std::vector<uint8_t> jpeg);
// A four-component JPEG re-flagged as YCCK (Adobe transform 2).
std::vector<uint8_t> MarkYcck(std::vector<uint8_t> cmykJpeg);
// An 8-byte PNG signature and an IHDR chunk: a PNG named .jpg.
std::vector<uint8_t> PngBytes();

// A baseline 4:2:0 JPEG of width x height whose every coefficient is zero, coded with
// one-bit Huffman codes: valid data that expands ~700 000 times (flat grey).
std::vector<uint8_t> FlatBomb(int width, int height);
// A progressive 4:4:4 JPEG of width x height: one DC scan, then `scans - 1` AC scans that
// each repeat the whole spectrum of one component as end-of-band runs. Each scan costs a
// few bytes and a pass over every block.
std::vector<uint8_t> ScanBomb(int width, int height, int scans);

// A width x height picture (4:4:4) whose EXIF thumbnail claims a progressive 4:4:4 picture
// of thumbSide x thumbSide: a 64 x 64 one with its frame size rewritten, so the file stays
// a few kB while a decode of the thumbnail would take thumbSide² x 6 bytes of coefficients.
std::vector<uint8_t> HugeThumbnailJpeg(int width, int height, int thumbSide);

// APP1 "Exif\0\0" payloads with broken TIFF structure.
std::vector<uint8_t> ExifBrokenIfdOffset(); // IFD0 offset far past the end
std::vector<uint8_t> ExifIfdLoop();         // IFD0 -> Exif IFD -> IFD0, next IFD IFD0 again
std::vector<uint8_t> ExifHugeCount();       // an ASCII item of 2^31 - 1 bytes
std::vector<uint8_t> ExifHugeEntryCount();  // IFD0 claims 65535 entries
// One IFD0 entry written as given, for directories no metadata library would write: a type
// it does not know, a count that does not match the value, an offset that points elsewhere.
struct RawIfdEntry {
  unsigned tag = 0;
  unsigned type = 0;
  uint32_t count = 0;
  // The value's components, each in the type's width (BYTE/UNDEFINED 1, SHORT 2, LONG 4, a
  // RATIONAL two LONGs); in the entry when they take at most 4 bytes, else after the
  // directory. Empty: the value field is `field` as it stands.
  std::vector<uint32_t> words;
  uint32_t field = 0;
};
// APP1 "Exif\0\0" payload whose IFD0 holds exactly `entries`, in that order, and no IFD1.
std::vector<uint8_t> RawExifApp1(const std::vector<RawIfdEntry> &entries, bool bigEndian = false);
// A valid Exif APP1 payload of exactly 65533 bytes (the most a marker holds): IFD0 with Make
// and a long ImageDescription.
std::vector<uint8_t> ExifFullSize();

// --- environment --------------------------------------------------------------------------

// Root reads files whatever their permission bits say.
bool RunningAsRoot();

// Measures the growth of the process's resident peak across a scope: Linux lets the peak be
// reset (clear_refs 5) and free memory the allocator kept is returned first (malloc_trim), so
// earlier tests do not hide it. growthKb() is -1 when the peak
// cannot be read.
class PeakRss {
public:
  PeakRss(); // resets the peak
  long growthKb() const;
  static long CurrentPeakKb(); // VmHWM, -1 when unknown

private:
  long startKb_ = -1;
};

} // namespace quorvix::testing
