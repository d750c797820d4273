#pragma once
// The game's sample content: the player's data folder with the game's entry behaviour in its first
// scene, the packaged bundle catalogue and the settings of a demonstration run, and the sample
// bundle in the resource server's edition folder.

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
    // The longest the run may take before the sample scene quits the player.
    float quitAfterSeconds = 120.0f;
};

// The sample bundle's bundle name and the asset the packaged catalogue lists in it.
constexpr const char* kGameSampleBundle = "config";
constexpr const char* kGameSampleAsset = "Kingdoms";

bool WriteGameSample(const GameSampleOptions& options, std::string* error);
