#include "Runtime/Camera/CameraModule.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RenderLoopDeferred.h"
#include "Runtime/Camera/RenderLoopDeferredReflections.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Input/MouseEvents.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/ImageEffectHooks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightProbeGroup.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
Camera* AsCamera(Object& object)
{
    return dynamic_object_cast<Camera>(&object);
}

class CameraRenderingServices : public RenderingServices
{
public:
    int GetScreenWidth() override { return GetScreenManagerPtr() != nullptr ? GetScreenManagerPtr()->Width() : 0; }
    int GetScreenHeight() override { return GetScreenManagerPtr() != nullptr ? GetScreenManagerPtr()->Height() : 0; }
    bool GetCurrentCameraPixelSize(int& width, int& height) override
    {
        Camera* camera = GetCurrentCamera();
        if (camera == nullptr)
            return false;
        const RectInt r = camera->GetScreenViewportRect();
        width = r.width;
        height = r.height;
        return true;
    }
    void GetCameraInstanceIDs(std::vector<int>& result) override
    {
        result.clear();
        if (CameraManager* manager = GetCameraManagerPtr())
        {
            result = manager->GetOffscreenCameras();
            result.insert(result.end(), manager->GetOnscreenCameras().begin(), manager->GetOnscreenCameras().end());
        }
    }
    Rectf GetNormalizedViewportRect(Object& object) override
    {
        Camera* camera = AsCamera(object);
        return camera != nullptr ? camera->GetNormalizedViewportRect() : Rectf(0, 0, 1, 1);
    }
    void SetNormalizedViewportRect(Object& object, const Rectf& rect) override
    {
        if (Camera* camera = AsCamera(object))
            camera->SetNormalizedViewportRect(rect);
    }
    void ResetProjectionMatrix(Object& object) override
    {
        if (Camera* camera = AsCamera(object))
            camera->ResetProjectionMatrix();
    }
    Rectf ComputePixelRect(Object& object) override
    {
        Camera* camera = AsCamera(object);
        return camera != nullptr ? camera->ComputePixelRect() : Rectf(0, 0, 0, 0);
    }
    bool IsOrthographic(Object& object) override
    {
        Camera* camera = AsCamera(object);
        return camera != nullptr && camera->GetOrthographic();
    }
    Matrix4x4f GetProjectionMatrix(Object& object) override
    {
        Camera* camera = AsCamera(object);
        return camera != nullptr ? camera->GetProjectionMatrix() : Matrix4x4f(Matrix4x4f::kIdentity);
    }
    void SetProjectionMatrix(Object& object, const Matrix4x4f& matrix) override
    {
        if (Camera* camera = AsCamera(object))
            camera->SetProjectionMatrix(matrix);
    }
    void RenderFrame() override { RenderCameras(); }
    void ForgetRenderPathMaterials() override
    {
        ForgetDeferredShadingMaterial();
        ForgetLegacyDeferredMaterial();
        ForgetDeferredReflectionsMaterial();
        ForgetImageFilterBlitMaterial();
    }
};

CameraRenderingServices gServices;

// The cameras as the mouse events see them: every camera of the manager, in render order.
class CameraMouseEventScene : public MouseEventScene
{
    // What the camera of the ID answers, or the value given when there is none.
    template<class Result>
    static Result Of(int32_t id, Result none, Result (Camera::*get)() const)
    {
        Camera* camera = PPtr<Camera>::Deref(id);
        return camera != nullptr ? (camera->*get)() : none;
    }

public:
    int GetAllCamerasCount() override
    {
        CameraManager* manager = GetCameraManagerPtr();
        return manager != nullptr ? int(manager->GetOffscreenCameras().size() + manager->GetOnscreenCameras().size()) : 0;
    }
    int GetAllCameras(int32_t* cameras, int capacity) override
    {
        std::vector<int> ids;
        gServices.GetCameraInstanceIDs(ids);
        const int count = std::min(capacity, int(ids.size()));
        std::copy(ids.begin(), ids.begin() + count, cameras);
        return count;
    }
    bool RendersIntoTexture(int32_t id) override
    {
        Camera* camera = PPtr<Camera>::Deref(id);
        return camera != nullptr && camera->GetTargetTexture() != nullptr;
    }
    Rectf GetPixelRect(int32_t id) override
    {
        return Of(id, Rectf(), &Camera::ComputePixelRect);
    }
    uint32_t GetEventMask(int32_t id) override
    {
        return Of(id, 0u, &Camera::GetEventMask);
    }
    uint32_t GetCullingMask(int32_t id) override
    {
        return Of(id, 0u, &Camera::GetCullingMask);
    }
    float GetNearClipPlane(int32_t id) override
    {
        return Of(id, 0.0f, &Camera::GetNear);
    }
    float GetFarClipPlane(int32_t id) override
    {
        return Of(id, 0.0f, &Camera::GetFar);
    }
    int GetClearFlags(int32_t id) override
    {
        return Of(id, 0, &Camera::GetClearFlags);
    }
    Ray ScreenPointToRay(int32_t id, const Vector3f& position) override
    {
        Camera* camera = PPtr<Camera>::Deref(id);
        if (camera == nullptr)
            return Ray();
        Vector3f origin, direction;
        camera->ScreenPointToRay(Vector2f(position.x, position.y), origin, direction);
        return Ray(origin, direction);
    }
    bool HasGUILayer(int32_t id) override { return FindLayer(id) != nullptr; }
    int32_t GUILayerHitTest(int32_t id, const Vector3f& position) override
    {
        GUILayer* layer = FindLayer(id);
        GUIElement* element = layer != nullptr ? layer->HitTest(position) : nullptr;
        return element != nullptr && element->GetGameObjectPtr() != nullptr ? element->GetGameObjectPtr()->GetInstanceID() : 0;
    }

private:
    static GUILayer* FindLayer(int32_t id)
    {
        Camera* camera = PPtr<Camera>::Deref(id);
        Zorvo::GameObject* go = camera != nullptr ? camera->GetGameObjectPtr() : nullptr;
        GUILayer* layer = go != nullptr ? static_cast<GUILayer*>(go->GetComponentExactClassID(ClassID_GUILayer)) : nullptr;
        return layer != nullptr && layer->GetEnabled() ? layer : nullptr;
    }
};

