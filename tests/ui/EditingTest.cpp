// The editing paths of the main window, driven like a user: keys through the key table,
// synthesized pointer events on the client area, the real export on its worker.

#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "color/ToneCurves.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "imaging/SafeFileWriter.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "support/Gates.h"
#include "support/PixelChecks.h"
#include "ui/ClientArea.h"
#include "ui/ColorControls.h"
#include "ui/MainLayout.h"
#include "ui/Messages.h"
#include "ui/PreviewWidget.h"
#include "ui/SaveNext.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/OutputFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <system_error>

namespace quorvix::ui {
namespace {

using framing::QuarterTurn;
using testing::App;
using testing::BoxAnswerer;

using testing::Ch;
using testing::Rgb;
using testing::SamePixels;

class Editing : public testing::WindowFixture {
protected:
  // Keys go to the focused control, as a user's would.
  void Key(MainWindow &dlg, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget *target = dlg.focusWidget();
    if (!target)
      target = dlg.controls().strip;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  }
  void Keypad(MainWindow &dlg, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Key(dlg, key, mods | Qt::KeypadModifier);
  }
  void Mouse(MainWindow &dlg, QEvent::Type type, QPoint pos, Qt::MouseButton button,
             Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget *client = dlg.clientArea();
    QMouseEvent event(type, QPointF(pos), client->mapToGlobal(QPointF(pos)), button, held, mods);
    QApplication::sendEvent(client, &event);
  }
  void Move(MainWindow &dlg, QPoint pos, Qt::MouseButtons held = Qt::NoButton,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(dlg, QEvent::MouseMove, pos, Qt::NoButton, held, mods);
  }
  void Press(MainWindow &dlg, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
             Qt::MouseButton b = Qt::LeftButton) {
    Mouse(dlg, QEvent::MouseButtonPress, pos, b, b, mods);
  }
  void Release(MainWindow &dlg, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
               Qt::MouseButton b = Qt::LeftButton) {
    Mouse(dlg, QEvent::MouseButtonRelease, pos, b, Qt::NoButton, mods);
  }

  static const imaging::Image &Composed(const MainWindow &dlg) { return *dlg.preview()->image(); }
  static color::ColorSettings Color(int dnst, int cntr, int rd, int gr, int bl) {
    return {dnst, cntr, rd, gr, bl};
  }
  // The crop frame in client pixels, and the centre of the preview area.
  static QRect Frame(const MainWindow &dlg) {
    const framing::Rect &f = dlg.cropFrame().frameRect;
    const QWidget *c = dlg.clientArea();
    return QRect(PreviewArea(c->width(), c->height()).topLeft() + QPoint(f.x, f.y),
                 QSize(f.w, f.h));
  }
  static QPoint Centre(const MainWindow &dlg) {
    const QWidget *c = dlg.clientArea();
    const QRect area = PreviewArea(c->width(), c->height());
    return area.topLeft() + QPoint(area.width() / 2, area.height() / 2);
  }
  // Waits for the running export (the window's timer notices its end).
  static void WaitForExport(MainWindow &dlg) {
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.exportRunning(), 20000);
  }
  std::filesystem::path Output(const std::string &name) const {
    return photos_.path() / "quorvix" / name;
  }
};

// ---- preview and histogram -------------------------------------------------------------

TEST_F(Editing, ABarMovedRecomposesTheShownPreviewAndBackRestoresIt) {
  // The composition itself is the edit session's; here the bar reaches it and the preview
  // widget shows the result.
  auto dlg = OpenWithPhotos(1);
  const imaging::Image &q = Composed(*dlg);
  const imaging::Image neutral = q.clone();
  const framing::Rect f = dlg->cropFrame().frameRect;
  QSlider *brightness = dlg->controls().colorBars[0];
  brightness->setValue(10);
  EXPECT_EQ(dlg->currentColor(), Color(10, 0, 0, 0, 0));
  EXPECT_EQ(dlg->session().tables(), color::ComputeToneTables(Color(10, 0, 0, 0, 0)));
  EXPECT_EQ(&Composed(*dlg), &dlg->session().composed());
  const QPoint inside(f.x + f.w / 2, f.y + f.h / 2);
  EXPECT_NE(Rgb(q, inside.x(), inside.y()), Rgb(neutral, inside.x(), inside.y()));
  EXPECT_EQ(Rgb(q, f.x - 2, inside.y()), Rgb(neutral, f.x - 2, inside.y()));
  brightness->setValue(0);
  EXPECT_TRUE(SamePixels(q, neutral));
}

TEST_F(Editing, HistogramPanelOnlyWhenTheWindowIsHighEnoughAndTheOptionIsOn) {
  auto dlg = OpenWithPhotos(1);
  const auto clientHigh = [&](int h) {
    dlg->resize(900, dlg->height() + h - dlg->clientArea()->height());
    QTRY_COMPARE(dlg->clientArea()->height(), h);
    for (int i = 0; i < 3; ++i)
      dlg->OnTimer(); // settles the new size: relayout, refit, recompose
  };
  const auto panelIsBlank = [&] {
    const imaging::Image &p = dlg->histogramPanel();
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x)
        if (Rgb(p, x, y) != 0xC0C0C0u)
          return false;
    return true;
  };
  clientHigh(684);
  dlg->controls().colorBars[0]->setValue(5);
  EXPECT_TRUE(panelIsBlank());

