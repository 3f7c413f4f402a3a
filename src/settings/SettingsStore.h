#pragma once
// The per-user store of section/key values, over QSettings. Integers are stored as 32-bit
// values, strings as text, byte blocks as raw bytes of any length. Owned by whoever opens it
// (LoadSettings at start, SaveSettings at exit); user-interface thread only. Write failures are not
// reported: the program carries on with what it has in memory.

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace quorvix::settings {

// Where the program's settings live: the company and application of the user's store.
inline constexpr char kCompanyName[] = "Qarnex Software";
inline constexpr char kApplicationName[] = "Quorvix";

class SettingsStore {
public:
  // The user's store: QSettings(NativeFormat, UserScope, "Qarnex Software", "Quorvix").
  SettingsStore();
  // A store in the given file (tests, tools): an INI file at filePath.
  explicit SettingsStore(const QString &filePath);
  ~SettingsStore();

  SettingsStore(const SettingsStore &) = delete;
  SettingsStore &operator=(const SettingsStore &) = delete;

  // The stored value, or def when the key is missing or does not hold a 32-bit integer.
  int32_t GetProfileInt(const QString &section, const QString &key, int32_t def) const;
  // The stored text, or def when the key is missing.
  QString GetProfileString(const QString &section, const QString &key, const QString &def) const;
  // None when the key is missing; otherwise the stored bytes, possibly none.
  std::optional<QByteArray> GetProfileBinary(const QString &section, const QString &key) const;

  // Create or overwrite the key; the section is created on first write.
  void WriteProfileInt(const QString &section, const QString &key, int32_t value);
  void WriteProfileString(const QString &section, const QString &key, const QString &text);
  void WriteProfileBinary(const QString &section, const QString &key, const QByteArray &bytes);

  // Writes pending changes to the backing store; false when that failed.
  bool Sync();

private:
  std::unique_ptr<QSettings> settings_;
};

} // namespace quorvix::settings
