#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MouseEvents.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Tests/Support/Player/PlayerTestSupport.h"

namespace
{
struct FakeCamera
{
    int32_t id = 0;
    Rectf rect{0, 0, 100, 100};
    bool rendersIntoTexture = false;
    uint32_t eventMask = ~0u;
    uint32_t cullingMask = ~0u;
    float nearClip = 0.3f, farClip = 1000.3f;
    int clearFlags = 1;
    float rayZ = 1.0f;
    bool guiLayer = false;
    int32_t guiHit = 0, hit3D = 0, hit2D = 0;
};

// Cameras, objects and the messages they receive, all scripted by the test.
class FakeScene : public MouseEventScene
{
public:
    int GetAllCamerasCount() override { return static_cast<int>(cameras.size()); }
    int GetAllCameras(int32_t* out, int capacity) override
    {
        buffers.insert(out);
        int n = 0;
        for (; n < capacity && n < static_cast<int>(cameras.size()); ++n)
            out[n] = cameras[n].id;
        return n;
    }
    bool RendersIntoTexture(int32_t c) override { return Cam(c).rendersIntoTexture; }
    Rectf GetPixelRect(int32_t c) override { return Cam(c).rect; }
    uint32_t GetEventMask(int32_t c) override { return Cam(c).eventMask; }
    uint32_t GetCullingMask(int32_t c) override { return Cam(c).cullingMask; }
    float GetNearClipPlane(int32_t c) override { return Cam(c).nearClip; }
    float GetFarClipPlane(int32_t c) override { return Cam(c).farClip; }
    int GetClearFlags(int32_t c) override { return Cam(c).clearFlags; }
    Ray ScreenPointToRay(int32_t c, const Vector3f& p) override
    {
        const float z = Cam(c).rayZ;
        return Ray(Vector3f(p.x, p.y, 0), Vector3f(std::sqrt(1 - z * z), 0, z));
    }
    int32_t RaycastTry(int32_t c, const Ray&, float distance, uint32_t mask) override
    {
        raycasts.push_back({c, distance, mask});
        return Cam(c).hit3D;
    }
    int32_t RaycastTry2D(int32_t c, const Ray&, float distance, uint32_t mask) override { return Cam(c).hit2D; }
    bool HasGUILayer(int32_t c) override { return Cam(c).guiLayer; }
    int32_t GUILayerHitTest(int32_t c, const Vector3f&) override { return Cam(c).guiHit; }
    bool IsAlive(int32_t id) override { return id != 0 && alive.count(id) != 0; }
    void SendMessage(int32_t target, const char* message) override
    {
        received.push_back(std::to_string(target) + ":" + message);
        if (destroyOn == received.back())
            alive.erase(target);
    }

    FakeCamera& Cam(int32_t id)
    {
        for (FakeCamera& c : cameras)
            if (c.id == id)
                return c;
        static FakeCamera none;
        return none;
    }
    FakeCamera& AddCamera(int32_t id)
    {
        cameras.push_back(FakeCamera());
        cameras.back().id = id;
        alive.insert(id);
        return cameras.back();
    }

    struct Raycast
    {
        int32_t camera;
        float distance;
        uint32_t mask;
    };
    std::vector<FakeCamera> cameras;
    std::set<int32_t> alive;
    std::vector<std::string> received;
    std::vector<Raycast> raycasts;
    std::set<int32_t*> buffers;
    std::string destroyOn;
};

class MouseEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        input = static_cast<InputManager*>(InstallManager(kInputManager, ClassID_InputManager));
        SendMouseEvents::ResetForTests();
        SetMouseEventScene(&scene);
        scene.alive = {kA, kB, kC};
        input->SetMousePosition(50, 50);
    }
    void TearDown() override
    {
        SetMouseEventScene(nullptr);
        SendMouseEvents::ResetForTests();
        ClearManagerSlot(kInputManager);
    }
    // One frame: the button's transition (if any), the events, then the end of the frame.
    std::vector<std::string> Frame(int buttonTransition = 0)
    {
        if (buttonTransition != 0)
            input->ApplyKeyTransition(kMouseButtonKeyCode, buttonTransition > 0);
        scene.received.clear();
        SendMouseEvents::DoSendMouseEvents(1);
        input->ClearFrameState();
        return scene.received;
    }
    using Messages = std::vector<std::string>;
    static constexpr int32_t kA = 11, kB = 12, kC = 13;
    FakeScene scene;
    InputManager* input = nullptr;
};
} // namespace

TEST_F(MouseEventsTest, PointerEntersStaysAndLeaves)
{
    FakeCamera& cam = scene.AddCamera(1);
    cam.hit3D = kA;
    EXPECT_EQ(Frame(), (Messages{"11:OnMouseEnter", "11:OnMouseOver"}));
    EXPECT_EQ(Frame(), (Messages{"11:OnMouseOver"}));
    scene.Cam(1).hit3D = kB;
    EXPECT_EQ(Frame(), (Messages{"11:OnMouseExit", "12:OnMouseEnter", "12:OnMouseOver"}));
    scene.Cam(1).hit3D = 0;
    EXPECT_EQ(Frame(), (Messages{"12:OnMouseExit"}));
    EXPECT_EQ(Frame(), Messages{});
}

