#pragma once
// The main window's control table: creation (= tab) order, captions, geometry in client
// coordinates of the area under the menu bar, and the frames painted around the panes.
// The geometry functions are pure; CreateMainControls builds the widgets. UI thread only.

#include <QRect>
#include <QString>

#include <array>
#include <span>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSizeGrip;
class QSlider;
class QWidget;

namespace quorvix::ui {

class ThumbnailStrip;

enum class ControlKind {
  Label,
  DropList,
  IconButton,
  CheckBox,
  IconLabel,
  TrackBar,
  PushButton,
  RadioFirst,
  Radio,
  RadioPush,
  Strip,
  StatusLine,
  SizeGrip,
};

// x = (fromRight ? R : 0) + x, likewise y with B and w with R; h is fixed.
struct ControlGeometry {
  int x;
  bool xFromRight;
  int y;
  bool yFromBottom;
  int w;
  bool wFromRight;
  int h;
  QRect Resolve(int clientWidth, int clientHeight) const;
};

struct ControlSpec {
  int id; // ctl::..., 0 for controls without a number
  ControlKind kind;
  const char *caption; // UTF-8, translated in the context "MainLayout"
  ControlGeometry geometry;
  bool createdDisabled;
  // Free pixels beside the control into which it may widen when its caption or its entries
  // need more than the table's width (the CJK fallback font runs wider than the font the
  // table was measured with): first to the right, then to the left.
  int roomLeft = 0;
  int roomRight = 0;
};

// The control's rectangle for a caption that needs `hintWidth`: the table's rectangle,
// widened to the right by at most `roomRight`, then to the left by at most `roomLeft`.
QRect FitCaption(const ControlSpec &row, const QRect &tableRect, int hintWidth);

inline constexpr int kControlCount = 30;
std::span<const ControlSpec, kControlCount> ControlTable();

// (3, 3, R - 149, B - 191).
QRect PreviewArea(int clientWidth, int clientHeight);

// One sunken frame of the client area. Rectangles are (left, top)-(right, bottom) with the
// right and bottom edge exclusive.
struct SunkenFrame {
  QRect rect;
  bool edge;       // outer and inner border; otherwise the outer border only
  bool bottomOnly; // only the bottom side
};
// Frames 1-4 in painting order.
std::array<SunkenFrame, 4> ClientFrames(int clientWidth, int clientHeight);
// The histogram panel's border; empty when the client is 684 pixels high or less.
QRect HistogramFrame(int clientWidth, int clientHeight);

// The widgets, created in table order.
struct MainControls {
  std::array<QWidget *, kControlCount> all{};
  QLabel *sizeLabel = nullptr;
  QComboBox *sizeList = nullptr;
  QLabel *resolutionLabel = nullptr;
  QComboBox *resolutionList = nullptr;
  std::array<QPushButton *, 4> rotate{}; // in the order of framing::kQuarterTurns
  QCheckBox *holdRotation = nullptr;
  std::array<QLabel *, 5> colorIcons{};
  std::array<QSlider *, 5> colorBars{}; // brightness, contrast, red, green, blue
  QCheckBox *monochrome = nullptr;
  QPushButton *toggleCorrection = nullptr;
  QRadioButton *policyReset = nullptr;
  QRadioButton *policyHold = nullptr;
  QPushButton *policyStore = nullptr; // a radio drawn as a push button
  QPushButton *next = nullptr;
  QPushButton *saveNext = nullptr;
  ThumbnailStrip *strip = nullptr;
  // Status line 1: the current image's information line.
  QLabel *infoLine = nullptr;
  // Status line 2: the file being decoded or saved, otherwise the output folder.
  QLabel *activityLine = nullptr;
  QSizeGrip *sizeGrip = nullptr;

  QWidget *byId(int id) const;
};

// Builds every control as a child of `client`, in table order, with its caption and the
// geometry for the client's current size; the radio buttons share one exclusive group.
MainControls CreateMainControls(QWidget *client);
// Moves every control to its geometry for a client of R x B.
void LayoutMainControls(const MainControls &controls, int clientWidth, int clientHeight);

} // namespace quorvix::ui
