/*
 * Turns journal records into checksummed text lines and back, and moves those lines to and from
 * disk. EntryLine and FolderLine build a body through FieldWriter and FramedLine puts the version
 * and checksum before it; AppendJournalLines then writes finished lines. Reading goes the other
 * way: ReadJournalFile loads the text, ReadJournalText cuts it at line breaks, and
 * ParseJournalLine checks the frame before ReadEntry fills an entry. The two directions share the
 * field order and the escaping, so a change to one side needs the same change to the other.
 */
#include "workflow/journal/Journal.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace quorvix::workflow {

namespace {

constexpr std::string_view kVersion = "Q1";
constexpr char kFolderRecord = 'F';
constexpr char kEntryRecord = 'S';

// Built at compile time for the reflected CRC-32, which shifts right and takes the low bit first.
// Entry 128, for example, is shifted seven times down to 1, and the eighth step leaves 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The register starts with all bits set and is inverted at the end, so an empty input gives 0.
uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes)
    c = kCrcTable[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

constexpr char kHex[] = "0123456789abcdef";

// Leading zeros are kept, 0x1A giving "0000001a": ParseJournalLine finds the tab after the
// checksum by its fixed position.
void AppendHex32(std::string &out, uint32_t v) {
  for (int shift = 28; shift >= 0; shift -= 4)
    out.push_back(kHex[(v >> shift) & 0xF]);
}

// Capitals are accepted although kHex writes small letters only. -1 marks a character that is no
// hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Tab and line break lie below 0x20, so an escaped name can split neither a field nor a line.
// Escaping '%' itself keeps the way back unambiguous. Bytes from 0x80 up pass unchanged.
bool NeedsEscape(uint8_t b) {
  return b < 0x20 || b == 0x7F || b == '%';
}

// The bytes of "a", tab, "b%" come out as "a%09b%25".
void AppendEscaped(std::string &out, std::string_view bytes) {
  for (const char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    if (NeedsEscape(b)) {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2 and is refused at i = 0, while "%41"
    // has size 3 and gives "A".
    if (i + 2 >= text.size())
      return std::nullopt;
    const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0)
      return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    // Steps over the two digits; the loop's own increment steps over the '%'.
    i += 2;
  }
  return out;
}

// Without a precision, to_chars writes the shortest text that reads back to the same
// floating-point value, and it ignores the locale. Should it fail, the field stays empty, which
// ReadNumber refuses.
template <class T> void AppendNumber(std::string &out, T value) {
  std::array<char, 64> buffer;
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), ec == std::errc() ? end : buffer.data());
}

// The number must fill the whole field, so "12x" and " 12" both fail. from_chars also takes "inf"
// and "nan" for floating-point types, hence the test for finite values.
template <class T> bool ReadNumber(std::string_view text, T &value) {
  if (text.empty())
    return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    return false;
  if constexpr (std::is_floating_point_v<T>)
    return std::isfinite(value);
  return true;
}

// A quarter turn is written as the number the settings store uses for it.
bool ReadQuarterTurn(std::string_view text, framing::QuarterTurn &turn) {
  int32_t number = 0;
  if (!ReadNumber(text, number))
    return false;
  turn = framing::QuarterTurnFromStored(number);
  return true;
}

// The fields of a line's body, split at tabs.
std::vector<std::string_view> SplitFields(std::string_view body) {
  // The views point into `body` and last only as long as its bytes do. Empty fields are kept, so
  // two tabs in a row still count as a field and later positions do not shift.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = body.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(body.substr(start));
      return fields;
    }
    fields.push_back(body.substr(start, tab - start));
    start = tab + 1;
  }
}

// The frame adds 13 bytes: two for the version, two tabs, eight digits and the line break. The
// checksum covers the body alone, and the body must hold no raw line break, since the reader cuts
// there.
std::string FramedLine(std::string_view body) {
  std::string line;
  line.reserve(body.size() + 16);
  line.append(kVersion);
  line.push_back('\t');
  AppendHex32(line, Crc32(body));
  line.push_back('\t');
  line.append(body);
  line.push_back('\n');
  return line;
}