  clientHigh(685);
  dlg->controls().colorBars[0]->setValue(6);
  EXPECT_FALSE(panelIsBlank());
}

// ---- color controls --------------------------------------------------------------------

// The rules of these controls are the edit session's and tested there; here each key, button
// and list reaches its session call, the controls then show the session, and the focus goes
// where the user expects it.

TEST_F(Editing, ColorStepsFocusTheirBarAndTheOtherControlsGiveItToTheStrip) {
  {
    auto dlg = Open(); // nothing open: keys and Esc change nothing
    Keypad(*dlg, Qt::Key_3);
    Key(*dlg, Qt::Key_Escape);
    Key(*dlg, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(dlg->currentColor(), Color(0, 0, 0, 0, 0));
    EXPECT_EQ(dlg->cropFrame().layout.rot, QuarterTurn::None);
    EXPECT_TRUE(dlg->controls().rotate[0]->property("largeIcon").toBool());
  }
  auto dlg = OpenWithPhotos(1);
  const MainControls &c = dlg->controls();
  c.colorBars[0]->setValue(48);
  const imaging::Image at48 = Composed(*dlg).clone();
  Keypad(*dlg, Qt::Key_3);
  EXPECT_EQ(c.colorBars[0]->value(), 50); // not 53
  EXPECT_FALSE(SamePixels(Composed(*dlg), at48));
  const imaging::Image at50 = Composed(*dlg).clone();
  c.strip->setFocus();
  Keypad(*dlg, Qt::Key_3); // at the end: nothing at all, not even the focus moves
  EXPECT_EQ(dlg->focusWidget(), c.strip);
  EXPECT_TRUE(SamePixels(Composed(*dlg), at50));

  // Red: Numpad 7 up by 5 and the bar takes the focus; the arrow then fine-tunes it.
  Keypad(*dlg, Qt::Key_7);
  EXPECT_EQ(dlg->focusWidget(), c.colorBars[2]);
  Key(*dlg, Qt::Key_Right);
  EXPECT_EQ(dlg->currentColor().red, 6);

  // The toggle and the quarter turns leave the arrows to the strip, whether or not there is
  // anything to switch off.
  Key(*dlg, Qt::Key_Escape);
  EXPECT_EQ(dlg->focusWidget(), c.strip);
  c.colorBars[0]->setFocus();
  c.rotate[3]->click();
  EXPECT_EQ(dlg->focusWidget(), c.strip);
  EXPECT_FALSE(c.monochrome->isEnabled()); // never enabled
}

// Every key, button and list of the editing controls, and the session call it makes, given as
// what that call changes in the session; the rows run in order on one image. After each the
// controls show the session's state.
TEST_F(Editing, EachEditingInputMakesItsSessionCall) {
  auto dlg = OpenWithPhotos(2);
  const MainControls &c = dlg->controls();
  const settings::PresetTables &presets = dlg->settings().presets;
  const editing::EditSession &session = dlg->session();
  struct State {
    framing::CropLayout layout;
    float aspect;
    color::ColorSettings color;
    editing::Selections chosen;
  };
  const auto now = [&] {
    return State{session.frame().layout, session.frame().aspect, session.color().current,
                 session.selections()};
  };
  const auto turned = [](State &s, QuarterTurn r) { s.layout = framing::CropLayout{.rot = r}; };
  const auto size = [&](State &s, int entry) {
    s.chosen.sizeEntry = entry;
    s.chosen.size = presets.EffectiveSize(entry);
    s.layout = framing::CropLayout{.rot = s.layout.rot};
  };
  const auto keypad = [this](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return [this, key, mods](MainWindow &d) { Keypad(d, key, mods); };
  };
  const auto key = [this](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return [this, k, mods](MainWindow &d) { Key(d, k, mods); };
  };
  const auto click = [](QAbstractButton *button) {
    return [button](MainWindow &) { button->click(); };
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  using color::ColorPolicy;
  using framing::FrameKey;
  struct Row {
    const char *input;
    std::function<void(MainWindow &)> press;
    std::function<void(State &)> call; // what the session call changes
  };
  const Row rows[] = {
      // StoreColors: all zero turns the policy into reset.
      {"store, all zero", click(c.policyStore),
       [](State &s) { s.chosen.colorPolicy = ColorPolicy::Reset; }},
      // ApplyColorStep
      {"Numpad 3", keypad(Qt::Key_3), [](State &s) { s.color.brightness += 5; }},
      {"Alt+Q", key(Qt::Key_Q, Qt::AltModifier), [](State &s) { s.color.brightness += 5; }},
      {"Numpad 1", keypad(Qt::Key_1), [](State &s) { s.color.brightness -= 5; }},
      {"Numpad 2", keypad(Qt::Key_2), [](State &s) { s.color.contrast += 5; }},
      {"Numpad 0", keypad(Qt::Key_0), [](State &s) { s.color.contrast -= 5; }},
      {"Numpad 7", keypad(Qt::Key_7), [](State &s) { s.color.red += 5; }},
      {"Numpad 4", keypad(Qt::Key_4), [](State &s) { s.color.red -= 5; }},
      {"Numpad 8", keypad(Qt::Key_8), [](State &s) { s.color.green += 5; }},
      {"Numpad 5", keypad(Qt::Key_5), [](State &s) { s.color.green -= 5; }},
      {"Numpad 9", keypad(Qt::Key_9), [](State &s) { s.color.blue += 5; }},
      {"Numpad 6", keypad(Qt::Key_6), [](State &s) { s.color.blue -= 5; }},
      // SetColors
      {"blue bar", [&](MainWindow &) { c.colorBars[4]->setValue(20); },
       [](State &s) { s.color.blue = 20; }},
      {"store", click(c.policyStore), [](State &s) { s.chosen.colorPolicy = ColorPolicy::Store; }},
      // ToggleCorrection
      {"Esc", key(Qt::Key_Escape), [](State &s) { s.color = {}; }},
      {"Numpad .", keypad(Qt::Key_Period),
       [](State &s) {
         s.color = {5, 0, 0, 0, 20};
       }},
      // SetSelections: the policy and the held turn
      {"reset", click(c.policyReset), [](State &s) { s.chosen.colorPolicy = ColorPolicy::Reset; }},
      {"hold", click(c.policyHold), [](State &s) { s.chosen.colorPolicy = ColorPolicy::Hold; }},
      {"保持旋转 off", click(c.holdRotation), [](State &s) { s.chosen.holdQuarterTurn = false; }},
      {"保持旋转 on", click(c.holdRotation), [](State &s) { s.chosen.holdQuarterTurn = true; }},
      // SetQuarterTurn
      {"Ctrl+Right", key(Qt::Key_Right, ctrl),
       [&](State &s) { turned(s, QuarterTurn::Clockwise); }},
      {"Ctrl+Left", key(Qt::Key_Left, ctrl),
       [&](State &s) { turned(s, QuarterTurn::CounterClockwise); }},
      {"Ctrl+Down", key(Qt::Key_Down, ctrl), [&](State &s) { turned(s, QuarterTurn::Half); }},
      {"Ctrl+Up", key(Qt::Key_Up, ctrl), [&](State &s) { turned(s, QuarterTurn::None); }},
      {"clockwise button", click(c.rotate[1]),
       [&](State &s) { turned(s, QuarterTurn::Clockwise); }},
      {"source button", click(c.rotate[0]), [&](State &s) { turned(s, QuarterTurn::None); }},
      // ApplyFrameKey
      {"Ctrl+Numpad + (8 times)",
       [this](MainWindow &d) {
         for (int i = 0; i < 8; ++i)
           Keypad(d, Qt::Key_Plus, Qt::ControlModifier);
       },
       [](State &s) { s.layout.zoom = std::pow(1.03f, 8.0f); }},
      {"Ctrl+Numpad 6", keypad(Qt::Key_6, ctrl), [](State &s) { s.layout.panX += 10; }},
      {"Ctrl+Numpad 4", keypad(Qt::Key_4, ctrl), [](State &s) { s.layout.panX -= 10; }},
      {"Ctrl+Numpad 2", keypad(Qt::Key_2, ctrl), [](State &s) { s.layout.panY += 10; }},
      {"Ctrl+Numpad 8", keypad(Qt::Key_8, ctrl), [](State &s) { s.layout.panY -= 10; }},
      {"Ctrl+Numpad 9", keypad(Qt::Key_9, ctrl), [](State &s) { s.layout.angle += 1; }},
      {"Ctrl+Numpad 7", keypad(Qt::Key_7, ctrl), [](State &s) { s.layout.angle -= 1; }},
      {"Ctrl+Numpad -", keypad(Qt::Key_Minus, ctrl),
       [](State &s) { s.layout.zoom *= 0.97087383f; }},
      // ChooseSize, after a turn to keep
      {"clockwise again", click(c.rotate[1]), [&](State &s) { turned(s, QuarterTurn::Clockwise); }},
      {"digit 6", key(Qt::Key_6),
       [&](State &s) {
         size(s, 6);
         s.aspect = 16.0f / 9.0f;
       }},
      {"size list", [&](MainWindow &) { c.sizeList->setCurrentIndex(0); },
       [&](State &s) {
         size(s, 0);
         s.aspect = 320.0f / 240.0f;
       }},
      // SetSelections: the resolution
      {"resolution list", [&](MainWindow &) { c.resolutionList->setCurrentIndex(2); },
       [&](State &s) {
         s.chosen.resolutionEntry = 2;
         s.chosen.resolution = presets.EffectiveResolution(2);
       }},
      // NewImage from the choices: the turn held, the colors held, framed for "自动"
      {"Space", key(Qt::Key_Space),
       [&](State &s) { s.layout = framing::CropLayout{.rot = s.layout.rot}; }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.input);
    State want = now();
    r.call(want);
    r.press(*dlg);
    const State got = now();
    EXPECT_EQ(got.layout.rot, want.layout.rot);
    EXPECT_NEAR(got.layout.zoom, want.layout.zoom, 1e-4);
    EXPECT_NEAR(got.layout.panX, want.layout.panX, 1e-4);
    EXPECT_NEAR(got.layout.panY, want.layout.panY, 1e-4);
    EXPECT_NEAR(got.layout.angle, want.layout.angle, 1e-4);
    EXPECT_FLOAT_EQ(got.aspect, want.aspect);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.chosen, want.chosen);
    // The controls show the session.
    EXPECT_EQ(BarPositions(c.colorBars), got.color);
    EXPECT_EQ(c.sizeList->currentIndex(), got.chosen.sizeEntry);
    EXPECT_EQ(c.resolutionList->currentIndex(), got.chosen.resolutionEntry);
    EXPECT_EQ(c.holdRotation->isChecked(), got.chosen.holdQuarterTurn);
    const QAbstractButton *policies[] = {c.policyReset, c.policyHold, c.policyStore};
    EXPECT_TRUE(policies[static_cast<int>(got.chosen.colorPolicy)]->isChecked());
    EXPECT_TRUE(c.rotate[framing::StoredNumber(got.layout.rot)]->property("largeIcon").toBool());
  }
  EXPECT_EQ(dlg->currentIndex(), 1); // the last row started the second image
}

// ---- crop frame by pointer and keys ----------------------------------------------------

TEST_F(Editing, PointerShapesFollowZoneAndDirection) {
  auto dlg = OpenWithPhotos(1);
  const QWidget *client = dlg->clientArea();
  const QPoint k = Centre(*dlg);
  const QRect f = Frame(*dlg);
  struct Row {
    QPoint pos;
    Qt::KeyboardModifiers mods;
    Qt::CursorShape shape;
  };
  const Row rows[] = {
      {k, Qt::NoModifier, Qt::SizeAllCursor},                            // in the ellipse
      {QPoint(f.right() - 2, k.y()), Qt::NoModifier, Qt::SizeHorCursor}, // radial, a = 0
      {QPoint(k.x(), f.top() + 2), Qt::NoModifier, Qt::SizeVerCursor},
      {QPoint(f.right() - 2, f.top() + 2), Qt::NoModifier, Qt::SizeBDiagCursor},
      {QPoint(f.left() + 2, f.top() + 2), Qt::NoModifier, Qt::SizeFDiagCursor},
      {QPoint(f.right() + 3, k.y()), Qt::NoModifier, Qt::SizeVerCursor}, // tangential
      {QPoint(k.x(), f.top() - 3), Qt::NoModifier, Qt::SizeHorCursor},
      {QPoint(k.x() + 5, k.y()), Qt::ControlModifier, Qt::SizeVerCursor},  // a flag: turn zone
      {QPoint(client->width() - 20, 10), Qt::NoModifier, Qt::ArrowCursor}, // outside the area
  };
  for (const Row &r : rows) {
    Move(*dlg, r.pos, Qt::NoButton, r.mods);
    EXPECT_EQ(client->cursor().shape(), r.shape) << r.pos.x() << "," << r.pos.y();
  }
}

TEST_F(Editing, PointerDragsReachTheFrame) {
  auto dlg = OpenWithPhotos(1);
  const framing::CropFrame &frame = dlg->cropFrame();
  for (int i = 0; i < 4; ++i)
    Keypad(*dlg, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_NEAR(frame.layout.zoom, std::pow(1.03, 4), 1e-4);
  const QPoint k = Centre(*dlg);
  const QRect f = Frame(*dlg);

  // A move that starts in the ellipse keeps moving when the pointer leaves the frame.
  Move(*dlg, k);
  Press(*dlg, k);
  Move(*dlg, k + QPoint(4, 0), Qt::LeftButton);
  EXPECT_EQ(frame.layout.panX, 4.0f);
  Move(*dlg, QPoint(f.right() + 10, k.y()), Qt::LeftButton);
  EXPECT_GT(frame.layout.panX, 4.0f);
  const float panLimit = frame.layout.panX;
  Move(*dlg, QPoint(f.right() + 30, k.y()), Qt::LeftButton); // at the limit: the image stops
  EXPECT_EQ(frame.layout.panX, panLimit);
  EXPECT_TRUE(frame.FrameFits(frame.layout));
  Release(*dlg, QPoint(f.right() + 30, k.y()));
}

// ---- Save/Next -------------------------------------------------------------------------

// Files whose names are not UTF-8 are listed, shown with replacement characters, opened and
// saved under their own bytes.
TEST_F(Editing, NamesThatAreNotUtf8AreEditedAndSavedUnderTheirBytes) {
  const std::vector<uint8_t> jpeg = testing::EncodeJpeg(320, 240);
  std::set<std::string> names = {"plain.jpg"};
  testing::WriteFileNamedByBytes(photos_.path(), "plain.jpg", jpeg);
  for (const std::string &name : testing::NonUtf8JpegNames()) {
    testing::WriteFileNamedByBytes(photos_.path(), name, jpeg);
    names.insert(name);
  }
  auto dlg = Open();
  dlg->OpenFolder(testing::NativePath(photos_.path()), "photos");
  const MainControls &c = dlg->controls();
  ASSERT_EQ(c.strip->count(), 4);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(dlg->currentIndex(), i);
    ASSERT_TRUE(dlg->session().hasImage());
    const QString shown = c.strip->itemName(i);
    EXPECT_EQ(shown.contains(QChar::ReplacementCharacter), shown != "plain.jpg");
    EXPECT_TRUE(dlg->infoLines()[i].startsWith(shown + ";  320x240 pix;  "));
    Key(*dlg, Qt::Key_Return);
    EXPECT_EQ(c.activityLine->text(), QString::fromUtf16(u"保存") + shown);
    WaitForExport(*dlg);
  }
  std::set<std::string> written;
  for (const auto &e : std::filesystem::directory_iterator(photos_.path() / "quorvix")) {
    written.insert(e.path().filename().native());
    EXPECT_EQ(imaging::DecodeJpegFile(e.path()).status, imaging::DecodeStatus::Ok)
        << e.path().filename().native();
  }
  EXPECT_EQ(written, names);
}

TEST_F(Editing, SaveNextWritesWhatTheFrameShowsAndMovesOn) {
  testing::JpegOptions opt;
  opt.markers.push_back({0xE1, testing::MakeExifPayload(testing::EncodeJpeg(16, 12))});
  opt.dpi = 240;
  testing::WriteJpeg(photos_ / "a.jpg", 320, 240, opt);
  opt.markers.clear();
  testing::WriteJpeg(photos_ / "b.jpg", 200, 150, opt);
  auto dlg = Open();
  dlg->OpenFolder(testing::NativePath(photos_.path()), "photos");
  const MainControls &c = dlg->controls();
  const int first = dlg->currentIndex();
  const QString name = c.strip->itemName(first);
  c.colorBars[0]->setValue(10);

  Key(*dlg, Qt::Key_Return);
  EXPECT_TRUE(dlg->exportRunning());
  EXPECT_TRUE(c.strip->savedMark(first));
  EXPECT_EQ(dlg->currentIndex(), first + 1); // the next image at once
  EXPECT_EQ(c.activityLine->text(), QString::fromUtf16(u"保存") + name);
  EXPECT_FALSE(c.saveNext->isEnabled());
  Key(*dlg, Qt::Key_Return); // while it runs: nothing
  EXPECT_EQ(dlg->currentIndex(), first + 1);
  EXPECT_FALSE(c.strip->savedMark(first + 1));
  WaitForExport(*dlg);
  EXPECT_TRUE(c.saveNext->isEnabled());
  EXPECT_TRUE(c.activityLine->text().startsWith(QString::fromUtf16(u"输出文件夹:  ")));

  int files = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(Output("")))
    ++files;
  EXPECT_EQ(files, 1);
  const std::filesystem::path out = Output(name.toStdString());
  imaging::DecodeResult written = imaging::DecodeJpegFile(out);
  imaging::DecodeResult source = imaging::DecodeJpegFile(photos_ / name.toStdString());
  ASSERT_EQ(written.status, imaging::DecodeStatus::Ok);
  ASSERT_EQ(written.image.width(), source.image.width());
  ASSERT_EQ(written.image.height(), source.image.height());
  EXPECT_FLOAT_EQ(written.dpiX, 240.0f);
  // Pixel for pixel through the brightness-10 tables, within the encoder's rounding.
  const color::ToneTables t = color::ComputeToneTables(Color(10, 0, 0, 0, 0));
  int worst = 0;
  double total = 0;
  for (int y = 0; y < source.image.height(); ++y)
    for (int x = 0; x < source.image.width(); ++x) {
      const uint32_t s = Rgb(source.image, x, y), w = Rgb(written.image, x, y);
      const int d[3] = {std::abs(Ch(w, 16) - t.lutRed[Ch(s, 16)]),
                        std::abs(Ch(w, 8) - t.lutGreen[Ch(s, 8)]),
                        std::abs(Ch(w, 0) - t.lutBlue[Ch(s, 0)])};
      worst = std::max({worst, d[0], d[1], d[2]});
      total += d[0] + d[1] + d[2];
    }
  EXPECT_LE(worst, 6);
  EXPECT_LT(total / (3.0 * source.image.width() * source.image.height()), 1.0);
  if (name == "a.jpg") {
    const imaging::Metadata meta = imaging::ReadMetadataFile(out);
    const auto software = meta.findExif(305);
    ASSERT_TRUE(software.has_value());
    EXPECT_EQ(software->value, "Quorvix 3.4");
  }
}

