#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/MainLayout.h"
#include "ui/ThumbnailStrip.h"

#include <QComboBox>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

class KeyLayouts : public testing::WindowFixture {
protected:
  // Keys go to the focused control, as a user's would.
  static void Key(MainWindow &dlg, int key, Qt::KeyboardModifiers mods) {
    QWidget *target = dlg.focusWidget();
    if (!target)
      target = dlg.controls().strip;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  }
  static int Focused(const MainWindow &dlg) {
    const auto &all = dlg.controls().all;
    return int(std::find(all.begin(), all.end(), dlg.focusWidget()) - all.begin());
  }
};

// Two windows on the same photo, one worked with the keypad and one with the keys every
// keyboard has, stay in step through every keypad command, whichever control has the focus.
TEST_F(KeyLayouts, KeysWithoutAKeypadDoWhatTheKeypadKeysDo) {
  auto keypad = OpenWithPhotos(1);
  auto laptop = Open();
  laptop->OpenFolder(testing::NativePath(photos_.path()), QStringLiteral("photos"));
  ASSERT_TRUE(laptop->session().hasImage());

  constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier, kCtrl = Qt::ControlModifier,
                                  kAlt = Qt::AltModifier;
  struct Step {
    const char *what;
    int padKey;
    Qt::KeyboardModifiers padMods; // with the keypad's own
    int key;
    Qt::KeyboardModifiers mods;
  };
  const Step zoomIn{"zoom in", Qt::Key_Plus, kCtrl, Qt::Key_Equal, kAlt};
  const Step steps[] = {
      zoomIn,
      zoomIn,
      zoomIn,
      zoomIn, // room to move and turn
      {"zoom in by plus", Qt::Key_Plus, kCtrl, Qt::Key_Plus, kAlt},
      {"move right", Qt::Key_6, kCtrl, Qt::Key_L, kAlt},
      {"move down", Qt::Key_2, kCtrl, Qt::Key_K, kAlt},
      {"move left", Qt::Key_4, kCtrl, Qt::Key_J, kAlt},
      {"move up", Qt::Key_8, kCtrl, Qt::Key_I, kAlt},
      {"turn clockwise", Qt::Key_9, kCtrl, Qt::Key_O, kAlt},
      {"turn counter-clockwise", Qt::Key_7, kCtrl, Qt::Key_U, kAlt},
      {"zoom out", Qt::Key_Minus, kCtrl, Qt::Key_Minus, kAlt},
      {"brightness up", Qt::Key_3, kNone, Qt::Key_Q, kAlt},
      {"brightness down", Qt::Key_1, kNone, Qt::Key_A, kAlt},
      {"contrast up", Qt::Key_2, kNone, Qt::Key_W, kAlt},
      {"contrast down", Qt::Key_0, kNone, Qt::Key_S, kAlt},
      {"red up", Qt::Key_7, kNone, Qt::Key_E, kAlt},
      {"red down", Qt::Key_4, kNone, Qt::Key_D, kAlt},
      {"green up", Qt::Key_8, kNone, Qt::Key_R, kAlt},
      {"green down", Qt::Key_5, kNone, Qt::Key_F, kAlt},
      {"blue up", Qt::Key_9, kNone, Qt::Key_T, kAlt},
      {"blue down", Qt::Key_6, kNone, Qt::Key_G, kAlt},
      {"blue up again", Qt::Key_9, kNone, Qt::Key_T, kAlt},
      {"correction off", Qt::Key_Period, kNone, Qt::Key_Escape, kNone},
      {"correction on", Qt::Key_Period, kNone, Qt::Key_Escape, kNone},
  };
  int i = 0;
  for (const Step &s : steps) {
    if (i++ == 5) // the moves and turns from a focused list: it gives up none of them
      for (MainWindow *w : {keypad.get(), laptop.get()})
        w->controls().sizeList->setFocus();
    const framing::CropLayout layout = keypad->cropFrame().layout;
    const color::ColorSettings color = keypad->currentColor();
    Key(*keypad, s.padKey, s.padMods | Qt::KeypadModifier);
    Key(*laptop, s.key, s.mods);
    EXPECT_TRUE(keypad->cropFrame().layout != layout || keypad->currentColor() != color)
        << s.what << " did nothing";
    EXPECT_EQ(laptop->cropFrame().layout, keypad->cropFrame().layout) << s.what;
    EXPECT_EQ(laptop->currentColor(), keypad->currentColor()) << s.what;
    EXPECT_EQ(Focused(*laptop), Focused(*keypad)) << s.what;
  }
  EXPECT_EQ(laptop->controls().sizeList->currentIndex(), 0); // the list took no key
}

} // namespace
} // namespace quorvix::ui
