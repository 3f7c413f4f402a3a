#include "settings/SettingsKeys.h"

#include <QDir>

#include <algorithm>
#include <cassert>

namespace quorvix::settings {

QString SettingsSection() {
  return QStringLiteral("3.4");
}

const KeyInfo &FindKey(std::string_view key) {
  const auto it = std::find_if(kSettingsKeys.begin(), kSettingsKeys.end(),
                               [key](const KeyInfo &info) { return info.key == key; });
  assert(it != kSettingsKeys.end() && "not a settings key");
  return it != kSettingsKeys.end() ? *it : kSettingsKeys.front();
}

int32_t DefaultInt(std::string_view key) {
  return FindKey(key).intDefault;
}

QString DefaultString(std::string_view key) {
  const KeyInfo &info = FindKey(key);
  if (info.rootDefault) {
    return QDir::toNativeSeparators(QDir::rootPath());
  }
  return QString::fromUtf8(info.textDefault.data(),
                           static_cast<qsizetype>(info.textDefault.size()));
}

} // namespace quorvix::settings
