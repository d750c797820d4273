// The home scene's manager: camera presets by scene mode and map, the zoom curves, the sun's
// intensity, music by mode, the map rule's flags and effect values, and the scene becoming ready
// once from the hub's load events.
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Game/UI/Hub/EventHub.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Player/ScreenManager.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/LightBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Game;
using System::Ref;
using ZorvoEngine::Vector3;

namespace
{
const bool gHomeClassesRegistered =
    BehaviourTest::AddClassRegistration(&RegisterLightClass) && BehaviourTest::AddClassRegistration(&RegisterCameraClass) &&
    BehaviourTest::AddClassRegistration(&RegisterGUIClasses);

void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

MapRow MakeMapRow(uint16_t id, uint32_t option, uint16_t music, uint16_t battleMusic)
{
    MapRow row{};
    row.id = id;
    row.value9 = System::Array<uint32_t>::New(4);
    (*row.value9)[0] = option;
    row.value10 = music;
    row.value11 = battleMusic;
    return row;
}

class HomeSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        EventHub::Release();
        HomeSceneManager::Release();
        home = HomeSceneManager::Instance();
        HomeSceneManager::Music() = [this](int32_t id) { music.push_back(id); };
        ConfigTables::SetWideScreen(false);
    }
    void TearDown() override
    {
        HomeSceneManager::Music() = nullptr;
        HomeSceneManager::Release();
        BehaviourTest::Frame();
        SceneUnitManager::Release();
        SceneActorManager::Release();
        EventHub::Release();
        ConfigTables::SetWideScreen(false);
    }

    HomeSceneManager* home = nullptr;
    std::vector<int32_t> music;
};
} // namespace

TEST_F(HomeSceneTest, TheCameraTakesThePresetOfTheModeAndMap)
{
    home->CreateCameraController();
    const Ref<TouchCameraCtrl> touch = home->GetTouchCamera();
    ASSERT_FALSE(IsDead(touch.Get()));
    const Ref<ZorvoEngine::Camera> camera = touch->GetCamera();
    ASSERT_FALSE(IsDead(camera.Get()));
    home->CreateCameraController();
    EXPECT_EQ(home->GetTouchCamera().Get(), touch.Get());

    struct Case
    {
        const char* name;
        uint8_t mode;
        uint16_t mapId;
        uint32_t option;
        bool wide;
        Vector3 position;
        Vector3 angles;
        float nearClip;
    };
    const Vector3 shipped{12.39f, 16.43f, -12.48f};
    const Vector3 shippedAngles{40.78f, 315.0f, 1.12f};
    const Case cases[] = {
        {"single-area scene", 1, 101, 0, false, shipped, shippedAngles, 0.3f},
        {"world map", 2, 101, 1, false, shipped, shippedAngles, 0.3f},
        {"map 9000 with option 1 is no special map", 2, 9000, 1, false, shipped, shippedAngles, 0.3f},
        {"special map 9001 with option 1", 2, 9001, 1, false, {8.1f, 3.8f, -0.6f}, {11.9f, 273.9f, 0.0f}, 0.3f},
        {"special map id without option 1", 2, 9001, 2, false, shipped, shippedAngles, 0.3f},
        {"battle view", 3, 101, 0, false, {17.96f, 11.72f, -11.95f}, {28.92f, 302.53f, 1.43f}, 0.01f},
        {"battle view on a wide screen", 3, 101, 0, true, {14.2f, 9.5f, -9.4f}, {28.92f, 302.53f, 1.43f}, 0.01f},
        {"no map", 0, 0, 0, false, {0, 0, 0}, {0, 0, 0}, 0.01f},
        {"an unknown mode", 7, 101, 0, false, {0, 0, 0}, {0, 0, 0}, 0.01f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        touch->SetFov45();
        ConfigTables::SetWideScreen(c.wide);
        home->SetMapRows(MakeMapRow(c.mapId, c.option, 0, 0), MapSettingsRow{});
        home->SetSceneMode(c.mode, false);
        ExpectNear(touch->GetCameraLocalPosition(), c.position);
        ExpectNear(touch->GetCameraLocalEuler(), c.angles);
        // The camera object itself sits there.
        ExpectNear(camera->get_transform()->get_localPosition(), c.position);
        EXPECT_NEAR(camera->get_nearClipPlane(), c.nearClip, 1e-5f);
        EXPECT_NEAR(camera->get_fieldOfView(), c.mode == 3 ? 35.0f : 45.0f, 1e-4f);
    }
}

TEST_F(HomeSceneTest, TheZoomCurvesEaseFromPresetOneToPresetTwo)
{
    // As shipped both ends are equal: pinches change only the field of view.
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        ExpectNear(home->EvalZoomPosition(t), home->preset1Position);
        ExpectNear(home->EvalZoomRotation(t), home->preset1Angles);
    }
    home->preset1Position = {0, 0, 0};
    home->preset2Position = {10, 20, -40};
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
    for (const auto& [t, share] : cases)
        ExpectNear(home->EvalZoomPosition(t), Vector3{10 * share, 20 * share, -40 * share});

    home->SetMapRows(MakeMapRow(101, 0, 0, 0), MapSettingsRow{});
    home->SetSceneMode(2, false);
    EXPECT_TRUE(home->IsFieldZoomScene());
    home->SetMapRows(MakeMapRow(9000, 0, 0, 0), MapSettingsRow{});
    EXPECT_FALSE(home->IsFieldZoomScene());
    home->SetMapRows(MakeMapRow(101, 0, 0, 0), MapSettingsRow{});
    home->SetSceneMode(1, false);
    EXPECT_FALSE(home->IsFieldZoomScene());
}

