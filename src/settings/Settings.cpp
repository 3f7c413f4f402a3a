/*
 * Moves the settings between the store and one Settings value. Loading reads through KeyAccess,
 * which pairs each key with its name and default, and sends the values that need it through small
 * correcting functions. Saving writes under the same keys without correcting anything and syncs at
 * the end. Two values steer others in both directions: the color policy decides which color set
 * the five color keys belong to, and a window width of 0 stands for a maximised window.
 */
#include "settings/Settings.h"

#include "settings/FolderNames.h"
#include "settings/SettingsKeys.h"

namespace quorvix::settings {

using color::ColorPolicy;

namespace {

// Reads and writes through the key table, so every default comes from one place.
class KeyAccess {
public:
  // Keeps a reference to the store, which must outlive this object; the section name is fetched
  // once and held as a copy.
  explicit KeyAccess(const SettingsStore &store) : store_(store), section_(SettingsSection()) {}

  int32_t Int(Key key) const {
    return store_.GetProfileInt(section_, KeyName(key), DefaultInt(key));
  }
  QString String(Key key) const {
    return store_.GetProfileString(section_, KeyName(key), DefaultString(key));
  }
  // There is no default here: nullopt goes on to PresetTables, which then installs its default
  // table.
  std::optional<QByteArray> Bytes(Key key) const {
    return store_.GetProfileBinary(section_, KeyName(key));
  }

private:
  const SettingsStore &store_;
  QString section_;
};

// The same five keys serve both color sets; the caller picks the field to fill according to the
// policy.
color::ColorSettings ReadColor(const KeyAccess &keys) {
  color::ColorSettings c;
  c.brightness = keys.Int(Key::Brightness);
  c.contrast = keys.Int(Key::Contrast);
  c.red = keys.Int(Key::Red);
  c.green = keys.Int(Key::Green);
  c.blue = keys.Int(Key::Blue);
  return c;
}

// An index the lists cannot show (only an edit from outside stores one) selects "自动".
int32_t EntryOrAuto(int32_t entry, int entryCount) {
  // With 23 presets entryCount is 24, so 23 is the last entry kept and 24 becomes 0. The count
  // includes entry 0, so the fallback exists even for an empty table.
  return entry >= 0 && entry < entryCount ? entry : 0;
}

// A folder longer than the platform takes could never be opened or written to, and
// every check of it would be work for nothing: it reads as the default.
QString FolderOrDefault(const KeyAccess &keys, Key key) {
  QString folder = keys.String(key);
  return FitsPathLimit(folder) ? folder : DefaultString(key);
}

int32_t LanguageChoiceOrAuto(int32_t v) {
  return v == kLanguageChinese || v == kLanguageEnglish ? v : kLanguageAuto;
}

int32_t ZeroToThreeOrZero(int32_t v) {
  return v >= 0 && v <= 3 ? v : 0;
}

} // namespace

Settings LoadSettings(const SettingsStore &store) {
  const KeyAccess keys(store);
  Settings s;

  // The tables must be loaded before the two entries are read: an unloaded table counts one entry,
  // and every stored selection would drop to 0.
  s.presets.LoadSizes(keys.Bytes(Key::SizeTable));
  s.presets.LoadResolutions(keys.Bytes(Key::ResolutionTable));
  s.sizeEntry = EntryOrAuto(keys.Int(Key::SizeEntry), s.presets.SizeEntryCount());
  s.resolutionEntry = EntryOrAuto(keys.Int(Key::ResolutionEntry), s.presets.ResolutionEntryCount());

  // The unit indexes the editor's four captions and the turn the four quarter-turn states.
  s.presetUnit = ZeroToThreeOrZero(keys.Int(Key::PresetUnit));
  s.quarterTurns = ZeroToThreeOrZero(keys.Int(Key::QuarterTurns));
  // Any nonzero number reads as true, while saving writes just 0 or 1.
  s.holdRotation = keys.Int(Key::HoldRotation) != 0;
  const int32_t colorPolicy = keys.Int(Key::ColorPolicy);
  // This and the next four values are kept as read, without a range check; the folder choices, for
  // instance, distinguish only 0 from everything else.
  s.inputFolderChoice = keys.Int(Key::InputFolderChoice);
  s.outputFolderChoice = keys.Int(Key::OutputFolderChoice);
  s.showTooltips = keys.Int(Key::ShowTooltips);
  s.showHistogram = keys.Int(Key::ShowHistogram);
  s.convertToSrgb = keys.Int(Key::ConvertToSrgb);
  s.language = LanguageChoiceOrAuto(keys.Int(Key::Language));
  const int32_t windowWidth = keys.Int(Key::WindowWidth);
  const int32_t windowHeight = keys.Int(Key::WindowHeight);
  s.lastInputFolder = FolderOrDefault(keys, Key::LastInputFolder);
  s.chosenInputFolder = FolderOrDefault(keys, Key::ChosenInputFolder);
  s.outputSubfolder = CleanRelativeFolderName(keys.String(Key::OutputSubfolder));
  s.chosenOutputFolder = FolderOrDefault(keys, Key::ChosenOutputFolder);

  // The color keys belong to the policy they were written under; under reset they are stale.
  if (colorPolicy == 0) {
    // Neither color field is filled, so both keep their default values.
    s.colorPolicy = ColorPolicy::Reset;
  } else if (colorPolicy == 1) {
    s.colorPolicy = ColorPolicy::Hold;
    s.currentColor = ReadColor(keys);
  } else {
    // Every number other than 0 and 1 ends here, negative ones included. Only storedColor is
    // filled; currentColor keeps its default.
    s.colorPolicy = ColorPolicy::Store;
    s.storedColor = ReadColor(keys);
  }

  // Width 0 alone marks a maximised window, whatever the height. Its real size was not saved, so
  // the default size is used. In the next branch one bad dimension replaces both: 800 x 0 loads as
  // 720 x 600.
  if (windowWidth == 0) {
    s.windowState = WindowState::Maximized;
    s.windowWidth = kDefaultWindowWidth;
    s.windowHeight = kDefaultWindowHeight;
  } else if (windowWidth < 0 || windowHeight <= 0) {
    s.windowState = WindowState::Normal;
    s.windowWidth = kDefaultWindowWidth;
    s.windowHeight = kDefaultWindowHeight;
  } else {
    s.windowState = WindowState::Normal;
    s.windowWidth = windowWidth;
    s.windowHeight = windowHeight;
  }
  return s;
}

void SaveSettings(SettingsStore &store, const Settings &settings) {
  const QString section = SettingsSection();
  // These helpers take their names from KeyName, as KeyAccess does, so a key is written under the
  // name it is read by.
  const auto writeInt = [&](Key key, int32_t v) {
    store.WriteProfileInt(section, KeyName(key), v);
  };
  const auto writeString = [&](Key key, const QString &v) {
    store.WriteProfileString(section, KeyName(key), v);
  };
  const auto writeColor = [&](const color::ColorSettings &c) {
    writeInt(Key::Brightness, c.brightness);
    writeInt(Key::Contrast, c.contrast);
    writeInt(Key::Red, c.red);
    writeInt(Key::Green, c.green);
    writeInt(Key::Blue, c.blue);
  };

  // The blocks come from the live tables, so saving must happen before PresetTables::Release;
  // afterwards both would be written empty.
  store.WriteProfileBinary(section, KeyName(Key::SizeTable), settings.presets.SizeBlock());
  store.WriteProfileBinary(section, KeyName(Key::ResolutionTable),
                           settings.presets.ResolutionBlock());

  // The numbers must match the ones LoadSettings tests: 0 Reset, 1 Hold, 2 Store. Spelling them
  // out keeps the stored values independent of the enum's own numbering.
  int32_t colorPolicy = 2;
  switch (settings.colorPolicy) {
  case ColorPolicy::Reset:
    colorPolicy = 0; // the color keys keep what an earlier run wrote
    break;
  case ColorPolicy::Hold:
    // Hold and Store write to the same five keys, so saving under one replaces what the other left
    // there.
    colorPolicy = 1;
    writeColor(settings.currentColor);
    break;
  case ColorPolicy::Store:
    colorPolicy = 2;
    writeColor(settings.storedColor);
    break;
  }

  writeInt(Key::PresetUnit, settings.presetUnit);
  // The entries are positions, not names, so they fit only the tables written in this same save.
  writeInt(Key::SizeEntry, settings.sizeEntry);
  writeInt(Key::ResolutionEntry, settings.resolutionEntry);
  writeInt(Key::QuarterTurns, settings.quarterTurns);
  writeInt(Key::HoldRotation, settings.holdRotation ? 1 : 0);
  writeInt(Key::ColorPolicy, colorPolicy);
  writeInt(Key::InputFolderChoice, settings.inputFolderChoice);
  writeInt(Key::OutputFolderChoice, settings.outputFolderChoice);
  writeInt(Key::ShowTooltips, settings.showTooltips);
  writeInt(Key::ShowHistogram, settings.showHistogram);
  writeInt(Key::ConvertToSrgb, settings.convertToSrgb);
  writeInt(Key::Language, settings.language);

  switch (settings.windowState) {
  // Being minimised is not recorded: the next load finds 720 x 600 and starts in the Normal state.
  case WindowState::Minimized:
    writeInt(Key::WindowWidth, kDefaultWindowWidth);
    writeInt(Key::WindowHeight, kDefaultWindowHeight);
    break;
  case WindowState::Maximized:
    writeInt(Key::WindowWidth, 0);
    writeInt(Key::WindowHeight, 0);
    break;
  case WindowState::Normal:
    // The width has to be positive here, since 0 would load as maximised and a negative one as the
    // default size.
    writeInt(Key::WindowWidth, settings.windowWidth);
    writeInt(Key::WindowHeight, settings.windowHeight);
    break;
  }

  // The folders are written as they stand; the length limit and the sub-folder cleaning are
  // applied on loading.
  writeString(Key::LastInputFolder, settings.lastInputFolder);
  writeString(Key::ChosenInputFolder, settings.chosenInputFolder);
  writeString(Key::OutputSubfolder, settings.outputSubfolder);
  writeString(Key::ChosenOutputFolder, settings.chosenOutputFolder);
  // Comes last so that it covers all the writes above.
  store.Sync();
}

int32_t LoadLanguageChoice(const SettingsStore &store) {
  // Using the same key access and correction as LoadSettings makes both give the same language for
  // the same store.
  return LanguageChoiceOrAuto(KeyAccess(store).Int(Key::Language));
}

} // namespace quorvix::settings