// Puts the tab before each field, so `out` must already hold the record's kind. It keeps a
// reference to that string, which has to outlive the writer.
class FieldWriter {
public:
  explicit FieldWriter(std::string &out) : out_(out) {}
  template <class T> FieldWriter &Number(T v) {
    out_.push_back('\t');
    AppendNumber(out_, v);
    return *this;
  }
  FieldWriter &Bytes(std::string_view bytes) {
    out_.push_back('\t');
    AppendEscaped(out_, bytes);
    return *this;
  }

private:
  std::string &out_;
};

// The entry's fields after the record's kind and the folder's key, in their order.
constexpr std::size_t kEntryFields = 2 + 23;

// Fields 0 and 1 are the kind and the key, so reading starts at 2. The exact count keeps each
// f[i++] in bounds. On failure `e` may be partly filled; the caller marks the line as an entry
// only on true.
bool ReadEntry(const std::vector<std::string_view> &f, JournalEntry &e) {
  if (f.size() != kEntryFields)
    return false;
  std::size_t i = 2;
  const std::optional<std::string> source = Unescape(f[i++]);
  if (!source || source->empty())
    return false;
  e.source = *source;
  // && reads left to right, which keeps i in step with the fields. If the size fails, the time is
  // not read and i falls one behind; the output is then taken from the wrong field, but the test
  // of `ok` below refuses the record.
  bool ok = ReadNumber(f[i++], e.stamp.size) && ReadNumber(f[i++], e.stamp.modifiedNs);
  const std::optional<std::string> output = Unescape(f[i++]);
  if (!ok || !output || output->empty())
    return false;
  e.output = *output;
  ok = ReadNumber(f[i++], e.written.size) && ReadNumber(f[i++], e.written.modifiedNs) &&
       ReadNumber(f[i++], e.size.entry) && ReadNumber(f[i++], e.size.kind) &&
       ReadNumber(f[i++], e.size.longSide) && ReadNumber(f[i++], e.size.shortSide) &&
       ReadNumber(f[i++], e.resolution.entry) && ReadNumber(f[i++], e.resolution.dpi) &&
       ReadQuarterTurn(f[i++], e.layout.rot) && ReadNumber(f[i++], e.layout.angle) &&
       ReadNumber(f[i++], e.layout.panX) && ReadNumber(f[i++], e.layout.panY) &&
       ReadNumber(f[i++], e.layout.zoom) && ReadNumber(f[i++], e.color.brightness) &&
       ReadNumber(f[i++], e.color.contrast) && ReadNumber(f[i++], e.color.red) &&
       ReadNumber(f[i++], e.color.green) && ReadNumber(f[i++], e.color.blue) &&
       ReadNumber(f[i++], e.savedAt);
  // A size of -1 is what a FileStamp holds before it is filled, so a negative size describes no
  // real source.
  return ok && e.stamp.size >= 0;
}

} // namespace