TEST_F(HomeSceneTest, TheSunDimsByItsAngle)
{
    home->CreateSunLight();
    Ref<ZorvoEngine::Light> light = home->sunLight->GetComponent<ZorvoEngine::Light>();
    ASSERT_FALSE(IsDead(light.Get()));
    ::Light* native = PPtr<::Light>(light->GetInstanceID());
    const std::pair<float, float> cases[] = {{90.0f, 1.3f}, {45.0f, 0.8f}, {91.0f, 0.3f}};
    for (const auto& [angle, intensity] : cases)
    {
        home->SetLightIntensityByAngle(angle);
        EXPECT_NEAR(native->GetIntensity(), intensity, 1e-5f) << angle;
    }
}

TEST_F(HomeSceneTest, ModesPlayTheirMusicAndTakeTheMapRulesEffectValues)
{
    MapSettingsRow rule{};
    rule.id = 7;
    rule.flags = (1u << 9) | (1u << 17); // map flags 10 and 18
    rule.value8 = 2;
    rule.value9 = 30001;
    rule.value10 = 30002;
    home->SetMapRows(MakeMapRow(101, 0, 12, 34), rule);
    // The effect values come in with the next mode change.
    EXPECT_EQ(home->GetEffectRule(), 0);
    home->SetSceneMode(2, false);
    EXPECT_EQ(home->GetEffectRule(), 2);
    EXPECT_EQ(home->effectRowA, 30001);
    EXPECT_EQ(home->effectRowB, 30002);
    EXPECT_EQ(home->GetMapRuleId(), 7);
    EXPECT_TRUE(home->HasMapFlag10());
    EXPECT_TRUE(home->HasMapFlag18());
    EXPECT_FALSE(home->HasMapFlag5());
    EXPECT_FALSE(home->HasMapFlag24());

    home->SetSceneMode(1, false);
    home->SetSceneMode(3, false);
    home->RestorePreviousMode();
    EXPECT_EQ(home->GetSceneMode(), 1);
    home->SetSceneMode(0, false);
    EXPECT_EQ(music, (std::vector<int32_t>{12, 12, 34, 12, 1}));

    // A map without a rule row: every flag is off.
    home->SetMapRows(MakeMapRow(102, 0, 0, 0), MapSettingsRow{});
    EXPECT_FALSE(home->HasMapFlag10());
    EXPECT_FALSE(home->HasMapFlag18());
}