TEST_F(MouseEventsTest, PressAndReleaseOnTheSameObjectIsAClick)
{
    scene.AddCamera(1).hit3D = kA;
    EXPECT_EQ(Frame(+1), (Messages{"11:OnMouseDown", "11:OnMouseEnter", "11:OnMouseOver"}));
    EXPECT_EQ(Frame(), (Messages{"11:OnMouseDrag", "11:OnMouseOver"}));
    EXPECT_EQ(Frame(-1), (Messages{"11:OnMouseUpAsButton", "11:OnMouseUp", "11:OnMouseOver"}));
    EXPECT_EQ(SendMouseEvents::GetPressedHit(SendMouseEvents::k3DSlot).target, 0);
}

TEST_F(MouseEventsTest, PressDragOffAndReleaseElsewhereIsNoClick)
{
    scene.AddCamera(1).hit3D = kA;
    Frame(+1);
    scene.Cam(1).hit3D = kB;
    EXPECT_EQ(Frame(), (Messages{"11:OnMouseDrag", "11:OnMouseExit", "12:OnMouseEnter", "12:OnMouseOver"}));
    EXPECT_EQ(Frame(), (Messages{"11:OnMouseDrag", "12:OnMouseOver"}));
    EXPECT_EQ(Frame(-1), (Messages{"11:OnMouseUp", "12:OnMouseOver"}));
}

TEST_F(MouseEventsTest, PressAndReleaseWithinOneFrame)
{
    scene.AddCamera(1).hit3D = kA;
    input->ApplyKeyTransition(kMouseButtonKeyCode, true);
    EXPECT_EQ(Frame(-1), (Messages{"11:OnMouseDown", "11:OnMouseEnter", "11:OnMouseOver"}));
    EXPECT_EQ(Frame(), (Messages{"11:OnMouseUpAsButton", "11:OnMouseUp", "11:OnMouseOver"}));
}

TEST_F(MouseEventsTest, TheGUITakingTheEventEmptiesEveryHitForOneFrame)
{
    FakeCamera& cam = scene.AddCamera(1);
    cam.hit3D = kA;
    cam.guiLayer = true;
    cam.guiHit = kC;
    Frame(+1);
    SendMouseEvents::SetMouseMoved();
    EXPECT_EQ(Frame(-1), (Messages{"13:OnMouseUp", "13:OnMouseExit", "11:OnMouseUp", "11:OnMouseExit"}));
    for (int slot = 0; slot < SendMouseEvents::kSlotCount; ++slot)
        EXPECT_FALSE(SendMouseEvents::IsSet(SendMouseEvents::GetCurrentHit(slot))) << slot;
    // The flag lasts one frame.
    EXPECT_EQ(Frame(), (Messages{"13:OnMouseEnter", "13:OnMouseOver", "11:OnMouseEnter", "11:OnMouseOver"}));
}

TEST_F(MouseEventsTest, SlotsAreSentInOrderGUIThen3DThen2D)
{
    FakeCamera& cam = scene.AddCamera(1);
    cam.guiLayer = true;
    cam.guiHit = kC;
    cam.hit3D = kA;
    cam.hit2D = kB;
    EXPECT_EQ(Frame(), (Messages{"13:OnMouseEnter", "13:OnMouseOver", "11:OnMouseEnter", "11:OnMouseOver",
                                 "12:OnMouseEnter", "12:OnMouseOver"}));
    EXPECT_EQ(SendMouseEvents::GetLastHit(SendMouseEvents::kGUISlot).camera, 1);
}

TEST_F(MouseEventsTest, ALaterCameraThatClearsHidesEarlierPhysicsHits)
{
    struct Case
    {
        int clearFlags;
        bool hides;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{4, false}})
    {
        SendMouseEvents::ResetForTests();
        scene.cameras.clear();
        FakeCamera& first = scene.AddCamera(1);
        first.hit3D = kA;
        first.hit2D = kB;
        first.guiLayer = true;
        first.guiHit = kC;
        scene.AddCamera(2).clearFlags = c.clearFlags;
        Frame();
        EXPECT_EQ(SendMouseEvents::GetCurrentHit(SendMouseEvents::k3DSlot).target, c.hides ? 0 : kA) << c.clearFlags;
        EXPECT_EQ(SendMouseEvents::GetCurrentHit(SendMouseEvents::k2DSlot).target, c.hides ? 0 : kB) << c.clearFlags;
        // The second camera has no GUI layer: the first one's GUI hit stays.
        EXPECT_EQ(SendMouseEvents::GetCurrentHit(SendMouseEvents::kGUISlot).target, kC) << c.clearFlags;
    }
    // A later camera's own hit replaces an earlier one's.
    scene.Cam(2).hit3D = kC;
    Frame();
    EXPECT_EQ(SendMouseEvents::GetCurrentHit(SendMouseEvents::k3DSlot).target, kC);
    EXPECT_EQ(SendMouseEvents::GetCurrentHit(SendMouseEvents::k3DSlot).camera, 2);
}

