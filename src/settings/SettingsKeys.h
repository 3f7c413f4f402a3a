#pragma once
// Every key the program keeps in its settings section, with its type and default. The one
// table of keys: loading and saving look their defaults up here. Read-only; any thread.

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvix::settings {

// All keys live in the section named after the program's version.
QString SettingsSection();

enum class KeyType { Bytes, Int, String };

struct KeyInfo {
  std::string_view key;
  KeyType type;
  int32_t intDefault;           // Int keys
  std::string_view textDefault; // String keys, unless rootDefault
  bool rootDefault;             // String keys whose default is the platform's root folder
};

// Byte blocks have no default value: a missing block means "install the default table".
inline constexpr std::array<KeyInfo, 23> kSettingsKeys{{
    {"sardat", KeyType::Bytes, 0, {}, false},
    {"resdat", KeyType::Bytes, 0, {}, false},
    {"sarsel", KeyType::Int, 0, {}, false},
    {"ressel", KeyType::Int, 0, {}, false},
    {"unitsel", KeyType::Int, 0, {}, false},
    {"rot", KeyType::Int, 0, {}, false},
    {"utilrot", KeyType::Int, 1, {}, false},
    {"utilcol", KeyType::Int, 1, {}, false},
    {"inradio", KeyType::Int, 0, {}, false},
    {"outradio", KeyType::Int, 0, {}, false},
    {"tips", KeyType::Int, 1, {}, false},
    {"histo", KeyType::Int, 1, {}, false},
    {"winwi", KeyType::Int, 720, {}, false},
    {"winhe", KeyType::Int, 600, {}, false},
    {"inlast", KeyType::String, 0, {}, true},
    {"inspec", KeyType::String, 0, {}, true},
    {"outrel", KeyType::String, 0, "quorvix", false},
    {"outspec", KeyType::String, 0, {}, true},
    {"dnst", KeyType::Int, 0, {}, false},
    {"cntr", KeyType::Int, 0, {}, false},
    {"rd", KeyType::Int, 0, {}, false},
    {"gr", KeyType::Int, 0, {}, false},
    {"bl", KeyType::Int, 0, {}, false},
}};

// The entry for a key of the table; a key not in the table is a programming error (asserts,
// then yields the first entry).
const KeyInfo &FindKey(std::string_view key);

// The default of an Int or String key of the table.
int32_t DefaultInt(std::string_view key);
QString DefaultString(std::string_view key);

} // namespace quorvix::settings