TEST_F(HomeSceneTest, TheSceneBecomesReadyOnceFromTheLoadEvents)
{
    RecordingGameUi ui;
    home->sceneReady = false;
    SceneUnitManager* units = SceneUnitManager::Instance();
    units->loading = true;
    units->pendingModels = 2;
    EventHub::Instance()->DispatchStateCode(HomeSceneManager::kEventUnitsLoaded);
    EXPECT_FALSE(home->IsSceneReady());
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, HomeSceneManager::kWindowMapPanel), 0);

    units->pendingModels = 0;
    EventHub::Instance()->DispatchStateCode(HomeSceneManager::kEventUnitsLoaded);
    EXPECT_TRUE(home->IsSceneReady());
    SceneActorManager* actors = SceneActorManager::Instance();
    actors->listReceived = true;
    actors->pendingLoads = 0;
    EventHub::Instance()->DispatchStateCode(HomeSceneManager::kEventActorsLoaded);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, HomeSceneManager::kWindowMapPanel), 1);
}

TEST_F(HomeSceneTest, TheMapsEffectRuleChangesAnActorsDisplay)
{
    EffectRow rowA{};
    rowA.id = 501;
    rowA.value4 = 71;
    rowA.displayId = 72;
    rowA.durationMs = 2500;
    rowA.scalePercent = 150;
    EffectRow rowB = rowA;
    rowB.id = 502;
    rowB.displayId = 82;
    ConfigTables::BuildEffectTable(System::Array<EffectRow>::From({rowA, rowB}));
    PlayerData::Instance()->SetGroupId(9);

    struct Case
    {
        const char* name;
        uint16_t rule;
        uint16_t rowA, rowB;
        uint8_t kind;
        uint16_t group;
        uint8_t side;
        uint16_t expected;
    };
    const Case cases[] = {
        {"rule 1, the kind", 1, 501, 502, HomeSceneManager::kMapEffectKind, 0, 0, 501},
        {"rule 1, another kind", 1, 501, 502, 0, 0, 0, 502},
        {"rule 1 without row A", 1, 0, 502, HomeSceneManager::kMapEffectKind, 0, 0, 502},
        {"rule 2, the player's group", 2, 501, 502, 0, 9, 0, 501},
        {"rule 2, another group", 2, 501, 502, 0, 3, 0, 502},
        {"rule 3, side 5", 3, 501, 502, 0, 0, 5, 502},
        {"rule 3, side 4", 3, 501, 502, 0, 0, 4, 501},
        {"rule 3, side 4 without row A", 3, 0, 502, 0, 0, 4, 0},
        {"rule 3, another side", 3, 501, 502, 0, 0, 1, 0},
        {"rule 0x103 uses its low byte", 0x103, 501, 502, 0, 0, 4, 501},
        {"no rule", 0, 501, 502, 0, 0, 4, 0},
        {"a row the table lacks", 3, 599, 502, 0, 0, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapSettingsRow rule{};
        rule.value8 = static_cast<uint8_t>(c.rule);
        rule.value9 = c.rowA;
        rule.value10 = c.rowB;
        home->SetMapRows(MakeMapRow(101, 0, 0, 0), rule);
        home->SetSceneMode(2, false);
        home->effectRule = c.rule;
        Ref<EffectDisplayInfo> info = EffectDisplayInfo::CreateEmpty();
        info->DisplayId = 5;
        info->ModelId = 6;
        info->Scale = 1.0f;
        info->DurationSeconds = 3.0f;
        // As an actor's display comes in: its own kind, group and side choose.
        info->Kind = c.kind;
        info->GroupId = c.group;
        info->Side = c.side;
        home->AdjustDisplayInfo(info);
        const EffectRow& chosen = c.expected == 501 ? rowA : rowB;
        EXPECT_EQ(info->DisplayId, c.expected ? chosen.displayId : 5);
        EXPECT_EQ(info->ModelId, c.expected ? 71 : 6);
        EXPECT_NEAR(info->DurationSeconds, c.expected ? 2.5f : 3.0f, 1e-5f);
        EXPECT_NEAR(info->Scale, c.expected ? 1.5f : 1.0f, 1e-5f);
    }
    // A display without a first display id is left alone.
    Ref<EffectDisplayInfo> none = EffectDisplayInfo::CreateEmpty();
    none->DisplayId = 0;
    EXPECT_EQ(home->ApplyMapEffect(*none, 0, 0, 4), 0);
    EXPECT_EQ(none->ModelId, 0);
    PlayerData::Instance()->SetGroupId(0);
    ConfigTables::ResetRowsForTests();
}

TEST_F(HomeSceneTest, APinchZoomsTheViewOneFrameLaterAndAlongTheCurvesInAFieldScene)
{
    home->CreateCameraController();
    const Ref<TouchCameraCtrl> touch = home->GetTouchCamera();
    const Ref<ZorvoEngine::GameObject> target = System::New<ZorvoEngine::GameObject>(System::String::New("Target"));
    target->get_transform()->set_position(Vector3{4, 0, 6});
    touch->SetFollowTarget(target->get_transform());
    touch->SetFollowEnabled(true);
    using ZorvoEngine::Vector2;
    const Vector2 origin{0, 0};

    // Until zoom is switched on a pinch does nothing.
    touch->PinchStep(0.1f, 2, origin, Vector2{100, 0});
    EXPECT_FALSE(touch->IsPinching());
    touch->SetZoomEnabled(true);

    struct Frame
    {
        const char* name;
        int32_t touches;
        float distance;
        float fovAfter;
        bool pinching;
    };
    const Frame frames[] = {
        {"first two-finger frame: measured only", 2, 100, 35, true},
        {"spread by 100: the change waits a frame", 2, 200, 35, true},
        {"the change applies: -30, clamped at 15", 2, 200, 15, true},
        {"one finger ends the pinch", 1, 0, 15, false},
        {"the stored change applies once more", 2, 200, 15, true},
        {"together by 50", 2, 150, 15, true},
        {"+15", 2, 150, 30, true},
        {"three fingers end it too", 3, 0, 30, false},
    };
    for (const Frame& f : frames)
    {
        SCOPED_TRACE(f.name);
        touch->PinchStep(0.1f, f.touches, origin, Vector2{f.distance, 0});
        EXPECT_NEAR(touch->GetTargetFieldOfView(), f.fovAfter, 1e-4f);
        EXPECT_EQ(touch->IsPinching(), f.pinching);
        EXPECT_TRUE(touch->IsPinchTouch()) << "the fingers are a pinch's until none is down";
    }
    // No finger on the screen (the input here has none): the fingers' pinch is over, zoom on or off.
    touch->SetZoomEnabled(false);
    touch->Update();
    EXPECT_FALSE(touch->IsPinchTouch());
    touch->SetZoomEnabled(true);

    // The guide not done: the rig sits on the target and the view is the pinch's at once.
    touch->Follow(0.1f);
    ExpectNear(touch->get_transform()->get_position(), Vector3{4, 0, 6});
    EXPECT_NEAR(touch->GetCamera()->get_fieldOfView(), 30.0f, 1e-4f);
    // Afterwards both ease in by the frame time times the follow speed (0.5 here).
    touch->SetOffsetY(2);
    touch->ApplyZoom(-0.5f);
    touch->Follow(0.1f, false);
    ExpectNear(touch->get_transform()->get_position(), Vector3{4, 1, 6});
    EXPECT_NEAR(touch->GetCamera()->get_fieldOfView(), 22.5f, 1e-4f);

    // In the world map's field scene the camera also follows the zoom curves.
    home->preset1Position = {0, 0, 0};
    home->preset2Position = {0, 20, 0};
    home->SetMapRows(MakeMapRow(101, 0, 0, 0), MapSettingsRow{});
    home->SetSceneMode(2, false);
    touch->ApplyZoom(-1.0f);
    ExpectNear(touch->GetCamera()->get_transform()->get_localPosition(), Vector3{0, 0, 0});
    touch->ApplyZoom(1.0f / 3.0f); // 25 degrees: t = 0.5
    ExpectNear(touch->GetCamera()->get_transform()->get_localPosition(), Vector3{0, 10, 0});

    // A destroyed target stops following without an error.
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(target.Get()));
    BehaviourTest::Frame();
    touch->Follow(0.1f);
    touch->PinchStep(0.1f, 2, origin, Vector2{10, 0});
}

