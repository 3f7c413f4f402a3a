#pragma once
// Every key the program keeps in its settings section, with its type and default. The one
// table of keys and the only place their stored names are spelt: loading and saving name a key
// by its Key and look its name and default up here. Read-only; any thread.

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvix::settings {

// All keys live in the section named after the program's version.
QString SettingsSection();

enum class KeyType { Bytes, Int, String };

// One per key, in the order of kSettingsKeys.
enum class Key {
  SizeTable,
  ResolutionTable,
  SizeEntry,
  ResolutionEntry,
  PresetUnit,
  QuarterTurns,
  HoldRotation,
  ColorPolicy,
  InputFolderChoice,
  OutputFolderChoice,
  ShowTooltips,
  ShowHistogram,
  Language,
  WindowWidth,
  WindowHeight,
  LastInputFolder,
  ChosenInputFolder,
  OutputSubfolder,
  ChosenOutputFolder,
  Brightness,
  Contrast,
  Red,
  Green,
  Blue,
  ConvertToSrgb,
};

struct KeyInfo {
  Key id;
  std::string_view key; // the name in the store
  KeyType type;
  int32_t intDefault;           // Int keys
  std::string_view textDefault; // String keys, unless rootDefault
  bool rootDefault;             // String keys whose default is the platform's root folder
};

// Byte blocks have no default value: a missing block means "install the default table".
inline constexpr std::array<KeyInfo, 25> kSettingsKeys{{
    {Key::SizeTable, "sardat", KeyType::Bytes, 0, {}, false},
    {Key::ResolutionTable, "resdat", KeyType::Bytes, 0, {}, false},
    {Key::SizeEntry, "sarsel", KeyType::Int, 0, {}, false},
    {Key::ResolutionEntry, "ressel", KeyType::Int, 0, {}, false},
    {Key::PresetUnit, "unitsel", KeyType::Int, 0, {}, false},
    {Key::QuarterTurns, "rot", KeyType::Int, 0, {}, false},
    {Key::HoldRotation, "utilrot", KeyType::Int, 1, {}, false},
    {Key::ColorPolicy, "utilcol", KeyType::Int, 1, {}, false},
    {Key::InputFolderChoice, "inradio", KeyType::Int, 0, {}, false},
    {Key::OutputFolderChoice, "outradio", KeyType::Int, 0, {}, false},
    {Key::ShowTooltips, "tips", KeyType::Int, 1, {}, false},
    {Key::ShowHistogram, "histo", KeyType::Int, 1, {}, false},
    {Key::Language, "lang", KeyType::Int, 0, {}, false},
    {Key::WindowWidth, "winwi", KeyType::Int, 720, {}, false},
    {Key::WindowHeight, "winhe", KeyType::Int, 600, {}, false},
    {Key::LastInputFolder, "inlast", KeyType::String, 0, {}, true},
    {Key::ChosenInputFolder, "inspec", KeyType::String, 0, {}, true},
    {Key::OutputSubfolder, "outrel", KeyType::String, 0, "quorvix", false},
    {Key::ChosenOutputFolder, "outspec", KeyType::String, 0, {}, true},
    {Key::Brightness, "dnst", KeyType::Int, 0, {}, false},
    {Key::Contrast, "cntr", KeyType::Int, 0, {}, false},
    {Key::Red, "rd", KeyType::Int, 0, {}, false},
    {Key::Green, "gr", KeyType::Int, 0, {}, false},
    {Key::Blue, "bl", KeyType::Int, 0, {}, false},
    // Exported pixels converted from the file's profile to sRGB (1) or written as they are (0).
    {Key::ConvertToSrgb, "tosrgb", KeyType::Int, 0, {}, false},
}};

constexpr bool KeysInEnumOrder() {
  for (std::size_t i = 0; i < kSettingsKeys.size(); ++i) {
    if (static_cast<std::size_t>(kSettingsKeys[i].id) != i) {
      return false;
    }
  }
  return true;
}
static_assert(KeysInEnumOrder(), "kSettingsKeys must list the keys in the order of Key");

constexpr const KeyInfo &FindKey(Key key) {
  return kSettingsKeys[static_cast<std::size_t>(key)];
}

// The name of a key in the store.
QString KeyName(Key key);

// The default of an Int or String key.
int32_t DefaultInt(Key key);
QString DefaultString(Key key);

} // namespace quorvix::settings
