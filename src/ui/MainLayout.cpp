#include "ui/MainLayout.h"

#include "ui/CommandIds.h"
#include "ui/Icons.h"
#include "ui/ThumbStrip.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QSlider>

#include <algorithm>

namespace quorvix::ui {

namespace {

using K = ControlKind;
constexpr bool R = true;  // measured from the right / bottom edge
constexpr bool L = false; // measured from the left / top edge

// clang-format off
constexpr std::array<ControlSpec, kControlCount> kControls = {{
    {0,                    K::Label,      u"大小/AR",    {-127, R, 5, L, 36, L, 12}, true, 12, true},
    {ctl::kSizeList,       K::DropList,   nullptr,       {-88, R, 1, L, 73, L, 21}, true},
    {0,                    K::Label,      u"分辨率",     {-127, R, 28, L, 49, L, 12}, true},
    {ctl::kResolutionList, K::DropList,   nullptr,       {-62, R, 25, L, 48, L, 21}, true, 24, true},
    {ctl::kRotateSource,   K::IconButton, nullptr,       {-97, R, 69, L, 51, L, 20}, true},
    {ctl::kRotateCw,       K::IconButton, nullptr,       {-36, R, 69, L, 20, L, 50}, true},
    {ctl::kRotateCcw,      K::IconButton, nullptr,       {-127, R, 69, L, 20, L, 50}, true},
    {ctl::kRotate180,      K::IconButton, nullptr,       {-97, R, 99, L, 51, L, 20}, true},
    {ctl::kHoldRotation,   K::CheckBox,   u"保持旋转",   {-126, R, 130, L, 80, L, 13}, true},
    {0,                    K::IconLabel,  nullptr,       {-16, R, -386, R, 7, L, 8}, false},
    {0,                    K::IconLabel,  nullptr,       {-16, R, -353, R, 7, L, 8}, false},
    {0,                    K::IconLabel,  nullptr,       {-16, R, -320, R, 7, L, 8}, false},
    {0,                    K::IconLabel,  nullptr,       {-16, R, -287, R, 7, L, 8}, false},
    {0,                    K::IconLabel,  nullptr,       {-16, R, -254, R, 7, L, 8}, false},
    {ctl::kBrightness,     K::TrackBar,   nullptr,       {-135, R, -387, R, 127, L, 30}, true},
    {ctl::kContrast,       K::TrackBar,   nullptr,       {-135, R, -354, R, 127, L, 30}, true},
    {ctl::kRed,            K::TrackBar,   nullptr,       {-135, R, -321, R, 127, L, 30}, true},
    {ctl::kGreen,          K::TrackBar,   nullptr,       {-135, R, -288, R, 127, L, 30}, true},
    {ctl::kBlue,           K::TrackBar,   nullptr,       {-135, R, -255, R, 127, L, 30}, true},
    {ctl::kMonochrome,     K::CheckBox,   u"单色",       {-126, R, -214, R, 80, L, 13}, true},
    {ctl::kToggleCorrection, K::PushButton, u"一致切换", {-127, R, -188, R, 111, L, 25}, true},
    {ctl::kPolicyReset,    K::RadioFirst, u"重置",       {-127, R, -150, R, 35, L, 12}, true, 6},
    {ctl::kPolicyHold,     K::Radio,      u"保持",       {-85, R, -150, R, 35, L, 12}, true, 7},
    {ctl::kPolicyStore,    K::RadioPush,  u"保存",       {-41, R, -153, R, 25, L, 19}, true},
    {ctl::kNext,           K::PushButton, u"下一个",     {-127, R, -111, R, 111, L, 25}, true},
    {ctl::kSaveNext,       K::PushButton, u"保存/下一步", {-127, R, -76, R, 111, L, 40}, true},
    {ctl::kStrip,          K::Strip,      nullptr,       {3, L, -163, R, -149, R, 141}, false},
    {0,                    K::StatusLine, nullptr,       {5, L, -183, R, -150, R, 15}, false},
    {0,                    K::StatusLine, nullptr,       {5, L, -16, R, -150, R, 15}, false},
    {0,                    K::SizeGrip,   nullptr,       {-12, R, -12, R, 12, L, 12}, false},
}};
// clang-format on

QString Caption(const ControlSpec &row) {
  return row.caption ? QString::fromUtf16(row.caption) : QString();
}

QAbstractButton *MakeButton(QWidget *client, const ControlSpec &row) {
  switch (row.kind) {
  case K::CheckBox:
    return new QCheckBox(Caption(row), client);
  case K::RadioFirst:
  case K::Radio:
    return new QRadioButton(Caption(row), client);
  default: {
    auto *button = new QPushButton(Caption(row), client);
    button->setAutoDefault(false); // Enter belongs to the key table, never to a button
    button->setDefault(false);
    return button;
  }
  }
}

} // namespace

QRect ControlGeometry::Resolve(int clientWidth, int clientHeight) const {
  return QRect((xFromRight ? clientWidth : 0) + x, (yFromBottom ? clientHeight : 0) + y,
               (wFromRight ? clientWidth : 0) + w, h);
}

std::span<const ControlSpec, kControlCount> ControlTable() {
  return kControls;
}

QRect PreviewArea(int clientWidth, int clientHeight) {
  return QRect(3, 3, clientWidth - 149, clientHeight - 191);
}

std::array<SunkenFrame, 4> ClientFrames(int a, int b) {
  auto corners = [](int l, int t, int r, int bt) {
    return QRect(QPoint(l, t), QPoint(r - 1, bt - 1));
  };
  return {{
      {corners(1, b - 184, a - 144, b - 167), false, false},
      {corners(a - 142, b - 21, a + 5, b - 20), false, true},
      {corners(1, b - 165, a - 144, b - 20), true, false},
      {corners(1, 1, a - 144, b - 186), true, false},
  }};
}

QRect HistogramFrame(int a, int b) {
  if (b <= 684)
    return {};
  const int c = (b - 685) / 2;
  return QRect(QPoint(a - 127, c + 166), QPoint(a - 16 - 1, c + 277 - 1));
}

QRect FitCaption(const ControlSpec &row, const QRect &tableRect, int hintWidth) {
  const int extra = std::clamp(hintWidth - tableRect.width(), 0, row.room);
  QRect r = tableRect;
  if (row.growLeft)
    r.setLeft(r.left() - extra);
  else
    r.setWidth(r.width() + extra);
  return r;
}

QWidget *MainControls::ById(int id) const {
  for (int i = 0; i < kControlCount; ++i)
    if (kControls[i].id == id)
      return all[i];
  return nullptr;
}

MainControls CreateMainControls(QWidget *client) {
  MainControls c;
  auto *policy = new QButtonGroup(client);
  policy->setExclusive(true);
  int rotation = 0, icon = 0, bar = 0, status = 0;
  const QRect clientRect = client->rect();
  for (int i = 0; i < kControlCount; ++i) {
    const ControlSpec &row = kControls[i];
    QWidget *w = nullptr;
    switch (row.kind) {
    case K::Label: {
      auto *label = new QLabel(Caption(row), client);
      if (!c.sizeLabel) {
        // In the fallback font the slash runs into the CJK stroke before it; a pixel apart
        // reads as "大小/AR".
        QFont spaced = client->font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        label->setFont(spaced);
      }
      (c.sizeLabel ? c.resolutionLabel : c.sizeLabel) = label;
      w = label;
      break;
    }
    case K::DropList: {
      auto *list = new QComboBox(client);
      (c.sizeList ? c.resolutionList : c.sizeList) = list;
      w = list;
      break;
    }
    case K::IconButton: {
      auto *button = static_cast<QPushButton *>(MakeButton(client, row));
      c.rotate[rotation++] = button;
      w = button;
      break;
    }
    case K::CheckBox: {
      auto *box = static_cast<QCheckBox *>(MakeButton(client, row));
      (row.id == ctl::kHoldRotation ? c.holdRotation : c.monochrome) = box;
      w = box;
      break;
    }
    case K::IconLabel: {
      // Each marker lies inside its track bar's rectangle and is created before it, so it sits
      // under the bar: the toolkit paints both, in that order, whenever either is redrawn.
      auto *label = new QLabel(client);
      label->setAlignment(Qt::AlignCenter);
      label->setPixmap(ColorMarker(icon));
      c.colorIcons[icon++] = label;
      w = label;
      break;
    }
    case K::TrackBar: {
      auto *slider = new QSlider(Qt::Horizontal, client);
      slider->setRange(-50, 50);
      slider->setValue(0);
      slider->setTickPosition(QSlider::TicksBelow);
      slider->setTickInterval(25);
      slider->setPageStep(5);
      slider->setSingleStep(1);
      c.colorBars[bar++] = slider;
      w = slider;
      break;
    }
    case K::PushButton: {
      auto *button = static_cast<QPushButton *>(MakeButton(client, row));
      if (row.id == ctl::kToggleCorrection)
        c.toggleCorrection = button;
      else if (row.id == ctl::kNext)
        c.next = button;
      else
        c.saveNext = button;
      w = button;
      break;
    }
    case K::RadioFirst:
    case K::Radio: {
      auto *radio = static_cast<QRadioButton *>(MakeButton(client, row));
      // The two radios sit close together: keep the caption near its indicator.
      radio->setStyleSheet(QStringLiteral("QRadioButton { spacing: 2px; }"));
      policy->addButton(radio, row.id);
      (row.kind == K::RadioFirst ? c.policyReset : c.policyHold) = radio;
      w = radio;
      break;
    }
    case K::RadioPush: {
      auto *button = static_cast<QPushButton *>(MakeButton(client, row));
      button->setCheckable(true);
      policy->addButton(button, row.id);
      c.policyStore = button;
      w = button;
      break;
    }
    case K::Strip:
      c.strip = new ThumbStrip(client);
      w = c.strip;
      break;
    case K::StatusLine: {
      auto *label = new QLabel(client);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      (status++ == 0 ? c.status1 : c.status2) = label;
      w = label;
      break;
    }
    case K::SizeGrip:
      c.sizeGrip = new QSizeGrip(client);
      w = c.sizeGrip;
      break;
    }
    if (row.id)
      w->setProperty("controlId", row.id);
    w->setEnabled(!row.createdDisabled);
    c.all[i] = w;
  }
  LayoutMainControls(c, clientRect.width(), clientRect.height());
  return c;
}

void LayoutMainControls(const MainControls &controls, int clientWidth, int clientHeight) {
  for (int i = 0; i < kControlCount; ++i) {
    const ControlSpec &row = kControls[i];
    QWidget *w = controls.all[i];
    const QRect r = row.geometry.Resolve(clientWidth, clientHeight);
    w->setGeometry(row.room ? FitCaption(row, r, w->sizeHint().width()) : r);
  }
}

} // namespace quorvix::ui