TEST_F(HomeSceneTest, TheCameraFollowsTheGivenTargetAndClosesUpOnOneLayer)
{
    home->CreateCameraController();
    const Ref<TouchCameraCtrl> touch = home->GetTouchCamera();
    const Ref<ZorvoEngine::Camera> camera = touch->GetCamera();
    EXPECT_EQ(camera->get_cullingMask(), HomeSceneManager::kCameraLayers);
    const Ref<ZorvoEngine::GameObject> target = System::New<ZorvoEngine::GameObject>(System::String::New("Target"));
    target->get_transform()->set_position(Vector3{1, 2, 3});
    touch->SetOffsetY(10);
    touch->SetOffsetZ(-5);
    touch->SetFollowEnabled(false);
    home->SetSceneMode(2, false);
    home->FocusCamera(target, false);
    EXPECT_EQ(touch->GetFollowTarget().Get(), target->get_transform().Get());
    EXPECT_TRUE(touch->IsFollowEnabled());
    ExpectNear(touch->get_transform()->get_position(), Vector3{1, 12, -2});
    // The battle view follows nothing: the rig stands at the battle's camera point.
    HomeSceneManager::Battle().cameraPoint = [] { return Vector3{-200, 0, 0}; };
    home->SetSceneMode(3, true);
    HomeSceneManager::Battle().cameraPoint = nullptr;
    EXPECT_TRUE(IsDead(touch->GetFollowTarget().Get()));
    ExpectNear(touch->get_transform()->get_position(), Vector3{-200, 0, 0});

    const std::pair<int32_t, int32_t> layers[] = {{0, 1}, {5, 1 << 5}, {31, int32_t(1u << 31)}, {33, 1 << 1}};
    for (const auto& [layer, mask] : layers)
    {
        touch->CullOnlyLayer(layer);
        EXPECT_EQ(camera->get_cullingMask(), mask) << layer;
    }
    touch->RestoreCullingMask();
    EXPECT_EQ(camera->get_cullingMask(), HomeSceneManager::kCameraLayers);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(target.Get()));
}

