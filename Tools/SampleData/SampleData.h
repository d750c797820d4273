#pragma once
// Builds a small, complete player data folder: "mainData" with the global managers in their slot
// order and a first scene (the game object "Main" with a script behaviour that quits the player after
// a few seconds and keeps its tenth frame as "Screenshot.png" beside the data folder; "Main Camera", a
// camera at the origin looking along +Z that clears to a solid colour, with a GUI layer; the plain
// sample's objects: quads, a badge, a sprite, boxes, a fountain, a shadow wall and lights),
// "sharedassets0.assets" with the preload data, the shaders, materials and textures the scene draws
// with, and the engine's built-in resource file. Everything but the managers is described in
// Tools/SampleData/Content (shared/ and scenes/) and built by the content build (ZorvoSampleContent,
// which checks the descriptions against ZorvoContentLayouts); the managers are stored with only the
// fields the sample sets, everything else keeps the class defaults.
// Tests also use it to build broken folders.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tools/SampleData/SampleCharacterModel.h"
#include "Tools/SampleData/SampleGameUi.h"
#include "Tools/SampleData/SampleShaders.h"

class SerializedFileWriter;
// Writes the sample bundle to a path. False with a reason.
using SampleBundleWriter = bool (*)(const std::string& path, std::string* error);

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
    // Whether the engine's built-in resource file is written into the folder (the player finds it
    // there when the folder is the application's "Data" folder).
    bool writeBuiltinResources = true;
    // The script behaviour's serialized number of seconds after which it quits the player.
    float quitAfterSeconds = 3.0f;
    // Replaces the stored data of the scene's game object with bytes that are not a game object.
    bool damageScene = false;
    // The script mapper's "UI/Default" entry: the local ID of that shader in file 1 of "mainData" (0: no
    // entry). The sample folder sets it to its shared-assets shader.
    int64_t uiDefaultShaderID = 0;
    // Adds the game object "GameEntry" carrying the game's entry behaviour, which starts the game.
    bool gameEntry = false;
    // The project's own tags, after the built-in ones (none: the built-in tags only).
    std::vector<std::string> tags;
    // Pairs of layers whose colliders and character controllers do not meet (none: every layer
    // meets every other, the physics manager's default).
    std::vector<std::pair<int, int>> ignoredLayerCollisions;
    // The resource path of the game's picture material (a colour texture, its alpha from a second
    // texture), written with its shader in "sharedassets0.assets"; empty: none.
    std::string pictureMaterial;
    // The scene is the game's: it holds only the sample behaviour, which keeps just its quit timer
    // (no sample canvas, widgets, character, bundle, screenshot or frame-time line), the scene's
    // camera, which draws only its clear colour behind the game's windows, and the game's entry;
    // none of the plain scene's objects, lights or colliders.
    bool gameScene = false;
    // The scene gains an object animated by legacy clips, with the behaviour that plays them.
    bool animatedObject = false;
    // The scene gains the navigation demo below the view (out of the picture): baked navigation data
    // of two tiles named by the scene's navigation settings, four agents, an off-mesh link, a carving
    // box obstacle and the behaviour that gives the agents targets, moves the box and logs the tiles,
    // polygons and agents.
    bool navigationDemo = false;
    // The scene carries baked occlusion data: one cell round the whole scene, so that cameras cull
    // through the occlusion module and see what the planes alone give them.
    bool occlusionData = false;
    // The scene gains the realtime reflection-probe demo (a green cube, a mirror-like sphere and a realtime
    // probe that renders on awake, upper right), and the quality levels let the current level ("Simple")
    // render realtime probes.
    bool reflectionProbeDemo = false;
    // The serialized terrain asset file the scene's terrain draws (written beside "mainData"; its
    // TerrainData at local ID terrainDataLocalID); empty: no terrain. The sample folder's tool fills it.
    std::vector<uint8_t> terrainAsset;
    int64_t terrainDataLocalID = 1;
    // The scene gains sound: an audio listener on the camera and "Speaker", an audio source that plays
    // on awake, once, the 2D clip "Sample-Tone" (kSampleToneSeconds of a kSampleToneHz tone at half
    // level, mono Ogg Vorbis at 44.1 kHz), whose encoded bytes are the file kSampleSoundResource in the
    // folder, named by the clip relative to the data folder. The sample script plays it again on its
    // 45th frame.
    bool sound = false;
    // A showcase scene: its name (the scene driver names its screenshot "Screenshot-<name>.png"). With a
    // name, "mainData" holds the managers, the demos these options ask for and the objects of the
    // scene's description, Content/scenes/<name>.json (its camera, lights, driver and objects); the
    // plain sample's own objects (Content/scenes/sample*.json) are left out.
    std::string scene;
    // The light-probe demo (two probe-lit spheres in a cube of red and blue probes).
    bool lightProbeDemo = true;
    // The navigation demo's own camera: its rectangle on the screen (x, y, width, height as fractions).
    float navigationView[4] = {0.385f, 0.0f, 0.23f, 0.23f * 1024.0f / 768.0f / 2.0f};
    // Entries of the resource manager's container: path and a (file, local ID) reference from
    // "mainData" (file 0 is "mainData" itself).
    struct Resource
    {
        std::string path;
        int32_t file = 0;
        int64_t localID = 0;
    };
    std::vector<Resource> resources;
    // Text assets stored in "mainData" and listed in the resource manager's container under their
    // path.
    struct TextResource
    {
        std::string path;
        std::string name;
        std::string text;
    };
    std::vector<TextResource> textResources;
    // The game's UI for the scene: window prefabs (1, 5, 52, 65 and the sample window 960) and a sprite
    // atlas in "sharedassets0.assets", listed as Resources under "ui/sample/" (Tools/SampleData/
    // SampleGameUi.h); the sample script then makes the game's UI manager and a button that opens the
    // sample window (headless, it presses the buttons itself so that the screenshot shows them). The
    // writer of those objects is AddSampleGameUi (library ZorvoSampleContent).
    SampleGameUiWriter gameUi = nullptr;
    // The game's character model assets in "sharedassets0.assets" as Resources under "characters/"
    // (Tools/SampleData/SampleCharacterModel.h); the sample script builds the character through the
    // game's model manager and stands it at bind pose beside the humanoid. The writer of those assets
    // is AddSampleCharacterModel (library ZorvoSampleContent).
    SampleCharacterModelWriter characterModel = nullptr;
    // Writes "sample.zorvo3d" into the folder: an asset bundle (a web stream) holding the prefab
    // "marker", which the sample script loads from memory (or downloads) and instantiates. The writer is
    // WriteSampleBundle (library ZorvoSampleContent), which builds it from its description.
    SampleBundleWriter sampleBundle = nullptr;
    // The game's settings file, "Raw/game-settings.json" (written when `write` is set): the
    // resource server's address and path, the edition key of the server's folder list and the
    // store page.
    struct GameSettings
    {
        bool write = false;
        std::string serverAddress;
        std::string serverPath;
        std::string editionKey;
        std::string storeUrl;
        // Written only when set: the address the settings window's Contact writes to.
        std::string contactAddress;
        // Written only when set: asset bundles on.
        std::string assetBundles;
    };
    GameSettings gameSettings;
};

// The sample's sound clip: its resource file in the data folder and its tone.
inline constexpr char kSampleSoundResource[] = "sharedassets0.resource";
inline constexpr float kSampleToneHz = 440.0f;
inline constexpr float kSampleToneSeconds = 0.5f;

// Adds the global managers of "mainData" in slot order from local ID 1 (as the options say); answers
// the next free local ID. For fixtures that store scenes of their own.
int64_t AddSampleGlobalManagers(SerializedFileWriter& writer, const SampleDataOptions& options);

// Writes the folder (created when missing). False with a reason when a file cannot be written.
bool WriteSampleDataFolder(const std::string& folder, const SampleDataOptions& options, std::string* error = nullptr);
