#include "settings/FolderNames.h"
#include "settings/Settings.h"

#include "support/Fixtures.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace quorvix::settings {
namespace {

struct NameCase {
  const char *text;
  const char *stored;
};

// The stored name stays inside the input folder, whoever wrote it.
const NameCase kNames[] = {
    {"out2", "out2"},
    {"a/b", "ab"},
    {"..", ""},
    {".", ""},
    {"../..", ""},
    {" .. ", ""},
    {"..a", "..a"},
    {"../x", "..x"},
    {"C:\\x", "Cx"},
    {"tab\there", "tabhere"},
    {"a\177b", "ab"},
    {"", ""},
    {"照片 输出", "照片 输出"},
};

TEST(FolderNames, CleaningKeepsTheNameInsideTheInputFolder) {
  for (const NameCase &c : kNames)
    EXPECT_EQ(CleanRelativeFolderName(QString::fromUtf8(c.text)).toStdString(), c.stored) << c.text;
  EXPECT_EQ(CleanRelativeFolderName(QString(300, QLatin1Char('a'))).size(), kMaxFolderText);
  // The cut comes first: a forbidden character beyond it does not pull one more in.
  const QString cut = QString(kMaxFolderText - 1, QLatin1Char('a')) + "/bc";
  EXPECT_EQ(CleanRelativeFolderName(cut), QString(kMaxFolderText - 1, QLatin1Char('a')));
}

// A name edited into the store by hand is cleaned as it is loaded; the default stays.
TEST(FolderNames, HandEditedOutputFolderIsCleanedAtLoad) {
  testing::TempDir dir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(dir.path().string()));
  {
    const SettingsStore store;
    EXPECT_EQ(LoadSettings(store).outputSubfolder, "quorvix");
  }
  for (const NameCase &c : kNames) {
    {
      SettingsStore store;
      store.WriteProfileString(QStringLiteral("3.4"), "outrel", QString::fromUtf8(c.text));
    }
    const SettingsStore store;
    EXPECT_EQ(LoadSettings(store).outputSubfolder.toStdString(), c.stored) << c.text;
  }
}

} // namespace
} // namespace quorvix::settings
