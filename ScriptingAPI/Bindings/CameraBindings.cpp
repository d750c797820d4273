#include "ScriptingAPI/Bindings/CameraBindings.h"

#include <cstring>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraScriptNotifications.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Physics/IRaycast.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

Ref<CameraCallback> Camera::onPreCull;
Ref<CameraCallback> Camera::onPreRender;
Ref<CameraCallback> Camera::onPostRender;

ZORVO_DEFINE_ENGINE_CLASS(Camera)
{
    ZORVO_STATIC_FIELD(onPreCull, Public)
    ZORVO_STATIC_FIELD(onPreRender, Public)
    ZORVO_STATIC_FIELD(onPostRender, Public)
    ZORVO_METHOD(get_fieldOfView)
    ZORVO_METHOD(get_depth)
    ZORVO_METHOD(FireOnPreCull)
    ZORVO_METHOD(FireOnPreRender)
    ZORVO_METHOD(FireOnPostRender)
}

// A copy of the field is invoked, so a handler that subscribes or unsubscribes changes only the
// next notification.
void Camera::FireOnPreCull(const Ref<Camera>& camera)
{
    Ref<CameraCallback> handlers = onPreCull;
    if (handlers.Get() != nullptr)
        handlers->Invoke(camera);
}
void Camera::FireOnPreRender(const Ref<Camera>& camera)
{
    Ref<CameraCallback> handlers = onPreRender;
    if (handlers.Get() != nullptr)
        handlers->Invoke(camera);
}
void Camera::FireOnPostRender(const Ref<Camera>& camera)
{
    Ref<CameraCallback> handlers = onPostRender;
    if (handlers.Get() != nullptr)
        handlers->Invoke(camera);
}

// ---- managed side ----

