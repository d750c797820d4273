#pragma once
// The game sample's UI bundle "ui": the prefabs of the windows of the login path (window 3, the
// waiting cover; 4, the loading window; 101, the login window; 102, role creation; 116, the server
// list), their sprites and scripts; the packaged catalogue names each prefab in it.

#include <string>
#include <vector>

constexpr const char* kGameSampleUiBundle = "ui";

// The bundle as a web stream.
std::string GameSampleUiBundle();
// The catalogue names of the prefabs in the bundle.
std::vector<std::string> GameSampleUiPrefabs();