TEST_F(MouseEventsTest, EventMaskZeroStillGivesTheGUIHit)
{
    FakeCamera& cam = scene.AddCamera(1);
    cam.eventMask = 0;
    cam.guiLayer = true;
    cam.guiHit = kC;
    cam.hit3D = kA;
    EXPECT_EQ(Frame(), (Messages{"13:OnMouseEnter", "13:OnMouseOver"}));
    EXPECT_TRUE(scene.raycasts.empty());
}

TEST_F(MouseEventsTest, RayLengthAndLayerMask)
{
    FakeCamera& cam = scene.AddCamera(1);
    cam.cullingMask = 0x0f;
    cam.eventMask = 0x3c;
    cam.rayZ = 0.5f;
    Frame();
    ASSERT_EQ(scene.raycasts.size(), 1u);
    EXPECT_FLOAT_EQ(scene.raycasts[0].distance, 2000.0f); // |(far - near) / z|
    EXPECT_EQ(scene.raycasts[0].mask, 0x0cu);
    // A ray parallel to the screen plane is cast without end.
    scene.Cam(1).rayZ = 0.0f;
    Frame();
    EXPECT_EQ(scene.raycasts[1].distance, std::numeric_limits<float>::infinity());
    scene.Cam(1).rayZ = -0.25f;
    Frame();
    EXPECT_FLOAT_EQ(scene.raycasts[2].distance, 4000.0f);
}

TEST_F(MouseEventsTest, CamerasThatCannotSeeThePointer)
{
    struct Case
    {
        const char* what;
        float x, y;
        bool rendersIntoTexture;
        int skip;
        bool cameraAlive;
        bool seen;
    };
    const Case cases[] = {
        {"inside", 50, 50, false, 1, true, true},
        {"left edge", 0, 0, false, 1, true, true},
        {"right edge", 100, 50, false, 1, true, false},
        {"top edge", 50, 100, false, 1, true, false},
        {"texture camera skipped", 50, 50, true, 1, true, false},
        {"texture camera kept", 50, 50, true, 0, true, true},
        {"destroyed camera", 50, 50, false, 1, false, false},
    };
    for (const Case& c : cases)
    {
        SendMouseEvents::ResetForTests();
        scene.cameras.clear();
        FakeCamera& cam = scene.AddCamera(1);
        cam.hit3D = kA;
        cam.rendersIntoTexture = c.rendersIntoTexture;
        if (!c.cameraAlive)
            scene.alive.erase(1);
        input->SetMousePosition(c.x, c.y);
        SendMouseEvents::DoSendMouseEvents(c.skip);
        EXPECT_EQ(SendMouseEvents::GetCurrentHit(SendMouseEvents::k3DSlot).target, c.seen ? kA : 0) << c.what;
    }
}

TEST_F(MouseEventsTest, DestroyedObjectsGetNoMessages)
{
    scene.AddCamera(1).hit3D = kA;
    Frame();
    // Destroyed while under the pointer: no exit for it.
    scene.alive.erase(kA);
    EXPECT_EQ(Frame(), Messages{});

    // A press handler that destroys its object: nothing more reaches it.
    scene.alive.insert(kB);
    scene.Cam(1).hit3D = kB;
    scene.destroyOn = "12:OnMouseDown";
    EXPECT_EQ(Frame(+1), (Messages{"12:OnMouseDown"}));
    EXPECT_EQ(Frame(-1), Messages{});

    // A click handler that destroys its object: the release that follows is not sent to it.
    scene.alive.insert(kC);
    scene.Cam(1).hit3D = kC;
    scene.destroyOn = "13:OnMouseUpAsButton";
    Frame(+1);
    EXPECT_EQ(Frame(-1), (Messages{"13:OnMouseUpAsButton"}));
}

TEST_F(MouseEventsTest, TheCameraListIsReusedWhileTheCountStays)
{
    scene.AddCamera(1);
    Frame();
    Frame();
    EXPECT_EQ(scene.buffers.size(), 1u);
    scene.AddCamera(2);
    Frame();
    EXPECT_EQ(scene.buffers.size(), 2u);
}

TEST_F(MouseEventsTest, WithoutCamerasNothingHappens)
{
    SetMouseEventScene(nullptr);
    SendMouseEvents::DoSendMouseEvents(1);
    for (int slot = 0; slot < SendMouseEvents::kSlotCount; ++slot)
        EXPECT_EQ(SendMouseEvents::GetLastHit(slot).target, 0);
}
