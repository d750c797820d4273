#pragma once
// The game's sample content: the player's data folder with the game's entry behaviour in its first
// scene, the packaged bundle catalogue and the game's settings; in the resource server's edition
// folder the bundles (the sample bundle, the UI bundles of the login path and of the role windows,
// the tables), the patch list and the full version list with their LZ4 packs. The bundles, lists and
// packs are built from the descriptions in Tools/GameSample/Content.

#include <string>

struct GameSampleOptions
{
    // The player's data folder and the resource server's content folder.
    std::string dataFolder;
    std::string contentFolder;
    // HOST:PORT of the resource server, its edition key and the edition's folder.
    std::string serverAddress;
    std::string editionKey = "CN";
    std::string editionFolder = "cn";
    // The device's persistent data folder. When set, it is seeded with the local version list of an
    // earlier install, one file behind the patch list, so that start-up's patch pass downloads that
    // file; empty: a new device, whose start-up runs the full pass.
    std::string deviceFolder;
    // The longest the run may take before the sample scene quits the player.
    float quitAfterSeconds = 600.0f;
};

// The patch content: the files the version lists name (LZ4 packs of one file each), the one the
// patch list has newer than the seeded device, and the lists' version.
constexpr const char* kGameSamplePatchedFile = "notice";
constexpr const char* kGameSampleSteadyFile = "credits";
constexpr const char* kGameSampleListVersion = "2";

// The sample bundle's bundle name and the asset the packaged catalogue lists in it.
constexpr const char* kGameSampleBundle = "config";
constexpr const char* kGameSampleAsset = "Kingdoms";
// The resource path of the pictures' base material in the player's data.
constexpr const char* kGameSamplePictureMaterial = "ui/materials/picturepair";

bool WriteGameSample(const GameSampleOptions& options, std::string* error);
// The same sample from one made before in the folder made (its Data, Content and, for a device,
// Device folders, written by WriteGameSample with the same edition): its bundles, lists and packs and
// the device's seed are copied, and only the data folder's own files are written again (the run's
// quit time and the server's address are theirs).
bool WriteGameSampleFrom(const GameSampleOptions& options, const std::string& made, std::string* error);
// Only the version lists and packs (in contentFolder/editionFolder) and the device's seed (when
// deviceFolder is set); WriteGameSample writes them too.
bool WriteGameSamplePatch(const GameSampleOptions& options, std::string* error);
