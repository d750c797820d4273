#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Lighting/ReflectionProbe.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/ReflectionProbeCapture.h"
#include "Runtime/Lighting/LightRenderServices.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Utilities/Log.h"

namespace
{
CameraManager* gCameraManager = nullptr;

Camera* CameraFromID(int id)
{
    return PPtr<Camera>::Deref(id);
}

void EraseAll(std::vector<int>& list, int id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}
} // namespace

namespace
{
// What lights ask of the camera side: their halo and flare entries and the release of their buffers.
class CameraLightServices : public LightRenderServices
{
public:
    int AddHalo() override
    {
        HaloManager* halos = GetHaloManager();
        return halos != nullptr ? halos->Add() : 0;
    }
    void UpdateHalo(int handle, uint32_t color, uint32_t layerMask, const Light* owner, const Vector3f& position, float size) override
    {
        if (HaloManager* halos = GetHaloManager())
            halos->Update(handle, color, layerMask, owner, position, size);
    }
    void DeleteHalo(int handle) override
    {
        if (HaloManager* halos = GetHaloManager())
            halos->Delete(handle);
    }
    int AddFlare() override { return GetFlareManager().AddFlare(); }
    void UpdateFlare(int handle, int flare, const Vector3f& position, bool directional, const ColorRGBAf& color, uint32_t layerMask,
                     uint32_t ignoreLayers, float brightness, float fadeSpeed) override
    {
        GetFlareManager().UpdateFlare(handle, flare, position, directional, color, int32_t(layerMask), ignoreLayers, brightness,
                                      fadeSpeed);
    }
    void DeleteFlare(int handle) override { GetFlareManager().DeleteFlare(handle); }
    void ReleaseCommandBuffer(RenderingCommandBuffer* buffer) override
    {
        if (buffer != nullptr)
            buffer->Release();
    }
};
CameraLightServices gCameraLightServices;

// Flares are drawn first among the render-object work of a camera.
void RenderCameraFlares(Camera&, void*)
{
    GetFlareManager().RenderFlares();
}
} // namespace

void CreateCameraManager()
{
    if (gCameraManager != nullptr)
        return;
    gCameraManager = new CameraManager();
    CreateHaloManager();
    gCameraManager->AddRenderObjectCallback(&RenderCameraFlares, nullptr);
    SetLightRenderServices(&gCameraLightServices);
    InstallReflectionProbeCapture();
}

void DestroyCameraManager()
{
    if (GetLightRenderServices() == &gCameraLightServices)
        SetLightRenderServices(nullptr);
    UninstallReflectionProbeCapture();
    DestroyHaloManager();
    DestroyFlareManager();
    delete gCameraManager;
    gCameraManager = nullptr;
}

void CullNothingCallback(Camera&, CullingOutput& output, void*)
{
    output.visibleIndices.resize_uninitialized(0);
    output.visibleIntermediate.resize_uninitialized(0);
    output.visibleObjects.resize_uninitialized(0);
}

CameraManager& GetCameraManager()
{
    CreateCameraManager();
    return *gCameraManager;
}

CameraManager* GetCameraManagerPtr() { return gCameraManager; }

Camera* GetCurrentCamera()
{
    return gCameraManager != nullptr ? gCameraManager->GetCurrentCamera() : nullptr;
}

Camera* CameraManager::GetCurrentCamera() const { return CameraFromID(m_CurrentCamera); }

void CameraManager::SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0; }

void CameraManager::AddCamera(Camera& camera)
{
    const int id = camera.GetInstanceID();
    if (m_Rendering)
    {
        EraseAll(m_PendingRemovals, id);
        m_PendingAdditions.push_back(id);
        return;
    }
    EraseAll(m_PendingAdditions, id);
    EraseAll(m_PendingRemovals, id);
    EraseAll(m_OnscreenCameras, id);
    EraseAll(m_OffscreenCameras, id);
    std::vector<int>& list = camera.GetTargetTexture() != nullptr ? m_OffscreenCameras : m_OnscreenCameras;
    auto position = std::find_if(list.begin(), list.end(), [&](int other) {
        Camera* c = CameraFromID(other);
        return c != nullptr && c->GetDepth() > camera.GetDepth();
    });
    list.insert(position, id);
}

void CameraManager::RemoveCamera(Camera& camera)
{
    const int id = camera.GetInstanceID();
    EraseAll(m_PendingAdditions, id);
    EraseAll(m_PendingRemovals, id);
    if (m_Rendering)
        m_PendingRemovals.push_back(id);
    else
    {
        EraseAll(m_OnscreenCameras, id);
        EraseAll(m_OffscreenCameras, id);
    }
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_OnscreenCameras.empty() ? 0 : m_OnscreenCameras.front();
}

void CameraManager::ApplyPendingChanges()
{
    std::vector<int> removals;
    removals.swap(m_PendingRemovals);
    for (int id : removals)
    {
        EraseAll(m_OnscreenCameras, id);
        EraseAll(m_OffscreenCameras, id);
        if (m_CurrentCamera == id)
            m_CurrentCamera = m_OnscreenCameras.empty() ? 0 : m_OnscreenCameras.front();
    }
    std::vector<int> additions;
    additions.swap(m_PendingAdditions);
    for (int id : additions)
        if (Camera* camera = CameraFromID(id))
            AddCamera(*camera);
}