TEST_F(Editing, LastImageStaysCurrentWithFramingAndColorReset) {
  auto dlg = OpenWithPhotos(1);
  const MainControls &c = dlg->controls();
  c.policyReset->setChecked(true);
  c.holdRotation->setChecked(false);
  Key(*dlg, Qt::Key_Right, Qt::ControlModifier);
  Keypad(*dlg, Qt::Key_Plus, Qt::ControlModifier);
  c.colorBars[1]->setValue(15);
  c.sizeList->setCurrentIndex(7); // 800x600, kind 1

  Key(*dlg, Qt::Key_Return);
  EXPECT_EQ(dlg->currentIndex(), 0);
  EXPECT_EQ(dlg->cropFrame().layout.rot, QuarterTurn::None);
  EXPECT_EQ(dlg->cropFrame().layout.zoom, 1.0f);
  EXPECT_EQ(dlg->currentColor(), Color(0, 0, 0, 0, 0));
  EXPECT_EQ(c.sizeList->currentIndex(), 7); // the ratio stays
  WaitForExport(*dlg);
  // Turned when saved: the file is 600 x 800.
  imaging::DecodeResult written = imaging::DecodeJpegFile(Output(names_[0]));
  ASSERT_EQ(written.status, imaging::DecodeStatus::Ok);
  EXPECT_EQ(written.image.width(), 600);
  EXPECT_EQ(written.image.height(), 800);
  // Enabled again, and the same name is written again.
  ASSERT_TRUE(c.saveNext->isEnabled());
  Key(*dlg, Qt::Key_Return);
  WaitForExport(*dlg);
  EXPECT_EQ(imaging::DecodeJpegFile(Output(names_[0])).image.width(), 800);
}

