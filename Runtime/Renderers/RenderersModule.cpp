#include "Runtime/Renderers/RenderersModule.h"

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/BillboardBatchManager.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/LineRenderer.h"
#include "Runtime/Renderers/LODGroupManager.h"
#include "Runtime/Renderers/Renderer.h"

namespace
{
double LODClock()
{
    return GetPlatformTimeSinceStartup();
}

double GameClock()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int QualityBlendWeights()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().blendWeights : 4;
}

bool PlayerGPUSkinning()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->gpuSkinning;
}

bool QualityBillboardsFaceCamera()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
}

void RenderersModuleStartup()
{
    SetBillboardFaceCameraQuery(&QualityBillboardsFaceCamera);
    SetGPUSkinningSettingQuery(&PlayerGPUSkinning);
    SetQualityBlendWeightsQuery(&QualityBlendWeights);
    SetRendererGameTimeQuery(&GameClock);
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.renderersUpdate = &RenderersFrameUpdate;
    hooks.renderersEndOfFrame = &RenderersEndOfFrame;
    SetLODTimeQuery(&LODClock);
}

void RenderersModuleShutdown()
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.renderersUpdate == &RenderersFrameUpdate)
        hooks.renderersUpdate = nullptr;
    if (hooks.renderersEndOfFrame == &RenderersEndOfFrame)
        hooks.renderersEndOfFrame = nullptr;
    SetLODTimeQuery(nullptr);
    SetRendererGameTimeQuery(nullptr);
    SetQualityBlendWeightsQuery(nullptr);
    SetBillboardFaceCameraQuery(nullptr);
    SetGPUSkinningSettingQuery(nullptr);
}

void RenderersModuleIdentity()
{
}

void RegisterRenderersCallbacks()
{
    RegisterModuleLifetime(&RenderersModuleIdentity, &RenderersModuleStartup, &RenderersModuleShutdown);
}
} // namespace

void RegisterRenderersModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterRendererClasses, &RegisterRenderersCallbacks);
}

void RenderersFrameUpdate()
{
    UpdateDirtyRenderers();
    // The skinned renderers some camera saw are skinned before the cameras render.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
}

void RenderersEndOfFrame()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers();
}
