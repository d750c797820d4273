#include "ScriptingAPI/Bindings/CameraBindings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraScriptNotifications.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using System::Ref;

namespace
{
// A game object "Eye" with a camera: the object, its native camera and the camera's script wrapper.
struct EyeCamera
{
    Zorvo::GameObject* go = nullptr;
    ::Camera* native = nullptr;
    Ref<ZorvoEngine::Camera> camera;
};

void MakeEyeCamera(EyeCamera& eye)
{
    eye.go = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
    ASSERT_NE(eye.go, nullptr);
    eye.native = static_cast<::Camera*>(eye.go->GetComponentExactClassID(ClassID_Camera));
    eye.camera = ZorvoEngine::CheckedCast<ZorvoEngine::Camera>(Ref<System::Object>(GetScriptingObjectOf(eye.native)));
    ASSERT_TRUE(eye.camera.Get() != nullptr);
}
} // namespace

TEST(CameraBindings, ScriptCamerasReadAndChangeTheEngineCamera)
{
    EyeCamera eye;
    ASSERT_NO_FATAL_FAILURE(MakeEyeCamera(eye));
    auto& [go, native, camera] = eye;

    camera->set_fieldOfView(75);
    camera->set_nearClipPlane(0.5f);
    camera->set_farClipPlane(250);
    camera->set_depth(3);
    camera->set_cullingMask(0x30);
    camera->set_clearFlags(2);
    camera->set_orthographicSize(7);
    camera->set_orthographic(true);
    EXPECT_EQ(native->GetFov(), 75.0f);
    EXPECT_EQ(camera->get_nearClipPlane(), 0.5f);
    EXPECT_EQ(camera->get_farClipPlane(), 250.0f);
    EXPECT_EQ(camera->get_depth(), 3.0f);
    EXPECT_EQ(camera->get_cullingMask(), 0x30);
    EXPECT_EQ(camera->get_clearFlags(), 2);
    EXPECT_EQ(native->GetOrthographicSize(), 7.0f);
    EXPECT_TRUE(native->GetOrthographic());
    camera->set_backgroundColor(ZorvoEngine::Color{0.25f, 0.5f, 0.75f, 1});
    EXPECT_EQ(native->GetBackgroundColor().g, 0.5f);
    EXPECT_TRUE(camera->get_targetTexture().Get() == nullptr);

    static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(1, 2, 3));
    const ZorvoEngine::Matrix4x4 toWorld = camera->get_cameraToWorldMatrix();
    EXPECT_EQ(toWorld.m03, 1.0f);
    EXPECT_EQ(toWorld.m23, 3.0f);
    // No physics: rays hit nothing.
    EXPECT_TRUE(camera->RaycastTry(ZorvoEngine::Ray{{0, 0, 0}, {0, 0, 1}}, 10, -1).Get() == nullptr);
    // No graphics device in this program: rendering on demand does nothing.
    camera->Render();

    DestroyGameObjectHierarchy(*go);
}

namespace CameraBindingsTesting
{
// A 2D physics module that records the picking ray and answers a fixed game object.
class RecordingPhysics2D final : public IPhysics2D
{
public:
    void FixedUpdate() override {}
    void Interpolate() override {}
    System::Object* CreateScriptCollision2D(ContactRecord2D&) override { return nullptr; }
    bool GetRayIntersection(const ::Ray& ray, int32_t layerMask, RaycastHit2D&, float distance) override
    {
        lastRay = ray;
        lastMask = layerMask;
        lastDistance = distance;
        ++calls;
        return answer != nullptr;
    }
    Zorvo::GameObject* GetHitGameObject(const RaycastHit2D&) override { return answer; }

    ::Ray lastRay;
    int32_t lastMask = 0;
    float lastDistance = 0;
    int calls = 0;
    Zorvo::GameObject* answer = nullptr;
};
} // namespace CameraBindingsTesting

