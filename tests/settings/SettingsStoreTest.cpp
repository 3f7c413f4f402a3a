/*
 * Runs the settings through real QSettings files and checks what comes back. A Settings value is
 * written with SaveSettings and read with LoadSettings, often through a new store on the same file
 * after an inner scope has ended the first. Other tests plant raw keys or a hand-written file, to
 * see which odd values fall back to defaults. Each StoreTest starts in its own empty folder, so no
 * test sees what another saved.
 */
#include "settings/FolderNames.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>

namespace quorvix::settings {
namespace {

using color::ColorPolicy;
using color::ColorSettings;

const QString kSection = QStringLiteral("3.4");

// The user's real store, redirected to a fresh configuration folder for each test.
class StoreTest : public ::testing::Test {
protected:
  // setPath changes a process-wide setting and reaches only QSettings objects made afterwards, so
  // a test must create its stores in its own body. dir_ is a member and already exists when this
  // runs.
  StoreTest() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir_.path().string()));
  }

  // Where QSettings(NativeFormat, UserScope, "Qarnex Software", "Quorvix") keeps its file here.
  std::filesystem::path ConfigFile() const {
    return dir_.path() / "Qarnex Software" / "Quorvix.conf";
  }

  // A file as someone editing it by hand would leave it.
  void WriteConfigText(const std::string &text) const {
    // An ofstream does not create missing folders. The stream is a temporary, so the text is
    // flushed and the file closed before the function returns.
    std::filesystem::create_directories(ConfigFile().parent_path());
    std::ofstream(ConfigFile()) << text;
  }

  testing::TempDir dir_;
};

TEST_F(StoreTest, FirstRunGivesTheDefaults) {
  const SettingsStore store;
  const Settings s = LoadSettings(store);
  // With no stored blocks the tables hold 23 sizes and 8 resolutions; each count adds the
  // automatic entry, which is number 0 and the one selected.
  EXPECT_EQ(s.presets.SizeEntryCount(), 24);
  EXPECT_EQ(s.presets.ResolutionEntryCount(), 9);
  EXPECT_EQ(s.sizeEntry, 0);
  EXPECT_EQ(s.resolutionEntry, 0);
  EXPECT_TRUE(s.holdRotation);
  EXPECT_EQ(s.colorPolicy, ColorPolicy::Hold);
  EXPECT_EQ(s.currentColor, ColorSettings{});
  EXPECT_EQ(s.storedColor, ColorSettings{});
  EXPECT_EQ(s.showTooltips, 1);
  EXPECT_EQ(s.showHistogram, 1);
  EXPECT_EQ(s.language, kLanguageAuto);
  EXPECT_EQ(LoadLanguageChoice(store), kLanguageAuto);
  EXPECT_EQ(s.windowState, WindowState::Normal);
  EXPECT_EQ(s.windowWidth, 720);
  EXPECT_EQ(s.windowHeight, 600);
  const QString root = QDir::toNativeSeparators(QDir::rootPath());
  EXPECT_EQ(s.lastInputFolder, root);
  EXPECT_EQ(s.chosenInputFolder, root);
  EXPECT_EQ(s.chosenOutputFolder, root);
  EXPECT_EQ(s.outputSubfolder, QStringLiteral("quorvix"));
}

