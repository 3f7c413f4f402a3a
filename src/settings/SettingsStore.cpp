#include "settings/SettingsStore.h"

#include <QStringList>
#include <QVariant>

#include <limits>

namespace quorvix::settings {

namespace {

QString Path(const QString &section, const QString &key) {
  return section + u'/' + key;
}

bool InInt32(long long v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// A stored value as a 32-bit integer: integer types in range, and text that is a plain
// decimal integer in range (file-backed stores hold everything as text). Anything else is
// not an integer.
std::optional<int32_t> AsInt32(const QVariant &value) {
  switch (value.typeId()) {
  case QMetaType::Int:
    return value.toInt();
  case QMetaType::UInt:
    // A 32-bit value in the registry's unsigned form keeps its bits.
    return static_cast<int32_t>(value.toUInt());
  case QMetaType::LongLong:
  case QMetaType::Long:
  case QMetaType::Short:
  case QMetaType::Char:
  case QMetaType::SChar: {
    const long long v = value.toLongLong();
    return InInt32(v) ? std::optional<int32_t>(static_cast<int32_t>(v)) : std::nullopt;
  }
  case QMetaType::QString: {
    const QString text = value.toString().trimmed();
    // Only an optional minus sign and decimal digits: no "+", hex, fraction or exponent.
    if (text.isEmpty() || text.size() > 12) {
      return std::nullopt;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      const bool digit = c >= u'0' && c <= u'9';
      if (!digit && !(i == 0 && c == u'-' && text.size() > 1)) {
        return std::nullopt;
      }
    }
    bool ok = false;
    const long long v = text.toLongLong(&ok, 10);
    return ok && InInt32(v) ? std::optional<int32_t>(static_cast<int32_t>(v)) : std::nullopt;
  }
  default:
    return std::nullopt;
  }
}

} // namespace

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QString::fromUtf8(kCompanyName),
                                            QString::fromUtf8(kApplicationName))) {}

SettingsStore::SettingsStore(const QString &filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

int32_t SettingsStore::GetProfileInt(const QString &section, const QString &key,
                                     int32_t def) const {
  const QVariant value = settings_->value(Path(section, key));
  if (!value.isValid()) {
    return def;
  }
  return AsInt32(value).value_or(def);
}

QString SettingsStore::GetProfileString(const QString &section, const QString &key,
                                        const QString &def) const {
  const QVariant value = settings_->value(Path(section, key));
  if (!value.isValid()) {
    return def;
  }
  // Text edited into the file with commas in it comes back as a list; it is still one text.
  if (value.typeId() == QMetaType::QStringList) {
    return value.toStringList().join(u',');
  }
  return value.toString();
}

std::optional<QByteArray> SettingsStore::GetProfileBinary(const QString &section,
                                                          const QString &key) const {
  const QVariant value = settings_->value(Path(section, key));
  if (!value.isValid()) {
    return std::nullopt;
  }
  if (value.typeId() == QMetaType::QByteArray) {
    return value.toByteArray();
  }
  // Not stored as bytes (edited by hand): its text, as UTF-8, is what the key holds.
  if (value.typeId() == QMetaType::QStringList) {
    return value.toStringList().join(u',').toUtf8();
  }
  return value.toString().toUtf8();
}

void SettingsStore::WriteProfileInt(const QString &section, const QString &key, int32_t value) {
  settings_->setValue(Path(section, key), static_cast<int>(value));
}

void SettingsStore::WriteProfileString(const QString &section, const QString &key,
                                       const QString &text) {
  settings_->setValue(Path(section, key), text);
}

void SettingsStore::WriteProfileBinary(const QString &section, const QString &key,
                                       const QByteArray &bytes) {
  settings_->setValue(Path(section, key), bytes);
}

bool SettingsStore::Sync() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

} // namespace quorvix::settings