TEST_F(Editing, SaveNextRefusesMoreThan20MegapixelsAndReportsAFailedWrite) {
  auto dlg = OpenWithPhotos(2);
  const MainControls &c = dlg->controls();
  c.sizeList->setCurrentIndex(c.sizeList->findText(QStringLiteral("8 x 12\"")));
  c.resolutionList->setCurrentIndex(c.resolutionList->findText(QStringLiteral("600")));
  {
    BoxAnswerer boxes;
    Key(*dlg, Qt::Key_Return);

    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "\nSize of output image exceeds 20 megapixels. Decrease size "
                              "and/or resolution.          \n\n");
    EXPECT_EQ(boxes.icons[0], QMessageBox::Critical);
  }
  EXPECT_FALSE(dlg->exportRunning());
  EXPECT_EQ(dlg->currentIndex(), 0);
  EXPECT_FALSE(c.strip->savedMark(0));

  // The output folder refuses the file (as a read-only one would; permission bits do not stop
  // root): the write fails after the image has been left, and its mark is taken back.
  c.sizeList->setCurrentIndex(0);
  c.resolutionList->setCurrentIndex(0);
  BoxAnswerer boxes;
  imaging::FailOpenForTesting(EACCES);
  Key(*dlg, Qt::Key_Return);
  EXPECT_EQ(dlg->currentIndex(), 1);
  EXPECT_TRUE(boxes.texts.empty());
  WaitForExport(*dlg);
  imaging::FailOpenForTesting(0);
  EXPECT_FALSE(std::filesystem::exists(Output(names_[0])));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "\nSaving failed. Follow to output folder and make sure that "
                            "writing is possible.          \n\nimg_0.jpg: permission denied.\n");
  EXPECT_EQ(boxes.icons[0], QMessageBox::Critical);
  EXPECT_FALSE(c.strip->savedMark(0));
  EXPECT_TRUE(c.saveNext->isEnabled());
}

