#include "Classes/Engine/ShellServicesInstall.h"

#include "Classes/Engine/ScriptingShellServices.h"
#include "Classes/Services/CameraCapture.h"
#include "Classes/VR/VRDevice.h"
#include "Classes/Engine/SystemFontServices.h"
#include "Classes/Engine/iPhoneWWW.h"
#include "Platform/Net/SocketNetPeer.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Renderers/RenderersModule.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Occlusion/UmbraModule.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/WebStream/DiskCache.h"
#include "Runtime/WebStream/ProceduralOutputDiskCache.h"
#include "ScriptingAPI/UI/RaycasterPhysicsInstall.h"

// Each service of the shell that the engine calls through an installed interface gets its one
// install call here, in no particular order: they only store their implementation.
void InstallShellServices()
{
    RegisterVRModule();
    InstallScriptingShellServices();
    InstallWebRequestPlatform();
    InstallSocketNetPeerFactory();
    InstallSystemFontServices();
    RegisterTextRenderingModule();
    RegisterRenderersModule();
    RegisterAnimationModule();
    RegisterCanvasModule();
    RegisterIMGUIModule();
    RegisterPhysicsModule();
    RegisterPhysics2DModule();
    RegisterTerrainModule();
    RegisterTerrainPhysicsModule();
    RegisterParticlesModule();
    RegisterAudioModule();
    RegisterNavMeshModule();
    RegisterOcclusionModule();
    InitializeGIModule();
    ZorvoEngine::UI::InstallRaycasterPhysics();
    InstallProceduralOutputDiskCache();
    RegisterDiskCacheModule();
    InstallCameraCaptureServices();
}