float Camera::get_fieldOfView()
{
    return ZORVO_ICALL(float(Object*), "ZorvoEngine.Camera::get_fieldOfView()")(this);
}
void Camera::set_fieldOfView(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Camera::set_fieldOfView(System.Single)")(this, value);
}
float Camera::get_nearClipPlane()
{
    return ZORVO_ICALL(float(Object*), "ZorvoEngine.Camera::get_nearClipPlane()")(this);
}
void Camera::set_nearClipPlane(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Camera::set_nearClipPlane(System.Single)")(this, value);
}
float Camera::get_farClipPlane()
{
    return ZORVO_ICALL(float(Object*), "ZorvoEngine.Camera::get_farClipPlane()")(this);
}
void Camera::set_farClipPlane(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Camera::set_farClipPlane(System.Single)")(this, value);
}
void Camera::set_orthographicSize(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Camera::set_orthographicSize(System.Single)")(this, value);
}
void Camera::set_orthographic(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.Camera::set_orthographic(System.Boolean)")(this, value);
}
float Camera::get_depth()
{
    return ZORVO_ICALL(float(Object*), "ZorvoEngine.Camera::get_depth()")(this);
}
void Camera::set_depth(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.Camera::set_depth(System.Single)")(this, value);
}
int32_t Camera::get_cullingMask()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Camera::get_cullingMask()")(this);
}
void Camera::set_cullingMask(int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Camera::set_cullingMask(System.Int32)")(this, value);
}
int32_t Camera::get_eventMask()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Camera::get_eventMask()")(this);
}
int32_t Camera::get_clearFlags()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Camera::get_clearFlags()")(this);
}
void Camera::set_clearFlags(int32_t value)
{
    ZORVO_ICALL(void(Object*, int32_t), "ZorvoEngine.Camera::set_clearFlags(ZorvoEngine.CameraClearFlags)")(this, value);
}
int32_t Camera::get_pixelWidth()
{
    return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.Camera::get_pixelWidth()")(this);
}
Ref<Object> Camera::get_targetTexture()
{
    return ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.Camera::get_targetTexture()")(this);
}
void Camera::set_targetTexture(const Ref<Object>& value)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.Camera::set_targetTexture(ZorvoEngine.RenderTexture)")(this, value.Get());
}
void Camera::set_backgroundColor(Color value)
{
    ZORVO_ICALL(void(Object*, const Color*), "ZorvoEngine.Camera::INTERNAL_set_backgroundColor(ZorvoEngine.Color&)")(this, &value);
}
Rect Camera::get_pixelRect()
{
    return InternalCallResult<Rect>(
        ZORVO_ICALL(void(Object*, Rect*), "ZorvoEngine.Camera::INTERNAL_get_pixelRect(ZorvoEngine.Rect&)"), this);
}
Matrix4x4 Camera::get_cameraToWorldMatrix()
{
    return InternalCallResult<Matrix4x4>(
        ZORVO_ICALL(void(Object*, Matrix4x4*), "ZorvoEngine.Camera::INTERNAL_get_cameraToWorldMatrix(ZorvoEngine.Matrix4x4&)"), this);
}
Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    return ZORVO_ICALL(Vector3(Object*, const Vector3*),
                       "ZorvoEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(ZorvoEngine.Camera,ZorvoEngine.Vector3&)")(this, &position);
}
Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    return ZORVO_ICALL(Vector3(Object*, const Vector3*),
                       "ZorvoEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(ZorvoEngine.Camera,ZorvoEngine.Vector3&)")(this, &position);
}
Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    return ZORVO_ICALL(Vector3(Object*, const Vector3*),
                       "ZorvoEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(ZorvoEngine.Camera,ZorvoEngine.Vector3&)")(this, &position);
}
Ray Camera::ScreenPointToRay(Vector3 position)
{
    return ZORVO_ICALL(Ray(Object*, const Vector3*),
                       "ZorvoEngine.Camera::INTERNAL_CALL_ScreenPointToRay(ZorvoEngine.Camera,ZorvoEngine.Vector3&)")(this, &position);
}
Ref<Camera> Camera::get_main()
{
    return CheckedCast<Camera>(ZORVO_ICALL(Ref<Object>(), "ZorvoEngine.Camera::get_main()")());
}
int32_t Camera::get_allCamerasCount() { return ZORVO_ICALL(int32_t(), "ZorvoEngine.Camera::get_allCamerasCount()")(); }
int32_t Camera::GetAllCameras(const Ref<Array<Ref<Camera>>>& cameras)
{
    return ZORVO_ICALL(int32_t(Array<Ref<Camera>>*), "ZorvoEngine.Camera::GetAllCameras(ZorvoEngine.Camera[])")(cameras.Get());
}
void Camera::Render() { ZORVO_ICALL(void(Object*), "ZorvoEngine.Camera::Render()")(this); }
Ref<Object> Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    return ZORVO_ICALL(Ref<Object>(Object*, const Ray*, float, int32_t, int32_t),
                       "ZorvoEngine.Camera::INTERNAL_CALL_RaycastTry(ZorvoEngine.Camera,ZorvoEngine.Ray&,System.Single,System.Int32,ZorvoEngine.QueryTriggerInteraction)")(
        this, &ray, distance, layerMask, 0);
}
Ref<Object> Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    return ZORVO_ICALL(Ref<Object>(Object*, const Ray*, float, int32_t),
                       "ZorvoEngine.Camera::INTERNAL_CALL_RaycastTry2D(ZorvoEngine.Camera,ZorvoEngine.Ray&,System.Single,System.Int32)")(
        this, &ray, distance, layerMask);
}

// ---- native side ----

namespace
{
::Camera& CameraOf(Object* self) { return *ScriptingNativeOrThrow<::Camera>(self); }

Ref<Object> CameraBindingWrapper(::Object* native)
{
    return native != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(native))) : Ref<Object>();
}

Vector3 CameraBindingVector(const Vector3f& v) { return Vector3{v.x, v.y, v.z}; }