TEST(CameraBindings, TwoDimensionalPickingAsksThe2DModuleWithTheCamerasMask)
{
    using CameraBindingsTesting::RecordingPhysics2D;
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
    Zorvo::GameObject* target = CreateGameObjectWithComponents("Target", "Transform", nullptr);
    ASSERT_NE(go, nullptr);
    auto* native = static_cast<::Camera*>(go->GetComponentExactClassID(ClassID_Camera));
    native->SetCullingMask(0x36);
    Ref<ZorvoEngine::Camera> camera =
        ZorvoEngine::CheckedCast<ZorvoEngine::Camera>(Ref<System::Object>(GetScriptingObjectOf(native)));
    const ZorvoEngine::Ray ray{{1, 2, -10}, {0, 0, 2}};
    // No 2D module: nothing.
    IPhysics2D* previous = GetPhysics2DManager();
    SetPhysics2DManager(nullptr);
    EXPECT_TRUE(camera->RaycastTry2D(ray, 10, -1).Get() == nullptr);
    RecordingPhysics2D physics;
    SetPhysics2DManager(&physics);
    EXPECT_TRUE(camera->RaycastTry2D(ray, 10, -1).Get() == nullptr);
    EXPECT_EQ(physics.calls, 1);
    EXPECT_EQ(physics.lastMask, int32_t(0x36 & native->GetEventMask() & ~4u)) << "culling and event masks, never layer 2";
    EXPECT_EQ(physics.lastRay.direction.z, 1.0f) << "the direction is normalised";
    EXPECT_EQ(physics.lastDistance, 10.0f);
    physics.answer = target;
    EXPECT_TRUE(camera->RaycastTry2D(ray, 10, -1).Get() == GetScriptingObjectOf(target));
    // A distance below 2^-23 or a vanishing direction asks nothing.
    EXPECT_TRUE(camera->RaycastTry2D(ray, 1e-8f, -1).Get() == nullptr);
    EXPECT_TRUE(camera->RaycastTry2D(ZorvoEngine::Ray{{0, 0, 0}, {0, 0, 1e-6f}}, 10, -1).Get() == nullptr);
    EXPECT_EQ(physics.calls, 2);
    SetPhysics2DManager(previous);
    DestroyGameObjectHierarchy(*target);
    DestroyGameObjectHierarchy(*go);
}

TEST(CameraBindings, NotificationDelegatesCallEverySubscriberInOrderWithTheCamera)
{
    using ZorvoEngine::Camera;
    using ZorvoEngine::CameraCallback;
    EyeCamera eye;
    ASSERT_NO_FATAL_FAILURE(MakeEyeCamera(eye));
    auto& [go, native, camera] = eye;

    struct Notification
    {
        const char* method;
        Ref<CameraCallback>* field;
        void (*fire)(const Ref<Camera>&);
    };
    const Notification notifications[] = {
        {"FireOnPreCull", &Camera::onPreCull, &Camera::FireOnPreCull},
        {"FireOnPreRender", &Camera::onPreRender, &Camera::FireOnPreRender},
        {"FireOnPostRender", &Camera::onPostRender, &Camera::FireOnPostRender},
    };
    for (const Notification& n : notifications)
    {
        SCOPED_TRACE(n.method);
        // The engine finds these by class and name.
        const System::MethodDef* method = Camera::StaticClass()->FindMethod(n.method, 1);
        ASSERT_NE(method, nullptr);
        EXPECT_TRUE(method->IsStatic());

        // Nobody subscribed: nothing happens.
        n.fire(camera);

        std::vector<int> calls;
        Ref<CameraCallback> first = CameraCallback::New([&](Ref<Camera> c) {
            EXPECT_EQ(c.Get(), camera.Get());
            calls.push_back(1);
        });
        Ref<CameraCallback> second = CameraCallback::New([&](Ref<Camera> c) {
            EXPECT_EQ(c.Get(), camera.Get());
            calls.push_back(2);
        });
        *n.field = System::Delegate::Combine(*n.field, first);
        *n.field = System::Delegate::Combine(*n.field, second);
        n.fire(camera);
        EXPECT_EQ(calls, (std::vector<int>{1, 2}));

        // The other two notifications stay silent.
        for (const Notification& other : notifications)
            if (&other != &n)
                other.fire(camera);
        EXPECT_EQ(calls.size(), 2u);

        *n.field = System::Delegate::Remove(*n.field, first);
        n.fire(camera);
        EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
        *n.field = Ref<CameraCallback>();
    }
    DestroyGameObjectHierarchy(*go);
}

// A camera about to cull tells onPreCull; the render moments, as the camera reports them, reach
// onPreRender and onPostRender. Each goes to its own delegate only.
TEST(CameraBindings, CameraMomentsReachTheNotificationDelegates)
{
    using ZorvoEngine::Camera;
    using ZorvoEngine::CameraCallback;
    EyeCamera eye;
    ASSERT_NO_FATAL_FAILURE(MakeEyeCamera(eye));
    auto& [go, native, camera] = eye;
    std::vector<std::string> calls;
    auto subscribe = [&](Ref<CameraCallback>& field, const char* name) {
        field = CameraCallback::New([&calls, &camera, name](Ref<Camera> c) {
            EXPECT_EQ(c.Get(), camera.Get());
            calls.push_back(name);
        });
    };
    subscribe(Camera::onPreCull, "cull");
    subscribe(Camera::onPreRender, "render");
    subscribe(Camera::onPostRender, "rendered");
    CullingOutput output;
    native->Cull(0, nullptr, 0, output);
    EXPECT_EQ(calls, (std::vector<std::string>{"cull"}));
    NotifyCameraScripts(*native, kCameraScriptPreRender);
    NotifyCameraScripts(*native, kCameraScriptPostRender);
    Camera::onPreCull = Camera::onPreRender = Camera::onPostRender = Ref<CameraCallback>();
    EXPECT_EQ(calls, (std::vector<std::string>{"cull", "render", "rendered"}));
    DestroyGameObjectHierarchy(*go);
}