CameraMouseEventScene gMouseScene;

// Script image effects: "OnRenderImage"(source, destination) of a behaviour on the camera's object.
void CameraScriptImageEffect(Zorvo::Component* object, RenderTexture* source, RenderTexture* destination)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    ScriptingMethod method = behaviour->GetMethod(kSlotOnRenderImage);
    if (method == nullptr || behaviour->GetInstance() == nullptr)
        return;
    ScriptingInvocation invocation(method, behaviour->GetInstance());
    invocation.logContextInstanceID = behaviour->GetInstanceID();
    invocation.AddObject(source != nullptr ? GetScriptingObjectOf(source) : nullptr);
    invocation.AddObject(destination != nullptr ? GetScriptingObjectOf(destination) : nullptr);
    invocation.Invoke();
}

Camera* CameraOfBehaviour(MonoBehaviour& behaviour)
{
    Zorvo::GameObject* go = behaviour.GetGameObjectPtr();
    return go != nullptr ? static_cast<Camera*>(go->GetComponentExactClassID(ClassID_Camera)) : nullptr;
}

void CameraAddScriptImageEffect(MonoBehaviour& behaviour, bool opaque, bool transformsToLDR)
{
    Camera* camera = CameraOfBehaviour(behaviour);
    if (camera == nullptr)
        return;
    camera->RemoveImageFilter(&behaviour, &CameraScriptImageEffect);
    ImageFilter filter;
    filter.object = &behaviour;
    filter.callback = &CameraScriptImageEffect;
    filter.opaque = opaque;
    filter.transformsToLDR = transformsToLDR;
    camera->AddImageFilter(filter);
}

} // namespace

void AddScriptImageFiltersOfGameObject(Camera& camera)
{
    Zorvo::GameObject* go = camera.GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Zorvo::Component* component = go->GetComponentPtrAtIndex(i);
        if (component == nullptr || component->GetClassID() != ClassID_MonoBehaviour)
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
        bool opaque = false, toLDR = false;
        if (behaviour.IsAddedToManager() && behaviour.GetImageEffectFlags(opaque, toLDR))
            CameraAddScriptImageEffect(behaviour, opaque, toLDR);
    }
}

namespace
{
void CameraRemoveScriptImageEffect(MonoBehaviour& behaviour)
{
    if (Camera* camera = CameraOfBehaviour(behaviour))
        camera->RemoveImageFilter(&behaviour, &CameraScriptImageEffect);
}

void CameraAddRenderObjectBehaviour(BehaviourListNode& node)
{
    if (CameraManager* manager = GetCameraManagerPtr())
        manager->AddRenderObjectBehaviour(node);
}

void CameraRunRenderObjectBehaviour(Behaviour& behaviour)
{
    static_cast<MonoBehaviour&>(behaviour).CallOnRenderObject();
}

const MonoBehaviourRenderObjectHooks gRenderObjectHooks = [] {
    MonoBehaviourRenderObjectHooks hooks;
    hooks.add = &CameraAddRenderObjectBehaviour;
    return hooks;
}();

const MonoBehaviourImageEffectHooks gImageEffectHooks = [] {
    MonoBehaviourImageEffectHooks hooks;
    hooks.add = &CameraAddScriptImageEffect;
    hooks.remove = &CameraRemoveScriptImageEffect;
    return hooks;
}();

void CameraClassInit()
{
    CameraStaticInit();
}

void GraphicsSettingsInit()
{
    CreateCameraManager();
    SetRenderingServices(&gServices);
    SetMouseEventScene(&gMouseScene);
    SetMonoBehaviourImageEffectHooks(&gImageEffectHooks);
    SetMonoBehaviourRenderObjectHooks(&gRenderObjectHooks);
    GetCameraManager().SetRenderObjectBehaviourInvoker(&CameraRunRenderObjectBehaviour);
}

void GraphicsSettingsCleanup()
{
    ReleaseSkyboxBuffers();
    if (GetRenderingServices() == &gServices)
        SetRenderingServices(nullptr);
    if (&GetMouseEventScene() == &gMouseScene)
        SetMouseEventScene(nullptr);
    SetMonoBehaviourImageEffectHooks(nullptr);
    SetMonoBehaviourRenderObjectHooks(nullptr);
    DestroyCameraManager();
}
} // namespace

void RenderCameras()
{
    CameraManager& manager = GetCameraManager();
    manager.RenderOffscreenCameras();
    manager.RenderOnscreenCameras();
}

void RegisterCameraModule()
{
    SetClassImplementation(ClassID_Camera, &Camera::ProduceInstance, int(sizeof(Camera)), &CameraClassInit);
    SetClassImplementation(ClassID_GraphicsSettings, &GraphicsSettings::ProduceInstance, int(sizeof(GraphicsSettings)),
                           &GraphicsSettingsInit, nullptr, &GraphicsSettingsCleanup);
    RegisterRenderSettingsClass();
    RegisterLightClass();
    RegisterReflectionProbeClass();
    RegisterLightmapSettingsClass();
    RegisterLightProbesClass();
    RegisterLightProbeGroupClass();
    RegisterGUIClasses();
    RegisterSkyboxClass();
    RegisterHaloClasses();
    RegisterFlareClasses();
    RegisterProjectorClass();
}
