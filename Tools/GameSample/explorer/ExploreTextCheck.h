#pragma once
// The explorer's check of the texts shown: an unfilled format or a value without its text.

#include "Tools/GameSample/explorer/ExploreChecks.h"

#include <string_view>

namespace GameExplore
{
// What is wrong with a text on the screen: an unfilled format ("{0}", "%112&0%"), "True|",
// "NaN" or "null" where a value belongs. Empty when nothing is.
std::string TextFault(std::string_view text);
} // namespace GameExplore