namespace
{
struct Counter
{
    int32_t calls = 0;
    Ref<System::Action<>> Callback()
    {
        return System::Action<>::New([this] { ++calls; });
    }
};

void Steps(int32_t count, float dt)
{
    for (int32_t i = 0; i < count; ++i)
        Tweening::Tweens::Update(dt);
}
} // namespace

TEST_F(HomeSceneTest, StartingTheRigTakesItsOffsetsAndHearsTheZoomEvent)
{
    const Ref<TouchCameraCtrl> touch = home->GetTouchCamera();
    ASSERT_FALSE(IsDead(touch.Get()));
    // The manager made its rig at start, under its own object, with a camera tagged as the main one.
    EXPECT_EQ(touch->get_transform()->get_parent().Get(), home->GetHomeTransform().Get());
    EXPECT_EQ(ZorvoEngine::Camera::get_main().Get(), touch->GetCamera().Get());
    EXPECT_TRUE(home->pendingModuleEntry);
    EXPECT_EQ(home->GetSceneMode(), 0);
    touch->get_transform()->set_position(Vector3{0, 5, -7});
    touch->get_transform()->set_localEulerAngles(Vector3{10, 20, 0});
    touch->Start();
    EXPECT_FLOAT_EQ(touch->GetOffsetY(), 5.0f);
    EXPECT_FLOAT_EQ(touch->GetOffsetZ(), -7.0f);
    EXPECT_TRUE(touch->IsFollowEnabled());
    // Its own camera stays the main one: the saved mask is kept.
    EXPECT_EQ(touch->GetCamera().Get(), ZorvoEngine::Camera::get_main().Get());

    struct Event
    {
        int32_t id;
        uint16_t value;
        bool zoom;
    };
    const Event events[] = {{49, 1, true}, {48, 0, true}, {49, 0, false}, {50, 1, false}, {49, 0x101, true}, {49, 2, false}};
    for (const Event& e : events)
    {
        EventHub::Instance()->DispatchUnitValue(UnitValue{e.id, e.value});
        EXPECT_EQ(touch->IsZoomEnabled(), e.zoom) << e.id << " " << e.value;
    }
    // Going away, it is no longer heard.
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(home->cameraRig.Get()));
    EventHub::Instance()->DispatchUnitValue(UnitValue{49, 1});
}

TEST_F(HomeSceneTest, AMainCameraOfTheSceneIsUsedAndItsMaskNotSaved)
{
    HomeSceneManager::Release();
    const Ref<ZorvoEngine::GameObject> scene = System::New<ZorvoEngine::GameObject>(System::String::New("Main Camera"));
    scene->set_tag(System::String::New("MainCamera"));
    const Ref<ZorvoEngine::Camera> main = scene->AddComponent<ZorvoEngine::Camera>();
    main->set_cullingMask(0x77);
    home = HomeSceneManager::Instance();
    const Ref<TouchCameraCtrl> touch = home->GetTouchCamera();
    EXPECT_EQ(touch->GetCamera().Get(), main.Get());
    EXPECT_EQ(touch->get_transform()->get_childCount(), 0);
    touch->RestoreCullingMask();
    EXPECT_EQ(main->get_cullingMask(), 0);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(scene.Get()));
}

