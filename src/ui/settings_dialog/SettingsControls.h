#pragma once
// Object names of the settings dialog's controls. Each page numbers its controls on its own
// and the numbers repeat across pages (1005, 1006, 1007 and 1014 stand for two controls each),
// so a page's names put the page before the number: every name is unique in the whole dialog
// and a search from the dialog finds the one control meant.

namespace quorvix::ui::settings_controls {

// The dialog's own.
inline constexpr char kOk[] = "1";
inline constexpr char kCancel[] = "2";
inline constexpr char kTabs[] = "1014";

namespace folders {
inline constexpr char kInputLast[] = "folders/1008";       // the folder chosen last
inline constexpr char kInputSpecific[] = "folders/1009";   // a specific folder
inline constexpr char kInputFolder[] = "folders/1001";     // its path
inline constexpr char kInputBrowse[] = "folders/1006";     // browse for it
inline constexpr char kOutputRelative[] = "folders/1010";  // a folder inside the input folder
inline constexpr char kOutputSubfolder[] = "folders/1002"; // its name
inline constexpr char kOutputSpecific[] = "folders/1011";  // a specific folder
inline constexpr char kOutputFolder[] = "folders/1005";    // its path
inline constexpr char kOutputBrowse[] = "folders/1007";    // browse for it
} // namespace folders

namespace presets {
inline constexpr char kSizeWidth[] = "presets/1028";
inline constexpr char kSizeHeight[] = "presets/1029";
inline constexpr char kSizeName[] = "presets/1027";
inline constexpr char kSizeUnit[] = "presets/1024";
inline constexpr char kSizeList[] = "presets/1025";
inline constexpr char kSizeAdd[] = "presets/1006";
inline constexpr char kSizeModify[] = "presets/1020";
inline constexpr char kSizeDelete[] = "presets/1021";
inline constexpr char kSizeUp[] = "presets/1014";
inline constexpr char kSizeDown[] = "presets/1022";
inline constexpr char kResolutionValue[] = "presets/1015";
inline constexpr char kResolutionList[] = "presets/1016";
inline constexpr char kResolutionAdd[] = "presets/1005";
inline constexpr char kResolutionModify[] = "presets/1017";
inline constexpr char kResolutionDelete[] = "presets/1018";
inline constexpr char kResolutionUp[] = "presets/1013";
inline constexpr char kResolutionDown[] = "presets/1019";
} // namespace presets

namespace options {
inline constexpr char kShowHistogram[] = "options/1007";
inline constexpr char kShowTooltips[] = "options/1012";
inline constexpr char kConvertToSrgb[] = "options/convertToSrgb";
inline constexpr char kLanguage[] = "options/language";
} // namespace options

} // namespace quorvix::ui::settings_controls
