// A headless player: starts the engine from a data folder in its stages with the null graphics
// device, runs a number of frames (or until a quit is requested) on a virtual 60 Hz clock and shuts
// down. Each failed stage prints its line and the process ends with status 1.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/Net/SocketNetPeer.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Renderers/RenderersModule.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Occlusion/UmbraModule.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/SceneLoading/LoadOperation.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"
#include "Tools/SampleData/SampleScripts.h"

namespace
{
double gClock = 0;
double ReadClock() { return gClock; }

int Fail(const char* text)
{
    ConsolePrintf("   %s\n", text);
    return 1;
}
}

int main(int argc, const char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <data folder> [frames]\n", argv[0]);
        return 1;
    }
    std::string dataFolder = argv[1];
    long frames = 60;
    if (argc >= 3)
    {
        char* end = nullptr;
        frames = std::strtol(argv[2], &end, 10);
        // A frame count that is not a number, or out of range, is refused.
        if (end == argv[2] || *end != '\0' || frames < 0 || frames > 100000000)
        {
            std::fprintf(stderr, "frames must be a number from 0 to 100000000\n");
            return 1;
        }
    }

    SetPlatformTimeQuery(&ReadClock);
    // The sample content's script class lives in the player program.
    RegisterSampleScripts();
    // The scripting layer's classes and the graphics settings (managers the start-up preloads from
    // "mainData") before the engine registers its own.
    RegisterMonoClasses();
    RegisterGraphicsSettingsClass();
    RegisterSceneLoading();
    RegisterNetworkManagerClass();
    // Content downloaded or built from memory as asset bundles; the loop advances their streams.
    RegisterAssetBundleClass();
    RegisterAssetBundleManifestClass();
    GetPlayerLoopCallbacks().webStreamsUpdate = &UpdateWebStreamsAndAssetBundleCreateRequests;
    // The legacy network's peers talk over sockets.
    InstallSocketNetPeerFactory();
    // The scene's cameras and renderers draw on the null device as they would on a real one.
    RegisterCameraModule();
    RegisterRenderersModule();
    RegisterAnimationModule();
    // Colliders, bodies and rays of the 3D physics scene and of the 2D world.
    RegisterPhysicsModule();
    RegisterPhysics2DModule();
    // Terrains: heightmaps, their level of detail per camera and the height queries.
    RegisterTerrainModule();
    RegisterTerrainPhysicsModule();
    RegisterParticlesModule();
    // Navigation: scene navigation data, agents, obstacles and off-mesh links.
    RegisterNavMeshModule();
    RegisterOcclusionModule();
    EngineProcessInitialize(argc, argv);
    SetCommandLine(argc, argv);
    if (!InitializeScriptingRuntime())
        return Fail("Brelun intialization failed");
    if (!PlayerInitEngineNoGraphics(dataFolder, dataFolder + "/.."))
        return Fail("engine intialization failed");
    // There is no display: the graphics start-up creates the null device and the loop draws with it.
    if (!PlayerInitEngineGraphics())
        return Fail("gfx intialization failed");
    if (!PlayerLoadFirstScene())
        return Fail("first scene loading failed");
    GetGfxDevice().BeginFrameStats();

    for (long frame = 0; frame < frames; ++frame)
    {
        gClock += 1.0 / 60.0;
        PlayerLoop();
        InputManager* input = GetInputManagerPtr();
        if (input != nullptr && input->GetShouldQuit())
            break;
    }
    PlayerShutdown(true);
    EngineProcessShutdown();
    return 0;
}
