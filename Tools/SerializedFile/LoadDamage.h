#pragma once

#include <string>
#include <vector>

// What the engine's log of a load says was wrong with the file it read, in words a tool can print
// beside the engine's own message: empty when the load reported no damage.
std::string FoundLoadDamage(const std::vector<std::string>& loadLog);
