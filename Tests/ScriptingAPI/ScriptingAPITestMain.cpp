// The script API tests share one managed runtime with every internal call registered, and an
// engine object model with the delayed-call manager in its slot.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Lighting/Light.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Platform/Audio/fmod.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class ScriptingAPIEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LogCapture capture;
        EngineStartup startup;
        startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations,
                                   &RegisterMonoClasses, &RegisterTexture2DClass, &RegisterCanvasClasses,
                                   &RegisterMeshClass, &RegisterRendererClasses, &RegisterShaderClasses,
                                   &RegisterCameraClass, &RegisterGUIClasses, &RegisterLightClass,
                                   &RegisterFontClass, &RegisterParticleSystemClasses, &RegisterAudioClasses,
                                   &RegisterTerrainClasses};
        startup.managerContext = false;
        startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
        StartEngine(startup);
        ::Object* manager = ProduceObject(ClassID_DelayedCallManager, 0, kMemBaseObject, 0);
        SetManagerInSlot(kDelayedCallManager, manager);
        ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
        tags->ResetToDefaults();
        SetManagerInSlot(kTagManager, tags);
        ::Object* quality = ProduceObject(ClassID_QualitySettings, 0, kMemBaseObject, 0);
        quality->ResetToDefaults();
        SetManagerInSlot(kQualitySettings, quality);
        ::Object* input = ProduceObject(ClassID_InputManager, 0, kMemBaseObject, 0);
        input->ResetToDefaults();
        SetManagerInSlot(kInputManager, input);
        // The audio engine mixes only when a test pulls its output.
        FMOD_StandIn_SetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        ::Object* audio = ProduceObject(ClassID_AudioManager, 0, kMemBaseObject, 0);
        audio->ResetToDefaults();
        SetManagerInSlot(kAudioManager, audio);
        static_cast<AudioManager*>(audio)->SetSetting(5, 44100);
        static_cast<AudioManager*>(audio)->SetSetting(6, 256);
        audio->PostLoad(kPostLoadInactive);
    }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingAPIEnvironment());
} // namespace