// stat follows links, so a link to a regular file gets the stamp of the file it leads to. Seconds
// are widened before the multiplication: 2 s and 5 ns become 2000000005.
std::optional<FileStamp> StampOf(const std::filesystem::path &file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  return FileStamp{static_cast<int64_t>(st.st_size),
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// The first 20 hex digits are 80 bits of the hash. The same bytes give the same key each time, but
// different paths could in principle share one, which is why ReadJournalText also compares the
// recorded path.
std::string FolderKey(std::string_view folderPath) {
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(folderPath.data(), qsizetype(folderPath.size())), QCryptographicHash::Sha256);
  return digest.toHex().left(20).toStdString();
}

std::string FolderLine(std::string_view folderPath) {
  return FolderLine(folderPath, FolderKey(folderPath));
}

// Kind, key and path make exactly the three fields that ParseJournalLine asks of a folder record.
std::string FolderLine(std::string_view folderPath, std::string_view key) {
  std::string body(1, kFolderRecord);
  FieldWriter(body).Bytes(key).Bytes(folderPath);
  return FramedLine(body);
}

// The order here must be the one ReadEntry uses, and the number of fields must agree with
// kEntryFields. Changing that count makes lines written with the former one unreadable.
std::string EntryLine(std::string_view folderKey, const JournalEntry &e) {
  std::string body(1, kEntryRecord);
  body.reserve(256);
  FieldWriter(body)
      .Bytes(folderKey)
      .Bytes(e.source)
      .Number(e.stamp.size)
      .Number(e.stamp.modifiedNs)
      .Bytes(e.output)
      .Number(e.written.size)
      .Number(e.written.modifiedNs)
      .Number(e.size.entry)
      .Number(e.size.kind)
      .Number(e.size.longSide)
      .Number(e.size.shortSide)
      .Number(e.resolution.entry)
      .Number(e.resolution.dpi)
      .Number(framing::StoredNumber(e.layout.rot))
      .Number(e.layout.angle)
      .Number(e.layout.panX)
      .Number(e.layout.panY)
      .Number(e.layout.zoom)
      .Number(e.color.brightness)
      .Number(e.color.contrast)
      .Number(e.color.red)
      .Number(e.color.green)
      .Number(e.color.blue)
      .Number(e.savedAt);
  return FramedLine(body);
}

// With a two-byte version the tabs stand at 2 and 11, the digits at 3 to 10, and the body starts
// at 12, so 13 bytes is the shortest line let through. The kind stays Invalid until a whole record
// has been read, so callers must test it before using the other fields.
ParsedLine ParseJournalLine(std::string_view line) {
  ParsedLine parsed;
  // "Q1", tab, 8 hex digits, tab, a body of at least its kind.
  if (line.size() < kVersion.size() + 11 || line.substr(0, kVersion.size()) != kVersion ||
      line[kVersion.size()] != '\t' || line[kVersion.size() + 9] != '\t')
    return parsed;
  uint32_t crc = 0;
  for (std::size_t i = kVersion.size() + 1; i < kVersion.size() + 9; ++i) {
    const int v = HexValue(line[i]);
    if (v < 0)
      return parsed;
    crc = crc << 4 | static_cast<uint32_t>(v);
  }
  const std::string_view body = line.substr(kVersion.size() + 10);
  // Checked before the body is split, so damaged bytes never reach the field readers.
  if (Crc32(body) != crc)
    return parsed;
  const std::vector<std::string_view> f = SplitFields(body);
  if (f.size() < 2 || f[0].size() != 1)
    return parsed;
  const std::optional<std::string> key = Unescape(f[1]);
  if (!key)
    return parsed;
  // Set before the record itself is read, so a line that ends up Invalid may still carry a key.
  parsed.key = *key;
  if (f[0][0] == kFolderRecord && f.size() == 3) {
    if (std::optional<std::string> path = Unescape(f[2])) {
      parsed.folderPath = std::move(*path);
      parsed.kind = ParsedLine::Kind::Folder;
    }
  } else if (f[0][0] == kEntryRecord && ReadEntry(f, parsed.entry)) {
    parsed.kind = ParsedLine::Kind::Entry;
  }
  return parsed;
}

// Lines saving A, B and A again become entries 0, 1 and 2. The second A marks entry 0 dead, and
// closing the gaps leaves B, then A.
JournalContents ReadJournalText(std::string_view text, std::string_view folderPath) {
  JournalContents contents;
  const std::string key = FolderKey(folderPath);
  // Never more entries than lines: the entries stay in place, so the map can look at their
  // names.
  contents.entries.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  std::unordered_map<std::string_view, std::size_t> last; // source -> index in entries
  last.reserve(contents.entries.capacity());
  // Runs parallel to contents.entries: one flag for each entry pushed, false once a later save
  // replaces it.
  std::vector<bool> live;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      break; // torn: the crash came before its line break
    ParsedLine line = ParseJournalLine(text.substr(start, end - start));
    start = end + 1;
    if (line.kind == ParsedLine::Kind::Invalid || line.key != key)
      continue;
    if (line.kind == ParsedLine::Kind::Folder) {
      if (line.folderPath != folderPath)
        return {}; // another folder's file under the same key
      continue;
    }
    contents.entries.push_back(std::move(line.entry));
    // The map's key is a view of the name inside the stored entry, so the entry has to be pushed
    // first. After a replacement the key still views the earlier entry's name, so dead entries
    // must stay until the loop is done.
    auto [it, added] =
        last.try_emplace(contents.entries.back().source, contents.entries.size() - 1);
    if (!added) {
      live[it->second] = false; // a later save of the same source replaces it
      it->second = contents.entries.size() - 1;
    }
    live.push_back(true);
  }
  // Live entries move down in order. Those moves can leave the views in `last` dangling, so the
  // map must not be used from here on.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < contents.entries.size(); ++i)
    if (live[i]) {
      if (kept != i)
        contents.entries[kept] = std::move(contents.entries[i]);
      ++kept;
    }
  contents.entries.resize(kept);
  return contents;
}