TEST_F(StoreTest, EveryValueSurvivesARun) {
  Settings out;
  out.presets.Replace({SizePreset::Make(u"A4", 3, 29.7f, 21.0f),
                       SizePreset::Make(u"square", 0, 1.0f, 1.0f),
                       SizePreset::Make(u"4k", 1, 3840.0f, 2160.0f)},
                      {ResolutionPreset::Make(240), ResolutionPreset::Make(1200)});
  // Entry numbers count from 1, so 3 and 2 are the last entries of the lists set above. A number
  // past the end would load as 0 and fail the round trip.
  out.sizeEntry = 3;
  out.resolutionEntry = 2;
  out.presetUnit = 2;
  out.quarterTurns = 3;
  out.holdRotation = false;
  out.colorPolicy = ColorPolicy::Store;
  out.storedColor = {-50, 50, 1, -2, 3};
  out.currentColor = {9, 9, 9, 9, 9};
  out.inputFolderChoice = 1;
  out.outputFolderChoice = 1;
  out.showTooltips = 0;
  out.showHistogram = 0;
  out.language = kLanguageEnglish;
  out.windowWidth = 1024;
  out.windowHeight = 700;
  // These paths carry what an ini file treats specially: text outside ASCII, a comma that
  // separates list items, a semicolon, an equals sign, and a leading @ that marks typed values.
  out.lastInputFolder = QStringLiteral("/home/u/照片 2024");
  out.chosenInputFolder = QStringLiteral("/mnt/card, DCIM");
  out.outputSubfolder = QStringLiteral("out;put=1");
  out.chosenOutputFolder = QStringLiteral("@exports");
  {
    SettingsStore store;
    SaveSettings(store, out);
  }
  ASSERT_TRUE(std::filesystem::exists(ConfigFile()));

  const SettingsStore store;
  const Settings in = LoadSettings(store);
  EXPECT_EQ(in.presets.SizeBlock(), out.presets.SizeBlock());
  EXPECT_EQ(in.presets.ResolutionBlock(), out.presets.ResolutionBlock());
  EXPECT_EQ(in.sizeEntry, 3);
  EXPECT_EQ(in.resolutionEntry, 2);
  EXPECT_EQ(in.presetUnit, 2);
  EXPECT_EQ(in.quarterTurns, 3);
  EXPECT_FALSE(in.holdRotation);
  EXPECT_EQ(in.colorPolicy, ColorPolicy::Store);
  EXPECT_EQ(in.storedColor, out.storedColor);
  EXPECT_EQ(in.currentColor, ColorSettings{}); // the stored ones reach an image only through it
  EXPECT_EQ(in.inputFolderChoice, 1);
  EXPECT_EQ(in.outputFolderChoice, 1);
  EXPECT_EQ(in.showTooltips, 0);
  EXPECT_EQ(in.showHistogram, 0);
  EXPECT_EQ(in.language, kLanguageEnglish);
  EXPECT_EQ(LoadLanguageChoice(store), kLanguageEnglish);
  EXPECT_EQ(in.windowState, WindowState::Normal);
  EXPECT_EQ(in.windowWidth, 1024);
  EXPECT_EQ(in.windowHeight, 700);
  EXPECT_EQ(in.lastInputFolder, out.lastInputFolder);
  EXPECT_EQ(in.chosenInputFolder, out.chosenInputFolder);
  EXPECT_EQ(in.outputSubfolder, out.outputSubfolder);
  EXPECT_EQ(in.chosenOutputFolder, out.chosenOutputFolder);
}

// No test here writes -99, so a missing key cannot pass for a color. The keys are read in the
// order of the ColorSettings fields.
ColorSettings RawColorKeys(const SettingsStore &store) {
  return {store.GetProfileInt(kSection, "dnst", -99), store.GetProfileInt(kSection, "cntr", -99),
          store.GetProfileInt(kSection, "rd", -99), store.GetProfileInt(kSection, "gr", -99),
          store.GetProfileInt(kSection, "bl", -99)};
}

