#pragma once
// The serialized file of the game sample's bundle "roleui" (the role windows' prefabs, built from
// Tools/GameSample/Content/roleui.json) and its prefabs' paths and root objects' local IDs.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct GameSampleRoleUiFile
{
    std::vector<uint8_t> bytes;
    std::vector<std::pair<std::string, int64_t>> prefabs;
};
GameSampleRoleUiFile WriteGameSampleRoleUiFile();