// Every camera the manager knows, on-screen ones first.
std::vector<::Camera*> CameraBindingAllCameras()
{
    std::vector<::Camera*> cameras;
    CameraManager* manager = GetCameraManagerPtr();
    if (manager == nullptr)
        return cameras;
    for (const std::vector<int>* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
        for (int id : *list)
            if (::Camera* camera = dynamic_object_cast<::Camera>(FindObjectInRegistry(id)))
                cameras.push_back(camera);
    return cameras;
}

float Camera_get_fieldOfView(Object* self) { return CameraOf(self).GetFov(); }
void Camera_set_fieldOfView(Object* self, float value) { CameraOf(self).SetFov(value); }
float Camera_get_nearClipPlane(Object* self) { return CameraOf(self).GetNear(); }
void Camera_set_nearClipPlane(Object* self, float value) { CameraOf(self).SetNear(value); }
float Camera_get_farClipPlane(Object* self) { return CameraOf(self).GetFar(); }
void Camera_set_farClipPlane(Object* self, float value) { CameraOf(self).SetFar(value); }
void Camera_set_orthographicSize(Object* self, float value) { CameraOf(self).SetOrthographicSize(value); }
void Camera_set_orthographic(Object* self, bool value) { CameraOf(self).SetOrthographic(value); }
float Camera_get_depth(Object* self) { return CameraOf(self).GetDepth(); }
void Camera_set_depth(Object* self, float value) { CameraOf(self).SetDepth(value); }
int32_t Camera_get_cullingMask(Object* self) { return int32_t(CameraOf(self).GetCullingMask()); }
void Camera_set_cullingMask(Object* self, int32_t value) { CameraOf(self).SetCullingMask(uint32_t(value)); }
int32_t Camera_get_eventMask(Object* self) { return int32_t(CameraOf(self).GetEventMask()); }
int32_t Camera_get_clearFlags(Object* self) { return CameraOf(self).GetClearFlags(); }
void Camera_set_clearFlags(Object* self, int32_t value) { CameraOf(self).SetClearFlags(value); }
Ref<Object> Camera_get_targetTexture(Object* self) { return CameraBindingWrapper(CameraOf(self).GetTargetTexture()); }
void Camera_set_targetTexture(Object* self, Object* texture)
{
    ::RenderTexture* target =
        texture != nullptr ? dynamic_object_cast<::RenderTexture>(static_cast<::Object*>(GetCachedNativePointer(texture))) : nullptr;
    CameraOf(self).SetTargetTexture(target);
}
int32_t Camera_get_pixelWidth(Object* self) { return int32_t(CameraOf(self).ComputePixelRect().width); }
void Camera_INTERNAL_set_backgroundColor(Object* self, const Color* value)
{
    CameraOf(self).SetBackgroundColor(ColorRGBAf(value->r, value->g, value->b, value->a));
}
void Camera_INTERNAL_get_pixelRect(Object* self, Rect* out)
{
    const Rectf r = CameraOf(self).ComputePixelRect();
    *out = Rect{r.x, r.y, r.width, r.height};
}
void Camera_INTERNAL_get_cameraToWorldMatrix(Object* self, Matrix4x4* out)
{
    const Matrix4x4f m = CameraOf(self).GetCameraToWorldMatrix();
    std::memcpy(out, m.m_Data, sizeof(Matrix4x4));
}
Vector3 Camera_INTERNAL_CALL_WorldToViewportPoint(Object* self, const Vector3* p)
{
    return CameraBindingVector(CameraOf(self).WorldToViewportPoint(Vector3f(p->x, p->y, p->z)));
}
Vector3 Camera_INTERNAL_CALL_ScreenToWorldPoint(Object* self, const Vector3* p)
{
    return CameraBindingVector(CameraOf(self).ScreenToWorldPoint(Vector3f(p->x, p->y, p->z)));
}
Vector3 Camera_INTERNAL_CALL_ScreenToViewportPoint(Object* self, const Vector3* p)
{
    return CameraBindingVector(CameraOf(self).ScreenToViewportPoint(Vector3f(p->x, p->y, p->z)));
}
Ray Camera_INTERNAL_CALL_ScreenPointToRay(Object* self, const Vector3* p)
{
    Vector3f origin, direction;
    CameraOf(self).ScreenPointToRay(Vector2f(p->x, p->y), origin, direction);
    return Ray{CameraBindingVector(origin), CameraBindingVector(direction)};
}
Ref<Object> Camera_get_main() { return CameraBindingWrapper(FindMainCamera()); }
int32_t Camera_get_allCamerasCount() { return int32_t(CameraBindingAllCameras().size()); }
int32_t Camera_GetAllCameras(Array<Ref<Camera>>* out)
{
    if (out == nullptr)
        RaiseNullReferenceException("(null)");
    const std::vector<::Camera*> cameras = CameraBindingAllCameras();
    if (out->get_Length() < int32_t(cameras.size()))
        RaiseArgumentException("Passing in an array that is too small");
    for (size_t i = 0; i < cameras.size(); ++i)
        out->Data()[i] = CheckedCast<Camera>(CameraBindingWrapper(cameras[i]));
    return int32_t(cameras.size());
}
void Camera_Render(Object* self) { CameraOf(self).RenderOnDemand(kRenderFlagSetRenderTarget, nullptr, std::string()); }
// The game object the camera's picking ray hits in the 3D physics scene, on the layers the camera
// both draws and sends events to, never on "Ignore Raycast".
Ref<Object> Camera_INTERNAL_CALL_RaycastTry(Object* self, const Ray* ray, float distance, int32_t, int32_t triggerInteraction)
{
    ::Camera& camera = CameraOf(self);
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr || !(distance >= 1.1920929e-7f))
        return Ref<Object>();
    const ::Vector3f direction(ray->m_Direction.x, ray->m_Direction.y, ray->m_Direction.z);
    const float length = Magnitude(direction);
    if (!(length > 0.00001f))
        return Ref<Object>();
    const int32_t mask = int32_t(camera.GetCullingMask() & camera.GetEventMask() & ~(1u << 2));
    ::RaycastHit hit;
    const ::Ray worldRay(::Vector3f(ray->m_Origin.x, ray->m_Origin.y, ray->m_Origin.z), direction / length);
    if (!raycast->Raycast(worldRay, distance, mask, triggerInteraction, hit))
        return Ref<Object>();
    return CameraBindingWrapper(raycast->GetHitGameObject(hit));
}
// The game object of the first 2D collider the picking ray meets through depth, with the same mask.
Ref<Object> Camera_INTERNAL_CALL_RaycastTry2D(Object* self, const Ray* ray, float distance, int32_t)
{
    ::Camera& camera = CameraOf(self);
    IPhysics2D* physics = GetPhysics2DManager();
    if (physics == nullptr || !(distance >= 1.1920929e-7f))
        return Ref<Object>();
    const ::Vector3f direction(ray->m_Direction.x, ray->m_Direction.y, ray->m_Direction.z);
    const float length = Magnitude(direction);
    if (!(length > 0.00001f))
        return Ref<Object>();
    const int32_t mask = int32_t(camera.GetCullingMask() & camera.GetEventMask() & ~(1u << 2));
    RaycastHit2D hit;
    const ::Ray worldRay(::Vector3f(ray->m_Origin.x, ray->m_Origin.y, ray->m_Origin.z), direction / length);
    if (!physics->GetRayIntersection(worldRay, mask, hit, distance))
        return Ref<Object>();
    return CameraBindingWrapper(physics->GetHitGameObject(hit));
}
} // namespace

