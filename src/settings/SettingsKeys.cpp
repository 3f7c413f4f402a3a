/*
 * Turns rows of the settings key table into Qt strings and plain integers for callers that read or
 * write the store.
 */
#include "settings/SettingsKeys.h"

#include <QDir>

namespace quorvix::settings {

QString SettingsSection() {
  return QStringLiteral("3.4");
}

QString KeyName(Key key) {
  const std::string_view name = FindKey(key).key;
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

int32_t DefaultInt(Key key) {
  return FindKey(key).intDefault;
}

QString DefaultString(Key key) {
  const KeyInfo &info = FindKey(key);
  // The root path is a run-time value, which the constexpr table cannot hold.
  if (info.rootDefault) {
    return QDir::toNativeSeparators(QDir::rootPath());
  }
  return QString::fromUtf8(info.textDefault.data(),
                           static_cast<qsizetype>(info.textDefault.size()));
}

} // namespace quorvix::settings
