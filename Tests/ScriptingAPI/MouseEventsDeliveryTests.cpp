// Mouse messages reaching the script behaviours of real game objects through the engine's default
// delivery; the cameras are scripted.
#include "Platform/Managed/Runtime.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MouseEvents.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZorvoEngine;
using System::Ref;
using System::String;

namespace MouseDeliveryScripts
{
std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

class Clickable : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(Clickable, ZorvoEngine::MonoBehaviour)
    void OnMouseEnter() { Received().push_back("enter"); }
    void OnMouseOver() { Received().push_back("over"); }
    void OnMouseExit() { Received().push_back("exit"); }
    void OnMouseDown() { Received().push_back("down"); }
    void OnMouseDrag() { Received().push_back("drag"); }
    void OnMouseUpAsButton()
    {
        Received().push_back("click");
        if (destroyOnClick)
            DestroyObjectChecked(GetCachedNativePointer(get_gameObject().Get()));
    }
    void OnMouseUp() { Received().push_back("up"); }
    static bool destroyOnClick;
};
bool Clickable::destroyOnClick = false;

ZORVO_DEFINE_CLASS_IN(Clickable, "Assembly-CSharp.dll", "Pointer", "Clickable")
{
    ZORVO_METHOD(OnMouseEnter)
    ZORVO_METHOD(OnMouseOver)
    ZORVO_METHOD(OnMouseExit)
    ZORVO_METHOD(OnMouseDown)
    ZORVO_METHOD(OnMouseDrag)
    ZORVO_METHOD(OnMouseUpAsButton)
    ZORVO_METHOD(OnMouseUp)
}
} // namespace MouseDeliveryScripts

namespace
{
using MouseDeliveryScripts::Clickable;
using MouseDeliveryScripts::Received;

// One camera covering the screen whose ray hits the target; the camera is a game object of its own.
class OneCameraMouseScene : public MouseEventScene
{
public:
    int GetAllCamerasCount() override { return 1; }
    int GetAllCameras(int32_t* cameras, int) override
    {
        cameras[0] = camera;
        return 1;
    }
    Rectf GetPixelRect(int32_t) override { return Rectf(0, 0, 640, 480); }
    uint32_t GetEventMask(int32_t) override { return ~0u; }
    uint32_t GetCullingMask(int32_t) override { return ~0u; }
    Ray ScreenPointToRay(int32_t, const Vector3f& p) override { return Ray(p, Vector3f(0, 0, 1)); }
    int32_t RaycastTry(int32_t, const Ray&, float, uint32_t) override { return target; }
    int32_t camera = 0, target = 0;
};

class MouseEventsDelivery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Received().clear();
        Clickable::destroyOnClick = false;
        cameraObject = System::New<GameObject>(String::New("Camera"));
        targetObject = System::New<GameObject>(String::New("Target"));
        targetObject->AddComponent<Clickable>();
        scene.camera = cameraObject->GetInstanceID();
        scene.target = targetObject->GetInstanceID();
        SendMouseEvents::ResetForTests();
        SetMouseEventScene(&scene);
        GetInputManager().ClearAllInput();
        GetInputManager().SetMousePosition(320, 240);
    }
    void TearDown() override
    {
        SetMouseEventScene(nullptr);
        SendMouseEvents::ResetForTests();
        GetInputManager().ClearAllInput();
        for (const Ref<GameObject>& go : {cameraObject, targetObject})
            if (::Object* native = GetCachedNativePointer(go.Get()))
                DestroyObjectChecked(native);
    }
    std::vector<std::string> Frame(int button = 0)
    {
        if (button != 0)
            GetInputManager().ApplyKeyTransition(kMouseButtonKeyCode, button > 0);
        Received().clear();
        SendMouseEvents::DoSendMouseEvents(1);
        GetInputManager().ClearFrameState();
        return Received();
    }
    using Messages = std::vector<std::string>;
    OneCameraMouseScene scene;
    Ref<GameObject> cameraObject, targetObject;
};
} // namespace

TEST_F(MouseEventsDelivery, ScriptMethodsOfTheTargetReceiveTheEvents)
{
    EXPECT_EQ(Frame(+1), (Messages{"down", "enter", "over"}));
    EXPECT_EQ(Frame(), (Messages{"drag", "over"}));
    EXPECT_EQ(Frame(-1), (Messages{"click", "up", "over"}));
    scene.target = 0;
    EXPECT_EQ(Frame(), (Messages{"exit"}));
}

TEST_F(MouseEventsDelivery, ATargetDestroyedByItsClickHandlerGetsNothingMore)
{
    Clickable::destroyOnClick = true;
    Frame(+1);
    EXPECT_EQ(Frame(-1), (Messages{"click"}));
    EXPECT_EQ(GetCachedNativePointer(targetObject.Get()), nullptr);
    EXPECT_EQ(Frame(), Messages{});
}

// The player loop sends the frame's mouse messages itself when the build settings say the game uses
// them, and sends nothing when they say it does not.
TEST_F(MouseEventsDelivery, ThePlayerLoopSendsThemWhenTheBuildUsesThem)
{
    ::Object* settingsObject = ProduceObject(ClassID_BuildSettings, 0, kMemBaseObject, 0);
    settingsObject->ResetToDefaults();
    SetManagerInSlot(kBuildSettings, settingsObject);
    BuildSettings& settings = GetBuildSettings();

    settings.usesOnMouseEvents = false;
    Received().clear();
    PlayerLoop();
    EXPECT_EQ(Received(), Messages{});

    settings.usesOnMouseEvents = true;
    Received().clear();
    PlayerLoop();
    EXPECT_EQ(Received(), (Messages{"enter", "over"}));

    SetManagerInSlot(kBuildSettings, nullptr);
    DestroyObjectChecked(settingsObject);
}