// The five color keys follow the policy: the current values under hold, the stored ones under
// store, untouched under reset.
TEST_F(StoreTest, ColorKeysFollowThePolicy) {
  // The three sets differ in every field, so the keys show which one was written last. All steps
  // share one file, and each relies on what the step before left in it.
  const ColorSettings earlier{1, 2, 3, 4, 5};
  const ColorSettings current{-10, 10, -20, 20, 0};
  const ColorSettings stored{7, 7, -7, 7, -7};
  Settings s;
  s.currentColor = earlier;
  s.colorPolicy = ColorPolicy::Hold;
  {
    SettingsStore store;
    SaveSettings(store, s);
    EXPECT_EQ(RawColorKeys(store), earlier);
  }

  s.currentColor = current;
  s.storedColor = stored;
  s.colorPolicy = ColorPolicy::Reset;
  {
    SettingsStore store;
    SaveSettings(store, s);
    // The policy key becomes 0 while the color keys keep 1 to 5 from the first step. Loading under
    // reset ignores them, so both sets come back at their defaults.
    EXPECT_EQ(store.GetProfileInt(kSection, "utilcol", -1), 0);
    EXPECT_EQ(RawColorKeys(store), earlier);
    const Settings next = LoadSettings(store);
    EXPECT_EQ(next.colorPolicy, ColorPolicy::Reset);
    EXPECT_EQ(next.currentColor, ColorSettings{});
    EXPECT_EQ(next.storedColor, ColorSettings{});
  }

  s.colorPolicy = ColorPolicy::Store;
  {
    SettingsStore store;
    SaveSettings(store, s);
    EXPECT_EQ(store.GetProfileInt(kSection, "utilcol", -1), 2);
    EXPECT_EQ(RawColorKeys(store), stored);
  }

  s.colorPolicy = ColorPolicy::Hold;
  {
    SettingsStore store;
    SaveSettings(store, s);
    // Hold and store share the same five keys, so the current values overwrite the stored set,
    // which then loads as its default.
    EXPECT_EQ(RawColorKeys(store), current);
    const Settings next = LoadSettings(store);
    EXPECT_EQ(next.colorPolicy, ColorPolicy::Hold);
    EXPECT_EQ(next.currentColor, current);
    EXPECT_EQ(next.storedColor, ColorSettings{});
  }
}

// A file edited by hand: every value is text there.
TEST_F(StoreTest, HandEditedValues) {
  // utilcol=5 is read as the store policy, so the five colors land in storedColor. Selections out
  // of range, such as 99 with 23 sizes or 4 quarter turns, become 0. A width of -100 with a height
  // of 300 brings back the whole default window, 720 by 600.
  WriteConfigText("[3.4]\n"
                  "utilcol=5\n"
                  "dnst=12\ncntr=-3\nrd=0\ngr=50\nbl=-50\n"
                  "sarsel=99\nressel=-1\nunitsel=7\nrot=4\n"
                  "winwi=-100\nwinhe=300\n"
                  "tips=abc\nhisto=1.5\nlang=3\n");
  SettingsStore store;
  Settings s = LoadSettings(store);
  EXPECT_EQ(s.colorPolicy, ColorPolicy::Store);
  EXPECT_EQ(s.storedColor, (ColorSettings{12, -3, 0, 50, -50}));
  EXPECT_EQ(s.currentColor, ColorSettings{});
  EXPECT_EQ(s.sizeEntry, 0); // beyond the list's end
  EXPECT_EQ(s.resolutionEntry, 0);
  EXPECT_EQ(s.presetUnit, 0);
  EXPECT_EQ(s.quarterTurns, 0);
  EXPECT_EQ(s.windowState, WindowState::Normal);
  EXPECT_EQ(s.windowWidth, 720);
  EXPECT_EQ(s.windowHeight, 600);
  EXPECT_EQ(s.showTooltips, 1); // not integers: the defaults
  EXPECT_EQ(s.showHistogram, 1);
  EXPECT_EQ(s.language, kLanguageAuto); // no such choice
  EXPECT_EQ(LoadLanguageChoice(store), kLanguageAuto);

  // Saving writes the policy as it was understood, so the 5 in the file becomes 2.
  SaveSettings(store, s);
  EXPECT_EQ(store.GetProfileInt(kSection, "utilcol", -1), 2);
}

