#pragma once
// The fixed formats of an item's detail text and name suffix (the text table holds the labels;
// these pieces join them). The record itself is declared in Game/Player/Inventory.h.

namespace Game::ItemDetailFormats
{
// A section title; one stat line (label, value); a stat line with its bonus.
inline constexpr const char16_t* kSection = u"{0}\n";
inline constexpr const char16_t* kLine = u"{0}: {1}\n";
inline constexpr const char16_t* kBonusLine = u"{0}: {1} {2}\n";
// A bonus (also the name's level suffix and the fixed extra values) and a bonus of stats 29 and up.
inline constexpr const char16_t* kIncrease = u"+{0}";
inline constexpr const char16_t* kPercentIncrease = u"+{0}%";
// A base stat's range (maximum, minimum), and kind 115's in tenths.
inline constexpr const char16_t* kRange = u"{1}-{0}";
inline constexpr const char16_t* kTenthsRange = u"{1}%-{0}%";
inline constexpr const char16_t* kLevelJoiner = u" ";
inline constexpr const char16_t* kTablePrefix = u"+";
inline constexpr const char16_t* kTableSuffix = u"%";
inline constexpr const char16_t* kSeparator = u"\n";
} // namespace Game::ItemDetailFormats