JournalContents ReadJournalFile(const std::filesystem::path &file, std::string_view folderPath) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return {};
  std::string text;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A short read goes on from where it stopped and an interrupted one is tried again. Any other
    // error or an early end keeps the bytes read so far, so the whole lines among them still
    // count.
    while (got < text.size()) {
      const ssize_t n = ::pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got); // a file cut meanwhile reads as torn
  }
  ::close(fd);
  return ReadJournalText(text, folderPath);
}

namespace {

// Reads errno, so it must be called before another system call can change it.
std::error_code LastError() {
  return std::error_code(errno, std::generic_category());
}

// write may take fewer bytes than it is given, so the rest is offered again. On false some bytes
// may already be in the file, and errno still holds the reason for LastError.
bool WriteAll(int fd, const char *data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A new file's name lasts only once its folder is on disk too.
void SyncFolder(const std::filesystem::path &folder) {
  // Failure here is not reported: by this point the line itself has been flushed.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

} // namespace

std::error_code AppendJournalLines(const std::filesystem::path &file, std::string_view lines,
                                   const std::function<void()> &halfway) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec)
    return ec;
  // Reading is needed to look at the last byte, and O_APPEND puts each write at the end of the
  // file as it is then. Mode 0600 gives a newly created file to its owner alone.
  const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return LastError();
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  const bool created = ok && st.st_size == 0;
  std::string text;
  if (ok && st.st_size > 0) {
    // Starts as a line break so that a failed read adds nothing to the text.
    char lastByte = '\n';
    ok = ::pread(fd, &lastByte, 1, st.st_size - 1) == 1;
    if (lastByte != '\n')
      text.push_back('\n'); // the torn line stays torn and alone
  }
  text.append(lines);
  if (ok) {
    if (halfway) {
      const std::size_t half = text.size() / 2;
      ok = WriteAll(fd, text.data(), half);
      if (ok)
        halfway();
      ok = ok && WriteAll(fd, text.data() + half, text.size() - half);
    } else {
      ok = WriteAll(fd, text.data(), text.size());
    }
  }
  // fdatasync flushes the data and the file size needed to read it back, but may leave out times.
  ok = ok && ::fdatasync(fd) == 0;
  // The error is taken before close, which could overwrite errno.
  if (!ok)
    ec = LastError();
  ::close(fd);
  if (ok && created)
    SyncFolder(file.parent_path());
  return ec;
}

} // namespace quorvix::workflow
