#pragma once
// Builds a small, complete player data folder: "mainData" with the global managers in their slot
// order and a first scene (one game object with its transform), and an empty "sharedassets0.assets".
// Managers are stored with only the fields the sample sets; everything else keeps the class defaults.
// Tests also use it to build broken folders.

#include <cstddef>
#include <string>

struct SampleDataOptions
{
    // A manager class left out of "mainData" (0: none).
    int omitClassID = 0;
    // A manager class whose object-table entry is damaged: it names the class of a game object instead
    // (0: none).
    int damagedClassID = 0;
    // Cuts "mainData" short by this many bytes (0: complete file).
    size_t truncateMainData = 0;
    // Whether "mainData" is written at all.
    bool writeMainData = true;
    // Whether the first scene's objects are written.
    bool writeScene = true;
};

// Writes the folder (created when missing). False with a reason when a file cannot be written.
bool WriteSampleDataFolder(const std::string& folder, const SampleDataOptions& options, std::string* error = nullptr);
