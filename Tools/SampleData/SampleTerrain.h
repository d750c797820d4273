#pragma once
// The terrain of the sample scene (Content/scenes/terrain-demo.json): rolling hills with grass and
// small trees behind the demos on the left of the view, from a terrain asset file the sample folder
// carries beside "mainData", and a directional wind zone.

// The name of the terrain asset file in the data folder.
inline constexpr const char* kSampleTerrainFile = "sampleterrain.assets";
