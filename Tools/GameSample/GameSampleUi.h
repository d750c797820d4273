#pragma once
// The game sample's UI bundle "ui": the prefabs of the windows of the login path (window 3, the
// waiting cover; 4, the loading window; 101, the login window; 102, role creation; 116, the server
// list), their sprites and scripts, and the pictures the login and loading windows load (colour and
// alpha texture pairs); the packaged catalogue names each prefab and picture in it.

#include <string>
#include <vector>

constexpr const char* kGameSampleUiBundle = "ui";
// The pictures' catalogue names: the login background of client version "100" and the loading
// window's fixed picture, as the texture loader asks for them.
constexpr const char* kGameSampleLoginBackground = "UI/Pictures/LoginBackground100";
constexpr const char* kGameSampleLoadingPicture = "UI/Pictures/Loading/pic_000";
// The loading window's picture table (one row: picture 1, role 1) and that picture.
constexpr const char* kGameSampleLoadingTable = "RolePictureRow";
constexpr const char* kGameSampleLoadingTablePicture = "UI/Pictures/Loading/pic_001";
// The resource path of the pictures' base material in the player's data.
constexpr const char* kGameSamplePictureMaterial = "ui/materials/picturepair";

// The bundle as a web stream.
std::string GameSampleUiBundle();
// The catalogue names of the prefabs in the bundle.
std::vector<std::string> GameSampleUiPrefabs();