// A folder longer than the platform takes reads as its default; one at the limit is kept.
TEST_F(StoreTest, FoldersLongerThanThePlatformTakesReadAsTheirDefaults) {
  // The slash counts too: 1 + (kMaxPathBytes - 1) is exactly the limit, and over is one byte more.
  // wideOver has about half the limit in characters but roughly one and a half times it in bytes.
  const QString atLimit = "/" + QString(kMaxPathBytes - 1, 'a');
  const QString over = "/" + QString(kMaxPathBytes, 'a');
  const QString huge = "/" + QString(1 << 20, 'a');
  const QString wideOver = "/" + QString(kMaxPathBytes / 2, QChar(0x4E2D)); // 3 bytes each
  {
    SettingsStore store;
    store.WriteProfileString(kSection, "inlast", over);
    store.WriteProfileString(kSection, "inspec", atLimit);
    store.WriteProfileString(kSection, "outspec", huge);
    // Without its slash this is a relative name of 1 << 20 characters; it is shortened, not
    // replaced by the default as the full folders are.
    store.WriteProfileString(kSection, "outrel", huge.mid(1));
    store.Sync();
  }
  Settings s = LoadSettings(SettingsStore());
  const QString root = DefaultString(Key::LastInputFolder);
  EXPECT_EQ(s.lastInputFolder, root);
  EXPECT_EQ(s.chosenInputFolder, atLimit);
  EXPECT_EQ(s.chosenOutputFolder, root);
  EXPECT_EQ(s.outputSubfolder.size(), 259); // cut as the settings dialog cuts it
  {
    SettingsStore store;
    store.WriteProfileString(kSection, "inlast", wideOver); // within in characters, not bytes
    store.Sync();
  }
  EXPECT_EQ(LoadSettings(SettingsStore()).lastInputFolder, root);
}

