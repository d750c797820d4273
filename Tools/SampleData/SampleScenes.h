#pragma once
// The engine sample's showcase scenes, one area of the engine each, in their tour order: "rendering"
// (lights, shadows, a lens flare, light and reflection probes, a sprite and a GUI badge), "ui" (the
// sample canvas, its widgets and the game's windows), "animation" (legacy clips, an Animator, a humanoid
// and the game's character model), "particles", "physics" (3D and 2D), "navigation" (agents and a
// carving obstacle), "terrain" (hills, grass and trees in the wind) and "audio" (a speaker, the sample
// bundle downloaded). Each is a data folder of its own: its objects are described in
// Tools/SampleData/Content/scenes/<name>.json; what data cannot say (meshes, clips, bakes) comes from
// the sample's makers, for the scene's description and the demos its options ask for (Content/scenes too).

#include <string>
#include <vector>

struct SampleDataOptions;

const std::vector<std::string>& SampleSceneNames();

// The options that write the scene's data folder; false when no scene has the name.
bool SampleSceneOptions(const std::string& scene, SampleDataOptions& options);

// Writes the scene's data folder (created when missing). False with a reason.
bool WriteSampleSceneFolder(const std::string& folder, const std::string& scene, std::string* error = nullptr);
