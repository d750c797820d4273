#include "Game/UI/Widgets/DevPanels.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Login/ServerFolders.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::Rect;

ZORVO_DEFINE_CLASS_IN(EffectTestPanel, "Assembly-CSharp.dll", "", "EffectTestPanel")
{
    ZORVO_FIELDS(GAME_EFFECT_TEST_PANEL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnGUI);
    ZORVO_METHOD(Ping);
}

ZORVO_DEFINE_CLASS_IN(SceneTimingPanel, "Assembly-CSharp.dll", "", "SceneTimingPanel")
{
    ZORVO_FIELDS(GAME_SCENE_TIMING_PANEL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnGUI);
}

// ---- The loading sequence ----

namespace
{
DevLoadingSteps GameSteps()
{
    return DevLoadingSteps{[] { return ServerFolders::CreateFolderListRoutine(); }, [] { return AssetMgr::WaitReady(); },
                           [] { return ConfigTables::LoadAllTables(); }};
}

// Starts the routine through the runner and yields until it has ended.
Ref<System::IEnumerator> RunStep(std::function<Ref<System::IEnumerator>()> step)
{
    CoroutineHandle handle = CoroutineMgr::Start(step());
    co_yield handle.Coroutine();
}

System::TimeSpan Since(System::DateTime start)
{
    return System::TimeSpan::FromTicks(System::DateTime::get_Now().get_Ticks() - start.get_Ticks());
}
} // namespace

DevLoadingSteps& DevLoadingSequence::Steps()
{
    static DevLoadingSteps steps = GameSteps();
    return steps;
}

void DevLoadingSequence::RestoreSteps() { Steps() = GameSteps(); }

Ref<System::IEnumerator> DevLoadingSequence::Create(std::function<void()> ready)
{
    const DevLoadingSteps steps = Steps();
    for (const auto* step : {&steps.folders, &steps.bundles, &steps.tables})
    {
        CoroutineHandle handle = CoroutineMgr::Start(RunStep(*step));
        co_yield handle.Coroutine();
    }
    ready();
}

std::string DevLoadingSequence::TimeText(System::TimeSpan elapsed) { return "Load time: " + elapsed.ToString()->ToUtf8(); }

// ---- The effect test ----

void EffectTestPanel::Ctor()
{
    effectKind = 2;
    effectId = 10008;
    label = String::New(u"");
}

void EffectTestPanel::Start()
{
    Ref<EffectTestPanel> self(this);
    CoroutineMgr::Start(DevLoadingSequence::Create([self] { self->ready = true; }));
}

void EffectTestPanel::OnGUI()
{
    if (!ready)
        return;
    ZorvoEngine::GUI::Label(Rect::Make(100, 50, 100, 50), label);
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 100, 100, 50), String::New(u"Play")))
        Play();
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 200, 100, 50), String::New(u"Stop")))
        Stop();
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 300, 100, 50), String::New(u"Log")))
        LogEffect();
}

void EffectTestPanel::Play()
{
    if (IsDead(anchor.Get()))
        System::ThrowNullReferenceException();
    effect = EffectManager::PlayEffect(0, 5, 1, anchor->get_transform());
}

void EffectTestPanel::Stop() { EffectManager::StopEffect(Ref<System::Object>(effect.Get())); }

void EffectTestPanel::LogEffect()
{
    LogString(std::string("Effect test: no effect held: ") + (IsDead(effect.Get()) ? "true" : "false"));
}

void EffectTestPanel::Ping() { LogString("Effect test: ping"); }

// ---- The scene timing panel ----

void SceneTimingPanel::Ctor()
{
    sceneCounter = 1;
    label = String::New(u"");
    pendingMeshes = 3;
    pendingMaterials = 9;
    pendingTextures = 4;
}

void SceneTimingPanel::Start()
{
    Ref<SceneTimingPanel> self(this);
    CoroutineMgr::Start(DevLoadingSequence::Create([self] { self->ready = true; }));
}

void SceneTimingPanel::OnGUI()
{
    if (!ready)
        return;
    ZorvoEngine::GUI::Label(Rect::Make(100, 50, 100, 50), label);
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 100, 100, 50), String::New(u"Load scene")))
        StartSceneLoad();
    if (ZorvoEngine::GUI::Button(Rect::Make(100, 200, 100, 50), String::New(u"Load scene again")))
        StartSceneLoad();
}

int16_t SceneTimingPanel::TakeSceneNumber()
{
    if (sceneCounter > 2)
        sceneCounter = 1;
    return sceneCounter++;
}

void SceneTimingPanel::StartSceneLoad() { CoroutineMgr::Start(TimedSceneLoad(TakeSceneNumber())); }

Ref<System::IEnumerator> SceneTimingPanel::TimedSceneLoad(int16_t setup)
{
    Ref<SceneTimingPanel> self(this);
    const System::DateTime start = System::DateTime::get_Now();
    CoroutineHandle load = CoroutineMgr::Start(HomeSceneManager::Instance()->CreateSetupLoadRoutine(
        static_cast<uint16_t>(setup), kLoadBudget, kLoadSpot, kLoadFlag, kLoadSteps));
    co_yield load.Coroutine();
    const std::string text = DevLoadingSequence::TimeText(Since(start));
    self->label = String::New(text);
    LogString("Scene timing: set-up " + std::to_string(setup) + ": " + text);
}
} // namespace Game