TEST_F(Editing, SaveNextRefusesAnOutputFolderThatIsTheInputFolder) {
  {
    settings::SettingsStore store(settingsFile_);
    store.WriteProfileInt(settings::SettingsSection(), "outradio", 1);
    store.WriteProfileString(settings::SettingsSection(), "outspec",
                             testing::NativePath(photos_.path()));
    store.Sync();
  }
  auto dlg = OpenWithPhotos(2);
  BoxAnswerer boxes;
  Key(*dlg, Qt::Key_Return);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "\nInput and output folders may not coincide. Choose another output "
                            "folder.          \n\n");
  EXPECT_EQ(boxes.icons[0], QMessageBox::Critical);
  EXPECT_FALSE(dlg->exportRunning());
  EXPECT_EQ(dlg->currentIndex(), 0);
  EXPECT_FALSE(dlg->controls().strip->savedMark(0));
}

// The box names the folder and the reason, and Save/Next stays where it was: the same image,
// no mark, the button enabled, nothing written. Root creates folders anywhere, so the
// read-only disk comes from an injected creation.
TEST_F(Editing, SaveNextSaysWhyTheOutputFolderCannotBeMade) {
  struct Case {
    const char *what;
    bool fileInTheWay;
    std::errc injected; // {}: the real creation
    const char *reason;
  } cases[] = {
      {"a file holds its name", true, {}, "a file of that name is in the way"},
      {"a read-only disk", false, std::errc::read_only_file_system, "the disk is read-only"},
  };
  for (const Case &c : cases) {
    testing::TempDir dir;
    testing::WritePhotos(dir, 2);
    if (c.fileInTheWay)
      testing::WriteFile(dir / "quorvix", {1, 2, 3});
    auto dlg = Open();
    dlg->OpenFolder(testing::NativePath(dir.path()), QStringLiteral("photos"));
    if (c.injected != std::errc{})
      dlg->saveNext().SetFolderMakerForTesting(
          [e = c.injected](const std::filesystem::path &) { return std::make_error_code(e); });
    const MainControls &ctl = dlg->controls();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg->stagingBusy(), 20000); // the status line at rest
    dlg->OnTimer();
    BoxAnswerer boxes;
    Key(*dlg, Qt::Key_Return);

    ASSERT_EQ(boxes.texts.size(), 1u) << c.what;
    EXPECT_EQ(boxes.texts[0], "\nCannot create output folder " +
                                  testing::NativePath(dir / "quorvix") + ": " + c.reason +
                                  ". Choose another output folder.          \n\n")
        << c.what;
    EXPECT_EQ(boxes.icons[0], QMessageBox::Critical) << c.what;
    EXPECT_FALSE(dlg->exportRunning()) << c.what;
    EXPECT_EQ(dlg->currentIndex(), 0) << c.what;
    EXPECT_FALSE(ctl.strip->savedMark(0)) << c.what;
    EXPECT_TRUE(ctl.saveNext->isEnabled()) << c.what;
    EXPECT_EQ(ctl.activityLine->text(), QString::fromUtf16(u"输出文件夹:  ") + dlg->outputFolder())
        << c.what;
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.path()))
      ++entries;
    EXPECT_EQ(entries, c.fileInTheWay ? 3 : 2) << c.what; // the photos (and the file) only
  }
}