namespace
{
// Cameras tell scripts about themselves through the managed camera's static notification methods.
void CameraBindingsNotifyScripts(::Camera& native, CameraScriptNotification moment)
{
    Ref<ZorvoEngine::Camera> camera = ZorvoEngine::CheckedCast<ZorvoEngine::Camera>(Ref<System::Object>(GetScriptingObjectOf(&native)));
    if (camera.Get() == nullptr)
        return;
    switch (moment)
    {
        case kCameraScriptPreCull: ZorvoEngine::Camera::FireOnPreCull(camera); break;
        case kCameraScriptPreRender: ZorvoEngine::Camera::FireOnPreRender(camera); break;
        case kCameraScriptPostRender: ZorvoEngine::Camera::FireOnPostRender(camera); break;
    }
}
} // namespace

void RegisterCameraInternalCalls()
{
    SetCameraScriptNotificationHook(&CameraBindingsNotifyScripts);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_fieldOfView", &Camera_get_fieldOfView);
    RegisterTypedInternalCall("ZorvoEngine.Camera::set_fieldOfView", &Camera_set_fieldOfView);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_nearClipPlane", &Camera_get_nearClipPlane);
    RegisterTypedInternalCall("ZorvoEngine.Camera::set_nearClipPlane", &Camera_set_nearClipPlane);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_farClipPlane", &Camera_get_farClipPlane);
    RegisterTypedInternalCall("ZorvoEngine.Camera::set_farClipPlane", &Camera_set_farClipPlane);
    RegisterTypedInternalCall("ZorvoEngine.Camera::set_orthographicSize", &Camera_set_orthographicSize);
    RegisterTypedInternalCall("ZorvoEngine.Camera::set_orthographic", &Camera_set_orthographic);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_depth", &Camera_get_depth);
    RegisterTypedInternalCall("ZorvoEngine.Camera::set_depth", &Camera_set_depth);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_cullingMask", &Camera_get_cullingMask);
    RegisterTypedInternalCall("ZorvoEngine.Camera::set_cullingMask", &Camera_set_cullingMask);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_eventMask", &Camera_get_eventMask);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_clearFlags", &Camera_get_clearFlags);
    RegisterTypedInternalCall("ZorvoEngine.Camera::set_clearFlags", &Camera_set_clearFlags);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_targetTexture", &Camera_get_targetTexture);
    RegisterTypedInternalCall("ZorvoEngine.Camera::set_targetTexture", &Camera_set_targetTexture);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_pixelWidth", &Camera_get_pixelWidth);
    RegisterTypedInternalCall("ZorvoEngine.Camera::INTERNAL_set_backgroundColor", &Camera_INTERNAL_set_backgroundColor);
    RegisterTypedInternalCall("ZorvoEngine.Camera::INTERNAL_get_pixelRect", &Camera_INTERNAL_get_pixelRect);
    RegisterTypedInternalCall("ZorvoEngine.Camera::INTERNAL_get_cameraToWorldMatrix", &Camera_INTERNAL_get_cameraToWorldMatrix);
    RegisterTypedInternalCall("ZorvoEngine.Camera::INTERNAL_CALL_WorldToViewportPoint", &Camera_INTERNAL_CALL_WorldToViewportPoint);
    RegisterTypedInternalCall("ZorvoEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", &Camera_INTERNAL_CALL_ScreenToWorldPoint);
    RegisterTypedInternalCall("ZorvoEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint", &Camera_INTERNAL_CALL_ScreenToViewportPoint);
    RegisterTypedInternalCall("ZorvoEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &Camera_INTERNAL_CALL_ScreenPointToRay);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_main", &Camera_get_main);
    RegisterTypedInternalCall("ZorvoEngine.Camera::get_allCamerasCount", &Camera_get_allCamerasCount);
    RegisterTypedInternalCall("ZorvoEngine.Camera::GetAllCameras", &Camera_GetAllCameras);
    RegisterTypedInternalCall("ZorvoEngine.Camera::Render", &Camera_Render);
    RegisterTypedInternalCall("ZorvoEngine.Camera::INTERNAL_CALL_RaycastTry", &Camera_INTERNAL_CALL_RaycastTry);
    RegisterTypedInternalCall("ZorvoEngine.Camera::INTERNAL_CALL_RaycastTry2D", &Camera_INTERNAL_CALL_RaycastTry2D);
}
} // namespace ZorvoEngine