TEST_F(StoreTest, GetProfileIntTakesOnly32BitIntegers) {
  // d is one above the 32-bit range. An unquoted comma makes QSettings read j as a list, and k
  // comes back as a byte array, so neither is plain text. Quotes keep the blanks in m, and those
  // are accepted, while the plus sign in l is refused, unlike in ParseWholeNumber.
  WriteConfigText("[3.4]\n"
                  "a=42\nb=-2147483648\nc=2147483647\nd=2147483648\ne=abc\nf=1.5\ng=\n"
                  "h=0x10\ni=1e3\nj=1,2\nk=@ByteArray(7)\nl=+5\nm=\" 8 \"\nn=--1\n");
  const SettingsStore store;
  const struct {
    const char *key;
    int32_t expected;
  } cases[] = {
      {"a", 42}, {"b", INT32_MIN}, {"c", INT32_MAX}, {"d", -1}, {"e", -1},
      {"f", -1}, {"g", -1},        {"h", -1},        {"i", -1}, {"j", -1},
      {"k", -1}, {"l", -1},        {"m", 8},         {"n", -1}, {"missing", -1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(store.GetProfileInt(kSection, c.key, -1), c.expected) << c.key;
  }
}

TEST_F(StoreTest, WindowSizeRule) {
  // A minimized window stores the default 720 x 600 instead of its own size and loads as normal. A
  // maximized one stores 0 x 0 and loads as maximized, with the default width of 720 and not 1920.
  const struct {
    WindowState state;
    int32_t width, height;
    int32_t storedW, storedH;
    WindowState next;
  } cases[] = {
      {WindowState::Minimized, 300, 100, 720, 600, WindowState::Normal},
      {WindowState::Maximized, 1920, 1080, 0, 0, WindowState::Maximized},
      {WindowState::Normal, 900, 650, 900, 650, WindowState::Normal},
  };
  for (const auto &c : cases) {
    Settings s;
    s.windowState = c.state;
    s.windowWidth = c.width;
    s.windowHeight = c.height;
    SettingsStore store;
    SaveSettings(store, s);
    EXPECT_EQ(store.GetProfileInt(kSection, "winwi", -1), c.storedW);
    EXPECT_EQ(store.GetProfileInt(kSection, "winhe", -1), c.storedH);
    const Settings next = LoadSettings(store);
    EXPECT_EQ(next.windowState, c.next);
    EXPECT_EQ(next.windowWidth, c.next == WindowState::Maximized ? 720 : c.storedW);
  }
}

// A present block is used as it is, even an empty one; only a missing key brings the
// defaults back.
TEST_F(StoreTest, StoredBlocksKeepWholeRecords) {
  // Counts are whole records plus the automatic entry: 70 / 32 and 40 / 16 both give 2, hence 3,
  // while 31 bytes hold no size and leave 1. In the size records the filler makes names without a
  // terminator and a kind outside the known ones, yet they still count.
  const struct {
    int sizeBytes, resolutionBytes;
    int sizeEntries, resolutionEntries;
  } cases[] = {{31, 0, 1, 1}, {70, 40, 3, 3}, {0, 15, 1, 1}};
  for (const auto &c : cases) {
    {
      SettingsStore store;
      store.WriteProfileBinary(kSection, "sardat", QByteArray(c.sizeBytes, '\x41'));
      store.WriteProfileBinary(kSection, "resdat", QByteArray(c.resolutionBytes, '\x42'));
    }
    {
      SettingsStore store;
      Settings s = LoadSettings(store);
      EXPECT_EQ(s.presets.SizeEntryCount(), c.sizeEntries);
      EXPECT_EQ(s.presets.ResolutionEntryCount(), c.resolutionEntries);
      SaveSettings(store, s);
    }
    const SettingsStore store;
    const std::optional<QByteArray> sizes = store.GetProfileBinary(kSection, "sardat");
    const std::optional<QByteArray> resolutions = store.GetProfileBinary(kSection, "resdat");
    // A table without records must be saved as an empty block, not left out; without the key the
    // next load would bring the 23 defaults back.
    ASSERT_TRUE(sizes.has_value());
    ASSERT_TRUE(resolutions.has_value());
    EXPECT_EQ(sizes->size(), (c.sizeEntries - 1) * 32);
    EXPECT_EQ(resolutions->size(), (c.resolutionEntries - 1) * 16);
    EXPECT_EQ(LoadSettings(store).presets.SizeEntryCount(), c.sizeEntries);
  }
  EXPECT_FALSE(SettingsStore().GetProfileBinary(kSection, "missing").has_value());
}

TEST(SettingsKeys, TableHoldsEveryKeyOnce) {
  EXPECT_EQ(kSettingsKeys.size(), 25u); // the 23 of the first version, "tosrgb" and "lang"
  // Compares each pair once; a repeated key would make two settings share one value in the file.
  for (std::size_t i = 0; i < kSettingsKeys.size(); ++i) {
    for (std::size_t j = i + 1; j < kSettingsKeys.size(); ++j) {
      EXPECT_NE(kSettingsKeys[i].key, kSettingsKeys[j].key);
    }
  }
  // These agree with the first-run values: 1 is the hold policy, between reset at 0 and store at
  // 2.
  EXPECT_EQ(DefaultInt(Key::WindowWidth), 720);
  EXPECT_EQ(DefaultInt(Key::ColorPolicy), 1);
  EXPECT_EQ(DefaultInt(Key::ConvertToSrgb), 0);
  EXPECT_EQ(DefaultString(Key::OutputSubfolder), QStringLiteral("quorvix"));
}

// A store at a given file, for tools and tests that do not use the user's store.
TEST(SettingsStoreFile, ExplicitFileIsUsed) {
  testing::TempDir dir;
  const QString path = QString::fromStdString((dir.path() / "q.ini").string());
  {
    // The inner scope ends the writing store before others open the path, and the result of Sync
    // tells whether the write succeeded.
    SettingsStore store(path);
    store.WriteProfileString(kSection, "inlast", QStringLiteral("/x"));
    EXPECT_TRUE(store.Sync());
  }
  EXPECT_EQ(SettingsStore(path).GetProfileString(kSection, "inlast", {}), QStringLiteral("/x"));
  EXPECT_EQ(SettingsStore(path).GetProfileString(kSection, "none", QStringLiteral("d")),
            QStringLiteral("d"));
}

} // namespace
} // namespace quorvix::settings
