// The words made from the values and reasons the modules below the window return.

#include "ui/Texts.h"

#include "settings/PresetRecords.h"

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

TEST(Texts, PresetListsAndUnits) {
  EXPECT_EQ(PresetListTexts({"4 : 3", "300"}),
            (QStringList{QString::fromUtf16(u"自动"), "4 : 3", "300"}));
  EXPECT_EQ(PresetListTexts({}), QStringList{AutoEntryText()});
  // The unit list is indexed by the stored kind.
  const QStringList units = SizeUnitCaptions();
  ASSERT_EQ(units.size(), settings::kKindCentimetres + 1);
  EXPECT_EQ(units[settings::kKindRatio], "asp.ratio");
  EXPECT_EQ(units[settings::kKindPixels], QString::fromUtf16(u"象素"));
  EXPECT_EQ(units[settings::kKindInches], QString::fromUtf16(u"英寸"));
  EXPECT_EQ(units[settings::kKindCentimetres], "cm");
}

} // namespace
} // namespace quorvix::ui
