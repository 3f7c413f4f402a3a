#pragma once
// Numbers of the main window's commands and controls. Menu actions, accelerators and buttons
// all end in MainWindow::OnCommand with one of these. A command is named for what it does;
// a "...Key" command is the key's twin of a menu command, with its own number.

namespace quorvix::ui::cmd {

// Menu, key and button commands.
inline constexpr int kToggleCorrection = 32773; // Esc, Numpad decimal point, button "一致切换"
inline constexpr int kChooseFolder = 32775;     // menu "文件夹"
inline constexpr int kExit = 32776;             // menu "退出"
inline constexpr int kAbout = 32777;            // menu "关于"
inline constexpr int kHelpContents = 32778;     // menu "目录"
inline constexpr int kSaveNext = 32779;         // Enter, button "保存/下一步"
inline constexpr int kChooseFolderKey = 32781;  // Ctrl+F
inline constexpr int kExitKey = 32783;          // Ctrl+X

// One step of a colour control (keypad digits).
inline constexpr int kContrastDown = 32784;   // Numpad 0
inline constexpr int kContrastUp = 32785;     // Numpad 2
inline constexpr int kBrightnessDown = 32786; // Numpad 1
inline constexpr int kBrightnessUp = 32787;   // Numpad 3
inline constexpr int kRedDown = 32788;        // Numpad 4
inline constexpr int kRedUp = 32789;          // Numpad 7
inline constexpr int kGreenDown = 32790;      // Numpad 5
inline constexpr int kGreenUp = 32791;        // Numpad 8
inline constexpr int kBlueDown = 32792;       // Numpad 6
inline constexpr int kBlueUp = 32793;         // Numpad 9

inline constexpr int kHelpContentsKey = 32795; // F1
inline constexpr int kNextImage = 32796;       // Space, button "下一个"

// Quarter turns (keys and the four buttons).
inline constexpr int kRotateSource = 32807; // Ctrl+Up
inline constexpr int kRotateCw = 32808;     // Ctrl+Right
inline constexpr int kRotateCcw = 32809;    // Ctrl+Left
inline constexpr int kRotate180 = 32812;    // Ctrl+Down

// The image under the crop frame: moved 10 pixels, turned 1 degree, scaled by 3 %.
inline constexpr int kFineTurnCcw = 32813; // Ctrl+Numpad 7
inline constexpr int kFineTurnCw = 32814;  // Ctrl+Numpad 9
inline constexpr int kZoomOut = 32815;     // Ctrl+Numpad minus
inline constexpr int kZoomIn = 32816;      // Ctrl+Numpad plus
inline constexpr int kMoveLeft = 32817;    // Ctrl+Numpad 4
inline constexpr int kMoveRight = 32818;   // Ctrl+Numpad 6
inline constexpr int kMoveDown = 32819;    // Ctrl+Numpad 2
inline constexpr int kMoveUp = 32820;      // Ctrl+Numpad 8

inline constexpr int kUndoExplanation = 32835; // Ctrl+Z
inline constexpr int kRedEyeHelp = 32838;      // menu "如何去取红眼"
inline constexpr int kSettings = 32839;        // menu "调整"
inline constexpr int kSettingsKey = 32840;     // Ctrl+T

// Size/aspect-ratio preset by position: digit 0 and 1 to 9.
inline constexpr int kPreset0 = 32842;
inline constexpr int kPreset1 = 32843;
inline constexpr int kPreset2 = 32844;
inline constexpr int kPreset3 = 32845;
inline constexpr int kPreset4 = 32846;
inline constexpr int kPreset5 = 32847;
inline constexpr int kPreset6 = 32848;
inline constexpr int kPreset7 = 32850;
inline constexpr int kPreset8 = 32851;
inline constexpr int kPreset9 = 32852;

} // namespace quorvix::ui::cmd

namespace quorvix::ui::ctl {

inline constexpr int kStrip = 33330;
inline constexpr int kToggleCorrection = 33331; // "一致切换"
inline constexpr int kSaveNext = 33332;         // "保存/下一步"
inline constexpr int kPolicyReset = 33333;      // "重置"
inline constexpr int kPolicyHold = 33334;       // "保持"
inline constexpr int kPolicyStore = 33335;      // "保存"
inline constexpr int kNext = 33336;             // "下一个"
inline constexpr int kBrightness = 33337;
inline constexpr int kContrast = 33338;
inline constexpr int kRed = 33339;
inline constexpr int kGreen = 33340;
inline constexpr int kBlue = 33341;
inline constexpr int kSizeList = 33342;
inline constexpr int kRotateSource = 33343;
inline constexpr int kRotateCw = 33344;
inline constexpr int kRotateCcw = 33345;
inline constexpr int kRotate180 = 33346;
inline constexpr int kResolutionList = 33347;
inline constexpr int kHoldRotation = 33348; // "保持旋转"
inline constexpr int kMonochrome = 33349;   // "单色"

// Result of the preparation dialog when every file has been handled: apart from
// QDialog::Accepted and Rejected and from every control's number.
inline constexpr int kPreparationComplete = 3;

} // namespace quorvix::ui::ctl
