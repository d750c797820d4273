#pragma once
// The game sample's UI bundle "roleui": the prefabs of the role windows the demonstration walks
// through after the map is ready (window 21, the feature entries; 16, the role list; 15, the role
// detail; 22, the growth window; 9, the floating texts; 17, 24, 25, 27, 33, 39 and 131, the role
// card, step overview, training, skill transfer, talent, skill detail and role skill windows; 999,
// the developer commands), their sprites and scripts, and the tables the role windows read.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
class BundleCatalog;
}

constexpr const char* kGameSampleRoleUiBundle = "roleui";
// The tables the role windows read (the roles' rows and the texts they show), in the game's
// tables bundle.
constexpr const char* kGameSampleRoleTablesBundle = "tables";

// The bundle's data file and its prefabs' paths and root objects' local IDs.
struct GameSampleRoleUiFile
{
    std::vector<uint8_t> bytes;
    std::vector<std::pair<std::string, int64_t>> prefabs;
};
GameSampleRoleUiFile WriteGameSampleRoleUiFile();
// The bundle as a web stream.
std::string GameSampleRoleUiBundle();
// The tables bundle as a web stream.
std::string GameSampleRoleTablesBundle();
// The catalogue names of the prefabs in the bundle.
std::vector<std::string> GameSampleRoleUiPrefabs();
// Names the prefabs and tables in the catalogue and writes both bundles into the edition folder.
bool AddGameSampleRoleUi(Game::BundleCatalog& catalog, const std::filesystem::path& editionFolder);
