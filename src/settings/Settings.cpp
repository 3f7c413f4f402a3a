#include "settings/Settings.h"

#include "settings/FolderNames.h"
#include "settings/SettingsKeys.h"

#include <string_view>

namespace quorvix::settings {

namespace {

QString KeyName(std::string_view key) {
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// Reads and writes through the key table, so every default comes from one place.
class KeyAccess {
public:
  explicit KeyAccess(const SettingsStore &store) : store_(store), section_(SettingsSection()) {}

  int32_t Int(std::string_view key) const {
    return store_.GetProfileInt(section_, KeyName(key), DefaultInt(key));
  }
  QString String(std::string_view key) const {
    return store_.GetProfileString(section_, KeyName(key), DefaultString(key));
  }
  std::optional<QByteArray> Bytes(std::string_view key) const {
    return store_.GetProfileBinary(section_, KeyName(key));
  }

private:
  const SettingsStore &store_;
  QString section_;
};

ColorValues ReadColor(const KeyAccess &keys) {
  ColorValues c;
  c.dnst = keys.Int("dnst");
  c.cntr = keys.Int("cntr");
  c.rd = keys.Int("rd");
  c.gr = keys.Int("gr");
  c.bl = keys.Int("bl");
  return c;
}

// An index the lists cannot show (only an edit from outside stores one) selects "自动".
int32_t EntryOrAuto(int32_t entry, int entryCount) {
  return entry >= 0 && entry < entryCount ? entry : 0;
}

int32_t ZeroToThreeOrZero(int32_t v) {
  return v >= 0 && v <= 3 ? v : 0;
}

} // namespace

Settings LoadSettings(const SettingsStore &store) {
  const KeyAccess keys(store);
  Settings s;

  s.presets.LoadSizes(keys.Bytes("sardat"));
  s.presets.LoadResolutions(keys.Bytes("resdat"));
  s.sarsel = EntryOrAuto(keys.Int("sarsel"), s.presets.SizeEntryCount());
  s.ressel = EntryOrAuto(keys.Int("ressel"), s.presets.ResolutionEntryCount());

  // The unit indexes the editor's four captions and rot the four quarter-turn states.
  s.unitsel = ZeroToThreeOrZero(keys.Int("unitsel"));
  s.rot = ZeroToThreeOrZero(keys.Int("rot"));
  s.holdRotation = keys.Int("utilrot") != 0;
  const int32_t utilcol = keys.Int("utilcol");
  s.inradio = keys.Int("inradio");
  s.outradio = keys.Int("outradio");
  s.tips = keys.Int("tips");
  s.histo = keys.Int("histo");
  const int32_t winwi = keys.Int("winwi");
  const int32_t winhe = keys.Int("winhe");
  s.inlast = keys.String("inlast");
  s.inspec = keys.String("inspec");
  s.outrel = CleanRelativeFolderName(keys.String("outrel"));
  s.outspec = keys.String("outspec");

  // The color keys belong to the policy they were written under; under reset they are stale.
  if (utilcol == 0) {
    s.colorPolicy = ColorPolicy::Reset;
  } else if (utilcol == 1) {
    s.colorPolicy = ColorPolicy::Hold;
    s.currentColor = ReadColor(keys);
  } else {
    s.colorPolicy = ColorPolicy::Store;
    s.storedColor = ReadColor(keys);
  }

  if (winwi == 0) {
    s.windowState = WindowState::Maximized;
    s.windowWidth = kDefaultWindowWidth;
    s.windowHeight = kDefaultWindowHeight;
  } else if (winwi < 0 || winhe <= 0) {
    s.windowState = WindowState::Normal;
    s.windowWidth = kDefaultWindowWidth;
    s.windowHeight = kDefaultWindowHeight;
  } else {
    s.windowState = WindowState::Normal;
    s.windowWidth = winwi;
    s.windowHeight = winhe;
  }
  return s;
}

void SaveSettings(SettingsStore &store, const Settings &settings) {
  const QString section = SettingsSection();
  const auto writeInt = [&](std::string_view key, int32_t v) {
    store.WriteProfileInt(section, KeyName(key), v);
  };
  const auto writeString = [&](std::string_view key, const QString &v) {
    store.WriteProfileString(section, KeyName(key), v);
  };
  const auto writeColor = [&](const ColorValues &c) {
    writeInt("dnst", c.dnst);
    writeInt("cntr", c.cntr);
    writeInt("rd", c.rd);
    writeInt("gr", c.gr);
    writeInt("bl", c.bl);
  };

  store.WriteProfileBinary(section, KeyName("sardat"), settings.presets.SizeBlock());
  store.WriteProfileBinary(section, KeyName("resdat"), settings.presets.ResolutionBlock());

  const int32_t utilrot = settings.holdRotation ? 1 : 0;
  int32_t utilcol = 2;
  switch (settings.colorPolicy) {
  case ColorPolicy::Reset:
    utilcol = 0; // the color keys keep what an earlier run wrote
    break;
  case ColorPolicy::Hold:
    utilcol = 1;
    writeColor(settings.currentColor);
    break;
  case ColorPolicy::Store:
    utilcol = 2;
    writeColor(settings.storedColor);
    break;
  }

  writeInt("unitsel", settings.unitsel);
  writeInt("sarsel", settings.sarsel);
  writeInt("ressel", settings.ressel);
  writeInt("rot", settings.rot);
  writeInt("utilrot", utilrot);
  writeInt("utilcol", utilcol);
  writeInt("inradio", settings.inradio);
  writeInt("outradio", settings.outradio);
  writeInt("tips", settings.tips);
  writeInt("histo", settings.histo);

  switch (settings.windowState) {
  case WindowState::Minimized:
    writeInt("winwi", kDefaultWindowWidth);
    writeInt("winhe", kDefaultWindowHeight);
    break;
  case WindowState::Maximized:
    writeInt("winwi", 0);
    writeInt("winhe", 0);
    break;
  case WindowState::Normal:
    writeInt("winwi", settings.windowWidth);
    writeInt("winhe", settings.windowHeight);
    break;
  }

  writeString("inlast", settings.inlast);
  writeString("inspec", settings.inspec);
  writeString("outrel", settings.outrel);
  writeString("outspec", settings.outspec);
  store.Sync();
}

} // namespace quorvix::settings
