#pragma once
// Cameras as script code reads, changes and renders them.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class Camera;
// Told about one camera; every subscriber is called in the order of subscription.
using CameraCallback = System::Action<System::Ref<Camera>>;

class Camera : public Behaviour
{
    ZORVO_CLASS(Camera, Behaviour)

    // Script code subscribes here; the engine calls the Fire methods below by name with the camera
    // concerned before it culls, before it renders and after it has rendered.
    static System::Ref<CameraCallback> onPreCull;
    static System::Ref<CameraCallback> onPreRender;
    static System::Ref<CameraCallback> onPostRender;
    static void FireOnPreCull(const System::Ref<Camera>& camera);
    static void FireOnPreRender(const System::Ref<Camera>& camera);
    static void FireOnPostRender(const System::Ref<Camera>& camera);

    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    void set_orthographicSize(float value);
    void set_orthographic(bool value);
    float get_depth();
    void set_depth(float value);
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    int32_t get_clearFlags();
    void set_clearFlags(int32_t value);
    // Render textures travel as engine objects.
    Ref<Object> get_targetTexture();
    void set_targetTexture(const Ref<Object>& value);
    int32_t get_pixelWidth();
    void set_backgroundColor(Color value);
    Rect get_pixelRect();
    Matrix4x4 get_cameraToWorldMatrix();
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector3 position);
    static Ref<Camera> get_main();
    static int32_t get_allCamerasCount();
    static int32_t GetAllCameras(const Ref<System::Array<Ref<Camera>>>& cameras);
    void Render();
    Ref<Object> RaycastTry(Ray ray, float distance, int32_t layerMask);
    Ref<Object> RaycastTry2D(Ray ray, float distance, int32_t layerMask);
};

void RegisterCameraInternalCalls();
} // namespace ZorvoEngine
