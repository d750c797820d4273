#pragma once
// The player id lists the chat features keep in the player's preferences as JSON arrays.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <vector>

namespace Game
{
// Appends the ids of a JSON array; false at the first entry that is not a whole number from 0 to
// 2^32 - 1 (the ids read before it stay appended).
bool ReadStoredIds(const nlohmann::json& array, std::vector<uint32_t>& ids);
} // namespace Game
