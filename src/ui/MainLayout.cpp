#include "ui/MainLayout.h"

#include "ui/CommandIds.h"
#include "ui/Icons.h"
#include "ui/ThumbnailStrip.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace quorvix::ui {

namespace {

using K = ControlKind;
constexpr bool R = true;  // measured from the right / bottom edge
constexpr bool L = false; // measured from the left / top edge

// clang-format off
constexpr std::array<ControlSpec, kControlCount> kControls = {{
    {0,                    K::Label,      QT_TRANSLATE_NOOP("MainLayout", "大小/AR"),    {-127, R, 5, L, 36, L, 12}, true, 15},
    {ctl::kSizeList,       K::DropList,   nullptr,       {-88, R, 1, L, 73, L, 21}, true, 10, 8},
    {0,                    K::Label,      QT_TRANSLATE_NOOP("MainLayout", "分辨率"),     {-127, R, 28, L, 49, L, 12}, true},
    {ctl::kResolutionList, K::DropList,   nullptr,       {-62, R, 25, L, 48, L, 21}, true, 24},
    {ctl::kRotateSource,   K::IconButton, nullptr,       {-97, R, 69, L, 51, L, 20}, true},
    {ctl::kRotateCw,       K::IconButton, nullptr,       {-36, R, 69, L, 20, L, 50}, true},
    {ctl::kRotateCcw,      K::IconButton, nullptr,       {-127, R, 69, L, 20, L, 50}, true},
    {ctl::kRotate180,      K::IconButton, nullptr,       {-97, R, 99, L, 51, L, 20}, true},
    {ctl::kHoldRotation,   K::CheckBox,   QT_TRANSLATE_NOOP("MainLayout", "保持旋转"),   {-126, R, 130, L, 80, L, 13}, true},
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
    {ctl::kMonochrome,     K::CheckBox,   QT_TRANSLATE_NOOP("MainLayout", "单色"),       {-126, R, -214, R, 80, L, 13}, true},
    {ctl::kToggleCorrection, K::PushButton, QT_TRANSLATE_NOOP("MainLayout", "一致切换"), {-127, R, -188, R, 111, L, 25}, true},
    {ctl::kPolicyReset,    K::RadioFirst, QT_TRANSLATE_NOOP("MainLayout", "重置"),       {-127, R, -150, R, 35, L, 12}, true, 0, 6},
    {ctl::kPolicyHold,     K::Radio,      QT_TRANSLATE_NOOP("MainLayout", "保持"),       {-85, R, -150, R, 35, L, 12}, true, 0, 7},
    {ctl::kPolicyStore,    K::RadioPush,  QT_TRANSLATE_NOOP("MainLayout", "保存"),       {-41, R, -153, R, 25, L, 19}, true, 0, 8},
    {ctl::kNext,           K::PushButton, QT_TRANSLATE_NOOP("MainLayout", "下一个"),     {-127, R, -111, R, 111, L, 25}, true},
    {ctl::kSaveNext,       K::PushButton, QT_TRANSLATE_NOOP("MainLayout", "保存/下一步"), {-127, R, -76, R, 111, L, 40}, true},
    {ctl::kStrip,          K::Strip,      nullptr,       {3, L, -163, R, -149, R, 141}, false},
    {0,                    K::StatusLine, nullptr,       {5, L, -183, R, -150, R, 15}, false},
    {0,                    K::StatusLine, nullptr,       {5, L, -16, R, -150, R, 15}, false},
    {0,                    K::SizeGrip,   nullptr,       {-12, R, -12, R, 12, L, 12}, false},
}};
// clang-format on

QString Caption(const ControlSpec &row) {
  return row.caption ? QCoreApplication::translate("MainLayout", row.caption) : QString();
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

// In the fallback font the slash of "大小/AR" runs into the right stroke of the CJK glyph
// before it and its top into the "A" after it, reading almost as "大小VAR": a fixed gap on each
// side of the slash sets it apart without spacing every letter, which the size list leaves no
// room for.
class SlashSpacedLabel : public QLabel {
public:
  using QLabel::QLabel;
  QSize sizeHint() const override {
    const int gaps = Slash() > 0 ? 2 * kGap : 0;
    return {fontMetrics().horizontalAdvance(text()) + gaps, QLabel::sizeHint().height()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override {
    const qsizetype slash = Slash();
    if (slash <= 0) {
      QLabel::paintEvent(event);
      return;
    }
    const QString caption = text();
    QPainter p(this);
    QRect r = contentsRect();
    for (const QString &part :
         {caption.left(slash), caption.mid(slash, 1), caption.mid(slash + 1)}) {
      style()->drawItemText(&p, r, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), part,
                            foregroundRole());
      r.setLeft(r.left() + fontMetrics().horizontalAdvance(part) + kGap);
    }
  }

private:
  // The slash between two parts of the caption, or -1.
  qsizetype Slash() const {
    const qsizetype slash = text().indexOf(u'/');
    return slash < text().size() - 1 ? slash : -1;
  }

  static constexpr int kGap = 2;
};

// Pixels between the size list's caption and the list.
constexpr int kSizeCaptionGap = 2;

// The width a drop-down list needs to show its longest entry whole in its field: the field
// draws its text one pixel in from each side.
int ListWidthForEntries(const QComboBox &list) {
  QStyleOptionComboBox opt;
  opt.initFrom(&list);
  opt.rect = QRect(0, 0, 200, list.height());
  opt.editable = list.isEditable();
  opt.frame = list.hasFrame();
  const QRect field =
      list.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &list);
  int longest = 0;
  for (int i = 0; i < list.count(); ++i)
    longest = std::max(longest, list.fontMetrics().horizontalAdvance(list.itemText(i)));
  return longest + 2 + (opt.rect.width() - field.width());
}

// The width a push button needs for its caption with the style's margin and frame around it
// (styles may ask for much more, e.g. 80 pixels for any caption, which the pane cannot give).
int ButtonWidthForCaption(const QPushButton &button) {
  const QStyle *style = button.style();
  return button.fontMetrics().horizontalAdvance(button.text()) +
         style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
         2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
}

int NeededWidth(const QWidget &w) {
  if (const auto *list = qobject_cast<const QComboBox *>(&w))
    return ListWidthForEntries(*list);
  const auto *button = qobject_cast<const QPushButton *>(&w);
  if (button && !button->text().isEmpty())
    return ButtonWidthForCaption(*button);
  return w.sizeHint().width();
}

// A check box as high as its style's indicator at least, grown evenly up and down so its
// indicator and caption stay centred where the table puts them (the table's 13 pixels are one
// short of some styles' indicator, whose bottom edge was then cut off).
QRect FitIndicator(const QCheckBox &box, QRect r) {
  const int extra =
      box.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &box) - r.height();
  if (extra > 0)
    r.adjust(0, -(extra / 2), 0, extra - extra / 2);
  return r;
}

// Pixels kept free at the pane's right edge: the colour bars' and the Store button's room end
// there.
constexpr int kPaneRightMargin = 8;

// A caption alone on its line (a check box, the resolution caption) grows to the right as far as
// a longer word needs, up to `limit`: the table's widths are those of the Chinese words.
QRect WidenRight(QRect r, int needed, int limit) {
  r.setWidth(std::max(r.width(), std::min(needed, limit - r.x())));
  return r;
}

// The colour policy's line: Reset and Hold side by side, Store after them. Where a language's
// words are longer than the table's room, the radios take the widths they need and Store moves
// to the line below at the pane's right edge, above Next.
constexpr int kPolicyGap = 2;
constexpr int kStoreSecondLineY = -134;

void FitPolicyLine(const MainControls &c, int clientWidth, int clientHeight) {
  const int reset = c.policyReset->sizeHint().width();
  const int hold = c.policyHold->sizeHint().width();
  const int store = ButtonWidthForCaption(*c.policyStore);
  if (reset <= c.policyReset->width() && hold <= c.policyHold->width() &&
      store <= c.policyStore->width())
    return;
  const int left = kControls[0].geometry.Resolve(clientWidth, clientHeight).x();
  const int right = clientWidth - kPaneRightMargin;
  // Beyond the pane the two share it in proportion; CaptionsShrinkToFit does the rest.
  const int room = right - left - kPolicyGap;
  const int resetWidth = reset + hold <= room ? reset : room * reset / (reset + hold);
  const int holdWidth = reset + hold <= room ? hold : room - resetWidth;
  const QRect radios = c.policyReset->geometry();
  c.policyReset->setGeometry(left, radios.y(), resetWidth, radios.height());
  c.policyHold->setGeometry(left + resetWidth + kPolicyGap, radios.y(), holdWidth, radios.height());
  const int afterHold = c.policyHold->geometry().right() + 1 + kPolicyGap;
  const QRect s = c.policyStore->geometry();
  if (afterHold + store <= right)
    c.policyStore->setGeometry(afterHold, s.y(), store, s.height());
  else
    c.policyStore->setGeometry(std::max(left, right - store), clientHeight + kStoreSecondLineY,
                               std::min(store, right - left), s.height());
}

// The width a captioned control of the pane needs, or 0 for one without a caption.
int CaptionWidth(const MainControls &c, const QWidget &w) {
  if (&w == c.sizeLabel || &w == c.resolutionLabel)
    return w.sizeHint().width();
  const auto *button = qobject_cast<const QAbstractButton *>(&w);
  if (!button || button->text().isEmpty())
    return 0;
  if (const auto *push = qobject_cast<const QPushButton *>(button))
    return ButtonWidthForCaption(*push);
  return button->sizeHint().width();
}

// A caption that needs more than all the room the pane gives it is set in a smaller type, so it
// shows whole; the table's own words never need it.
constexpr char kShrunk[] = "quorvixCaptionShrunk";

void RestoreCaptionFonts(const MainControls &c) {
  for (QWidget *w : c.all)
    if (w->property(kShrunk).toBool()) {
      w->setFont(QFont());
      w->setProperty(kShrunk, false);
    }
}

void ShrinkCaptionsToFit(const MainControls &c) {
  for (QWidget *w : c.all) {
    const int needed = CaptionWidth(c, *w);
    if (needed <= w->width())
      continue;
    QFont font = w->font();
    for (qreal size = font.pointSizeF() - 0.5; size >= 5 && CaptionWidth(c, *w) > w->width();
         size -= 0.5) {
      font.setPointSizeF(size);
      w->setFont(font);
      w->setProperty(kShrunk, true);
    }
  }
}

// The size list's caption sits at its table place, in line with the resolution caption below
// it, where it fits before the list; otherwise only as far left as it must to keep clear of the
// list, which widens to the left for its entries, and no further than its room on the left.
void PlaceSizeCaption(QLabel &label, int listX, int clientWidth, int clientHeight) {
  static_assert(kControls[0].kind == K::Label && kControls[1].id == ctl::kSizeList);
  const ControlSpec &row = kControls[0];
  const QRect table = row.geometry.Resolve(clientWidth, clientHeight);
  const int width = std::max(table.width(), label.sizeHint().width());
  const int x =
      std::max(std::min(table.x(), listX - kSizeCaptionGap - width), table.x() - row.roomLeft);
  label.setGeometry(x, table.y(), std::min(width, listX - kSizeCaptionGap - x), table.height());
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
  const int extra = std::clamp(hintWidth - tableRect.width(), 0, row.roomLeft + row.roomRight);
  const int right = std::min(extra, row.roomRight);
  QRect r = tableRect;
  r.setRight(r.right() + right);
  r.setLeft(r.left() - (extra - right));
  return r;
}

QWidget *MainControls::byId(int id) const {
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
      QLabel *label = c.sizeLabel ? new QLabel(Caption(row), client)
                                  : new SlashSpacedLabel(Caption(row), client);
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
      c.strip = new ThumbnailStrip(client);
      w = c.strip;
      break;
    case K::StatusLine: {
      auto *label = new QLabel(client);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      (status++ == 0 ? c.infoLine : c.activityLine) = label;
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
  RestoreCaptionFonts(controls);
  for (int i = 0; i < kControlCount; ++i) {
    const ControlSpec &row = kControls[i];
    QWidget *w = controls.all[i];
    const QRect r = row.geometry.Resolve(clientWidth, clientHeight);
    const bool fits = row.roomLeft == 0 && row.roomRight == 0;
    if (const auto *box = qobject_cast<const QCheckBox *>(w))
      w->setGeometry(FitIndicator(
          *box, WidenRight(r, box->sizeHint().width(), clientWidth - kPaneRightMargin)));
    else
      w->setGeometry(fits ? r : FitCaption(row, r, NeededWidth(*w)));
    if (w == controls.sizeList)
      PlaceSizeCaption(*controls.sizeLabel, w->x(), clientWidth, clientHeight);
    if (w == controls.resolutionList) {
      // Its caption, placed before it, grows up to it and then to the left as far as the size
      // list's caption may.
      QLabel &label = *controls.resolutionLabel;
      const int needed = label.sizeHint().width();
      QRect r = WidenRight(label.geometry(), needed, w->x() - kSizeCaptionGap);
      r.setLeft(r.left() - std::clamp(needed - r.width(), 0, kControls[0].roomLeft));
      label.setGeometry(r);
    }
  }
  FitPolicyLine(controls, clientWidth, clientHeight);
  ShrinkCaptionsToFit(controls);
}

} // namespace quorvix::ui