TEST_F(HomeSceneTest, RigMovesPathsAndCloseUpsRunOneSequenceAtATime)
{
    Tweening::Tweens::ResetForTests();
    const Ref<TouchCameraCtrl> touch = home->GetTouchCamera();
    const Ref<ZorvoEngine::Transform> rig = touch->get_transform();
    const Ref<ZorvoEngine::Transform> lens = touch->GetCamera()->get_transform();

    // A rig move; a second one stops the first, whose end does not forget the second.
    touch->TweenRigTo(10, 0, 0, 1.0f);
    const Ref<Tweening::Sequence> first = touch->GetTween();
    ASSERT_TRUE(first.Get());
    Steps(1, 0.5f);
    EXPECT_GT(rig->get_position().x, 0.0f);
    touch->TweenRigTo(1, 2, 3, 1.0f);
    EXPECT_FALSE(first->IsActive());
    ASSERT_TRUE(touch->GetTween().Get());
    EXPECT_NE(touch->GetTween().Get(), first.Get());
    Steps(2, 0.6f);
    ExpectNear(rig->get_position(), Vector3{1, 2, 3});
    EXPECT_FALSE(touch->GetTween().Get()); // removed at its end: forgotten
    // A move to where the rig stands still starts nothing; one while the rig moves stops the move.
    touch->TweenRigTo(1, 2, 3, 1.0f);
    EXPECT_FALSE(touch->GetTween().Get());
    touch->TweenRigTo(10, 0, 0, 1.0f);
    const Ref<Tweening::Sequence> away = touch->GetTween();
    touch->TweenRigTo(1, 2, 3, 1.0f);
    EXPECT_FALSE(away->IsActive());
    Steps(2, 0.6f);
    ExpectNear(rig->get_position(), Vector3{1, 2, 3});

    // Paths: a second path without restart runs together with the first; with restart it replaces
    // them. Each callback runs once when its path ends.
    Counter a, b, c;
    lens->set_localPosition(Vector3{0, 0, 0});
    touch->PlayPath({Vector3{4, 0, 0}, Vector3{4, 4, 0}}, {}, a.Callback(), false, 1.0f);
    const Ref<Tweening::Sequence> paths = touch->GetTween();
    touch->PlayPath({Vector3{0, 0, 2}}, {}, b.Callback(), false, 0.5f);
    EXPECT_EQ(touch->GetTween().Get(), paths.Get());
    EXPECT_EQ(paths->ItemCount(), 2);
    Steps(1, 0.6f);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(a.calls, 0);
    Steps(1, 0.5f);
    EXPECT_EQ(a.calls, 1);
    ExpectNear(lens->get_localPosition(), Vector3{4, 4, 0});
    touch->PlayPath({Vector3{1, 1, 1}}, {Tweening::PathType::CatmullRom, 10, false}, nullptr, false, 1.0f);
    const Ref<Tweening::Sequence> running = touch->GetTween();
    touch->PlayPath({Vector3{2, 2, 2}}, {}, c.Callback(), true, 1.0f);
    EXPECT_FALSE(running->IsActive());
    Steps(2, 0.6f);
    EXPECT_EQ(c.calls, 1);
    ExpectNear(lens->get_localPosition(), Vector3{2, 2, 2});

    // A close-up: the object's children on the layer, the camera sees only it from beside the
    // object and eases closer over a fifth of the duration.
    home->SetSceneMode(2, false);
    const Ref<ZorvoEngine::GameObject> model = System::New<ZorvoEngine::GameObject>(System::String::New("Model"));
    const Ref<ZorvoEngine::GameObject> part = System::New<ZorvoEngine::GameObject>(System::String::New("Part"));
    part->get_transform()->SetParent(model->get_transform(), false);
    touch->ShowCloseUp(model, 17, 2.0f);
    EXPECT_EQ(part->get_layer(), 17);
    EXPECT_EQ(model->get_layer(), 0);
    EXPECT_EQ(touch->GetCamera()->get_cullingMask(), 1 << 17);
    EXPECT_EQ(lens->get_parent().Get(), model->get_transform().Get());
    ExpectNear(lens->get_localPosition(), TouchCameraCtrl::kCloseUpStart);
    ExpectNear(lens->get_localEulerAngles(), TouchCameraCtrl::kCloseUpEuler);
    Steps(1, 0.41f);
    ExpectNear(lens->get_localPosition(), TouchCameraCtrl::kCloseUpEnd);

    // Back: no move, the rig under the manager, the camera on the rig at the mode's preset, its
    // mask restored.
    touch->TweenRigTo(5, 5, 5, 3.0f);
    rig->SetParent(model->get_transform(), true);
    touch->ResetView();
    EXPECT_FALSE(touch->GetTween().Get());
    EXPECT_EQ(rig->get_parent().Get(), home->GetHomeTransform().Get());
    EXPECT_EQ(lens->get_parent().Get(), rig.Get());
    ExpectNear(lens->get_localPosition(), home->preset2Position);
    EXPECT_EQ(touch->GetCamera()->get_cullingMask(), HomeSceneManager::kCameraLayers);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(model.Get()));
    Tweening::Tweens::ResetForTests();
}