void CameraManager::RenderCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
    if (camera == nullptr || !camera->IsAddedToManager())
        return;
    CullingOutput output;
    camera->CullDefault(output);
    if (camera->IsAddedToManager())
        camera->Render(output, nullptr, kRenderFlagSetRenderTarget);
    output.WaitForJobs();
}

void CameraManager::RenderOffscreenCameras()
{
    m_Rendering = true;
    const std::vector<int> cameras = m_OffscreenCameras;
    for (int id : cameras)
        RenderCamera(CameraFromID(id));
    m_Rendering = false;
    ApplyPendingChanges();
    // The reflection probes' records of this frame, read by every on-screen camera after it.
    GetReflectionProbes().Update();
}

void CameraManager::RenderOnscreenCameras()
{
    m_Rendering = true;
    const std::vector<int> cameras = m_OnscreenCameras;
    for (int id : cameras)
    {
        Camera* camera = CameraFromID(id);
        if (camera != nullptr && camera->GetTargetDisplay() != 0)
            continue;
        GetRendererScene().InitializeOcclusionIfDirty();
        RenderCamera(camera);
        GetRendererScene().ProcessPendingRemovals();
    }
    m_Rendering = false;
    ApplyPendingChanges();
}

void CameraManager::SkipFrame()
{
    GetRendererScene().UpdateDirtyBounds();
    for (const std::vector<int>* list : {&m_OffscreenCameras, &m_OnscreenCameras})
        for (int id : *list)
            if (Camera* camera = CameraFromID(id))
                camera->ClearIntermediateRenderers(0);
}

void CameraManager::AddRenderable(Renderable* renderable, int queue)
{
    m_Renderables.insert(m_Renderables.upper_bound(queue), std::make_pair(queue, renderable));
}

void CameraManager::RemoveRenderable(Renderable* renderable)
{
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

void CameraManager::OnRenderTextureReleased(int textureInstanceID)
{
    const std::vector<int> cameras = m_OffscreenCameras;
    for (int id : cameras)
    {
        Camera* camera = CameraFromID(id);
        if (camera == nullptr || camera->GetTargetTextureInstanceID() != textureInstanceID)
            continue;
        LogMessage("Releasing render texture that is set as Camera.targetTexture!", 0, __FILE__, __LINE__, kModeError,
                   camera->GetInstanceID());
        camera->SetTargetTexture(nullptr);
    }
}

void CameraManager::OnScreenSizeChanged()
{
    for (int id : m_OnscreenCameras)
        if (Camera* camera = CameraFromID(id))
            camera->ResetAspectIfImplicit();
}

RenderableCursor::RenderableCursor(const CullingOutput& output, int firstQueue, int lastQueue)
    : m_Output(output), m_LastQueue(lastQueue)
{
    CameraManager* manager = GetCameraManagerPtr();
    static const std::multimap<int, Renderable*> kNone;
    const std::multimap<int, Renderable*>& renderables = manager != nullptr ? manager->GetRenderables() : kNone;
    m_Next = renderables.lower_bound(firstQueue);
    m_End = renderables.lower_bound(lastQueue);
}

void RenderableCursor::DrawUpTo(int queue)
{
    while (m_Next != m_End && m_Next->first <= queue)
    {
        m_Next->second->RenderRenderable(m_Output);
        ++m_Next;
    }
}

void CameraManager::AddRenderObjectCallback(RenderObjectCallback callback, void* userData)
{
    m_RenderObjectCallbacks.emplace_back(callback, userData);
}

void CameraManager::RemoveRenderObjectCallback(RenderObjectCallback callback, void* userData)
{
    auto same = [&](const std::pair<RenderObjectCallback, void*>& c) { return c.first == callback && c.second == userData; };
    m_RenderObjectCallbacks.erase(std::remove_if(m_RenderObjectCallbacks.begin(), m_RenderObjectCallbacks.end(), same),
                                  m_RenderObjectCallbacks.end());
}

void CameraManager::RunRenderObjectCallbacks(Camera& camera)
{
    // A callback may add or remove callbacks: run over a copy.
    const std::vector<std::pair<RenderObjectCallback, void*>> callbacks = m_RenderObjectCallbacks;
    for (const auto& c : callbacks)
        c.first(camera, c.second);
    if (m_RenderObjectInvoker == nullptr)
        return;
    // Newest first. Behaviours added by a call wait for the next camera; removed ones leave empty
    // entries while the list is walked.
    m_RenderObjectBehaviours.BeginWalk();
    for (size_t i = m_RenderObjectBehaviours.EntryCount(); i-- > 0;)
        if (Behaviour* owner = m_RenderObjectBehaviours.EntryAt(i).owner)
            m_RenderObjectInvoker(*owner);
    m_RenderObjectBehaviours.EndWalk();
    if (!m_RenderObjectBehaviours.IsWalked() && m_RenderObjectBehaviours.HasHoles())
        m_RenderObjectBehaviours.Compact();
}

void CameraManager::AddRenderObjectBehaviour(BehaviourListNode& node)
{
    node.Unlink();
    m_RenderObjectBehaviours.Append(node);
}
