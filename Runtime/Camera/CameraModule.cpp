#include "Runtime/Camera/CameraModule.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/RenderingServices.h"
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
};

CameraRenderingServices gServices;

void CameraClassInit()
{
    CameraStaticInit();
}

void GraphicsSettingsInit()
{
    CreateCameraManager();
    SetRenderingServices(&gServices);
}

void GraphicsSettingsCleanup()
{
    if (GetRenderingServices() == &gServices)
        SetRenderingServices(nullptr);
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
}
