#pragma once
// A data folder the player can start from: "mainData" with the global managers the start-up loads
// (stored with their defaults) and an empty scene part. Answers false when it cannot be written.

#include <string>

bool WriteFixtureDataFolder(const std::string& folder);