// The view over the map: in the middle of the map the rig follows its target as ever; towards an
// edge or a corner the rig stops where the whole view is still over the map, but never so far that
// the target leaves the middle part of the view (clear of the main window's controls); standing,
// the rig stands still.
TEST_F(HomeSceneTest, TheViewKeepsOverTheMapAndItsTargetInTheMiddleOfIt)
{
    // A screen of the sample window's size (none: the view has no size and nothing is kept).
    const bool hadScreen = GetScreenManagerPtr() != nullptr;
    if (!hadScreen)
        SetScreenManager(new ScreenManagerHeadless(1024, 768));
    home->SetSceneMode(1, false);
    const Ref<TouchCameraCtrl> touch = home->GetTouchCamera();
    const Ref<ZorvoEngine::Camera> camera = touch->GetCamera();
    ASSERT_GT(camera->get_pixelRect().get_width(), 0.0f);
    touch->SetViewBoundsSource([](Vector3& min, Vector3& max) {
        min = Vector3{0, 0, 0};
        max = Vector3{90, 0, 90};
        return true;
    });
    const Ref<ZorvoEngine::GameObject> target = System::New<ZorvoEngine::GameObject>(System::String::New("Target"));
    touch->SetFollowTarget(target->get_transform());
    touch->SetFollowEnabled(true);
    // The camera's view worked out from its transform as it stands (its matrices are those of its
    // last render, and nothing renders here): where a viewport point meets the ground, and where a
    // point of the ground is seen.
    const ZorvoEngine::Rect screen = camera->get_pixelRect();
    const float aspect = screen.get_width() / screen.get_height();
    const float slope = std::tan(camera->get_fieldOfView() * 0.5f * 3.14159265f / 180.0f);
    auto groundAt = [&](float u, float v) {
        const Vector3 o = camera->get_transform()->get_position();
        const Vector3 d = camera->get_transform()->TransformDirection(Vector3{(2 * u - 1) * slope * aspect, (2 * v - 1) * slope, 1});
        const float t = -o.y / d.y;
        return Vector3{o.x + d.x * t, 0, o.z + d.z * t};
    };
    auto seenAt = [&](Vector3 p) {
        const Vector3 local = camera->get_transform()->InverseTransformPoint(p);
        return Vector3{0.5f + local.x / (local.z * slope * aspect) * 0.5f, 0.5f + local.y / (local.z * slope) * 0.5f, local.z};
    };
    struct Case
    {
        const char* name;
        Vector3 at;
        bool viewInside;
    };
    const Case cases[] = {
        {"the middle of the map", {45, 0, 45}, true},
        {"near the edge, where the view stops", {45, 0, 9}, true},
        {"at the edge", {45, 0, 0.5f}, false},
        {"at the corner", {0.5f, 0, 0.5f}, false},
        {"at the far corner", {89.5f, 0, 89.5f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        target->get_transform()->set_position(c.at);
        for (int i = 0; i < 200; ++i)
            touch->Follow(0.05f, false);
        const Vector3 rig = touch->get_transform()->get_position();
        touch->Follow(0.05f, false);
        ExpectNear(touch->get_transform()->get_position(), rig);
        const Vector3 seen = seenAt(c.at);
        EXPECT_GE(seen.x, TouchCameraCtrl::kSafeLeft - 1e-3f);
        EXPECT_LE(seen.x, TouchCameraCtrl::kSafeRight + 1e-3f);
        EXPECT_GE(seen.y, TouchCameraCtrl::kSafeBottom - 1e-3f);
        EXPECT_LE(seen.y, TouchCameraCtrl::kSafeTop + 1e-3f);
        bool inside = true;
        float nearest = 90;
        for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
        {
            const Vector3 p = groundAt(u, v);
            inside = inside && p.x >= -1e-2f && p.x <= 90.01f && p.z >= -1e-2f && p.z <= 90.01f;
            nearest = std::min(nearest, p.z);
        }
        EXPECT_EQ(inside, c.viewInside);
        if (c.at.z == 9)
        {
            EXPECT_NEAR(nearest, 0.0f, 0.05f) << "the view's edge on the map's";
            EXPECT_GT(rig.z, c.at.z + 1) << "the rig held back from its target";
        }
        // In the middle the rig stands by its target: on it, or as near as frames the target in the
        // safe part of the view.
        if (c.at.x == 45 && c.at.z == 45)
        {
            EXPECT_LT(std::hypot(rig.x - c.at.x, rig.z - c.at.z), 1.0f);
        }
    }
    // A picked figure near the target comes into the clear part of the view, the target kept in the
    // safe part; one too far for both is let go, the target framed as before.
    const Ref<ZorvoEngine::GameObject> picked = System::New<ZorvoEngine::GameObject>(System::String::New("Picked"));
    touch->SetFocus(picked->get_transform());
    struct FocusCase
    {
        const char* name;
        Vector3 at, focus;
        bool framed;
    };
    const FocusCase focusCases[] = {
        {"a step in front", {45, 0, 45}, {45, 0, 43.5f}, true},
        {"a step behind", {45, 0, 45}, {45, 0, 47}, true},
        {"beside, on the left", {45, 0, 45}, {42, 0, 45}, true},
        {"beside, on the right, near the map's edge", {86, 0, 45}, {88, 0, 45}, true},
        {"too far", {45, 0, 45}, {45, 0, 15}, false},
    };
    for (const FocusCase& c : focusCases)
    {
        SCOPED_TRACE(c.name);
        target->get_transform()->set_position(c.at);
        picked->get_transform()->set_position(c.focus);
        for (int i = 0; i < 200; ++i)
            touch->Follow(0.05f, false);
        EXPECT_EQ(touch->FramesFocus(), c.framed);
        const Vector3 seen = seenAt(c.at);
        EXPECT_GE(seen.x, TouchCameraCtrl::kSafeLeft - 1e-3f);
        EXPECT_LE(seen.x, TouchCameraCtrl::kSafeRight + 1e-3f);
        EXPECT_GE(seen.y, TouchCameraCtrl::kSafeBottom - 1e-3f);
        EXPECT_LE(seen.y, TouchCameraCtrl::kSafeTop + 1e-3f);
        const Vector3 focus = seenAt(c.focus);
        const bool clear = focus.x >= TouchCameraCtrl::kClearLeft - 1e-3f && focus.x <= TouchCameraCtrl::kClearRight + 1e-3f &&
                           focus.y >= touch->GetClearBottom() - 1e-3f && focus.y <= TouchCameraCtrl::kClearTop + 1e-3f;
        EXPECT_EQ(clear, c.framed) << focus.x << ", " << focus.y;
    }
    touch->SetFocus(nullptr);
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(picked.Get()));
    // Without bounds the rig is on its target again.
    target->get_transform()->set_position(Vector3{89.5f, 0, 89.5f});
    touch->SetViewBoundsSource(nullptr);
    for (int i = 0; i < 200; ++i)
        touch->Follow(0.05f, false);
    ExpectNear(touch->get_transform()->get_position(), Vector3{89.5f, 0, 89.5f});
    ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(target.Get()));
    if (!hadScreen)
        ReleaseScreenManager();
}
