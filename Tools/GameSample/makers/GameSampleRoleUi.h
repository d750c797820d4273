#pragma once
// The serialized file of the game sample's bundle "roleui" (the role windows' prefabs, built from
// Tools/GameSample/Content/roleui.json) and its prefabs' paths and root objects' local IDs; and every
// bundle of the sample the same way.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct GameSampleRoleUiFile
{
    std::vector<uint8_t> bytes;
    std::vector<std::pair<std::string, int64_t>> prefabs;
};
GameSampleRoleUiFile WriteGameSampleRoleUiFile();
// Every bundle of the sample by its output path ("@server/shopui.bundle"); empty with the error when
// the content cannot be built.
std::map<std::string, GameSampleRoleUiFile> BuildGameSampleBundleFiles(std::string* error);