// Held at its first step, the export still owns status line 2 after the next image's staging
// has ended; the output folder comes back once the file is written.
TEST_F(Editing, StatusLineSaysWhatIsSavedUntilTheFileIsWritten) {
  testing::Gates<workflow::ExportStep> gates; // outlives the window, which joins the worker
  auto dlg = OpenWithPhotos(3);
  dlg->saveNext().SetStepHookForTesting([&gates](workflow::ExportStep s) { gates.Pass(s); });
  const auto openAtExit = gates.OpenAllOnExit();
  const QLabel *status = dlg->controls().activityLine;

  Key(*dlg, Qt::Key_Return);
  gates.WaitForArrival(workflow::ExportStep::Started);
  EXPECT_EQ(dlg->currentIndex(), 1);
  EXPECT_EQ(status->text(), QString::fromUtf16(u"保存img_0.jpg"));
  QTRY_VERIFY_WITH_TIMEOUT(!dlg->stagingBusy(), 20000); // img_2 decoded ahead
  dlg->OnTimer();                                       // and its end noticed
  EXPECT_TRUE(dlg->exportRunning());
  EXPECT_EQ(status->text(), QString::fromUtf16(u"保存img_0.jpg"));

  gates.OpenAll();
  WaitForExport(*dlg);
  EXPECT_TRUE(std::filesystem::exists(Output(names_[0])));
  EXPECT_EQ(status->text(), QString::fromUtf16(u"输出文件夹:  ") + dlg->outputFolder());
}

} // namespace
} // namespace quorvix::ui
