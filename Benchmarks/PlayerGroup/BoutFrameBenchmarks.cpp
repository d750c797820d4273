// Window 110 from the game sample's prefab in a running bout, one frame of the game: its actor's
// animator (a character of 20 bones playing its idle clip), its three effects, its two looping
// tweens (the blinking line and the moving pointer), the tap hint's idle timer, the countdown
// routine and the canvases' rebuild; against stepping the same animator, effects and tweens alone.

#include "Benchmarks/PlayerGroup/SamplePrefabs.h"
#include "Benchmarks/Support/AnimatorChains.h"
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Module15/Views/Module15WindowScripts.h"
#include "Game/Module15/Views/Win110View.h"
#include "Game/Module15Lists/ActivePackage.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/TappingBout/Win110Ctrl.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Platform/Tween/Tween.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/AnimatorScriptBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace BoutBench
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

constexpr int32_t kBones = 20;
constexpr double kFrame = 1.0 / 60.0;

// The UI's classes as the feature windows' tests add them, and the animator's.
const bool gClassesAdded = gFeatureUiClassesRegistered && BehaviourTest::AddClassRegistration(&RegisterAnimationClasses);

// The actor's character: a chain of bones under an animator playing its idle clip.
Ref<ZorvoEngine::Animator> MakeActorAnimator()
{
    Animator* animator = AnimatorChains::ChainAnimator("Actor", AnimatorChains::IdleMoveChainController(kBones), kBones);
    ZorvoEngine::Animator::StaticClass();
    return Ref<ZorvoEngine::Animator>(dynamic_cast<ZorvoEngine::Animator*>(InstanceIDToScriptingObject(animator->GetInstanceID())));
}

// The animators' part of the player loop's frame.
void StepAnimators()
{
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.directorBeginFrame();
    hooks.directorStage3();
    hooks.directorStage4();
}

// A frame of the game: both clocks, the behaviours and routines, the canvases, then the animators.
void GameFrame()
{
    BehaviourTest::AdvanceClock(kFrame);
    UITest::Frame({}, kFrame);
    StepAnimators();
}

struct Scene
{
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win110View> view;
    std::string error;
    Scene()
    {
        if (!JobQueueExists())
            CreateJobQueue();
        BehaviourTest::StartEngine();
        UITest::SetScreenSize(960, 540);
        RegisterModule15WindowScripts();
        TexturePair::StaticClass();
        // Placeholder effects: the records, their timers and anchors, no particle prefabs.
        SettingsStore::Instance()->SetOption(6, false);
        CoroutineMgr::Instance();
        ConfigTables::SetServerTimeForTests(System::DateTime::New(2026, 3, 15, 12, 0, 0));
        // Entry 19 with its two stages (15 and 30 strikes).
        Ref<System::Array<RewardTierRow>> lists = System::Array<RewardTierRow>::New(1);
        (*lists)[0] = NewRecord<RewardTierRow>();
        (*lists)[0].id = 1901;
        (*(*lists)[0].tiers)[0].threshold = 15;
        (*(*lists)[0].tiers)[1].threshold = 30;
        ConfigTables::BuildValueListTable(lists);
        Ref<System::Array<FeatureRow>> rows = System::Array<FeatureRow>::New(1);
        (*rows)[0] = NewRecord<FeatureRow>();
        (*rows)[0].id = Win110Ctrl::kEntry;
        (*rows)[0].groupValue = Win110Ctrl::kEntry;
        (*rows)[0].value9 = 1901;
        (*(*rows)[0].values)[0] = 30;
        (*(*rows)[0].values)[1] = 1;
        ConfigTables::BuildLinkTable(rows);
        auto entry = std::make_shared<ActivePackage>(ConfigTables::GetFeatureRow(Win110Ctrl::kEntry).Key());
        Win110Ctrl::Instance()->OnEntryLoaded(true, entry);

        const Ref<GameObject> prefab = SamplePrefabs::Load({"bout.json"}, "@server/boutui.bundle", "assets/ui/bout/wn110.prefab", &error);
        if (!prefab)
            return;
        canvas = UITest::MakeCanvas("BoutCanvas");
        Ref<GameObject> clone = System::As<GameObject>(ZorvoEngine::ObjectAPI::Instantiate(Ref<ZorvoEngine::Object>(prefab.Get())));
        clone->get_transform()->SetParent(canvas->get_transform(), false);
        view = clone->GetComponent<Win110View>();
        view->Setup();
        ui.windows[Win110View::kWindowId] = Ref<System::Object>(view.Get());
        ui.shown.insert(Win110View::kWindowId);
        view->Show(true);
        // The actor takes the animator of the model the pool hands it, and this scene has no model
        // assets: the pool hands its empty slot over only when its wait for the model ends. The
        // actor's character is given after that, or the hand-over would take it back.
        const Ref<Win110Actor> actor = view->GetActorObject();
        const int32_t handOverFrames = static_cast<int32_t>((MiscUtil::kConditionTimeoutSeconds + 1.0f) / kFrame);
        for (int32_t f = 0; actor && !actor->GetModel() && f < handOverFrames; ++f)
            GameFrame();
        if (actor && actor->GetModel())
            actor->SetAnimator(MakeActorAnimator());
    }

    // The start panel, then the action button: the bout runs from its first second.
    void StartBout()
    {
        view->HidePanels();
        view->OnEntered();
        view->OnMainButton();
    }
};

Scene& Shared()
{
    static Scene* scene = new Scene();
    return *scene;
}

std::string NotInABout(Scene& s)
{
    if (!s.view)
        return "window 110's prefab did not load: " + s.error;
    if (!Win110Ctrl::Instance()->GetBout()->running)
        return "the bout does not run";
    if (!s.view->runningPanel || !s.view->runningPanel->get_activeInHierarchy())
        return "the running panel is not shown";
    if (!s.view->GetActorObject())
        return "the window made no actor";
    if (!s.view->GetActorObject()->GetAnimator())
        return "the actor has no animator";
    for (int32_t id : {20, 47, 48})
        if (!s.view->GetEffect(id))
            return "effect " + std::to_string(id) + " was not made";
    return {};
}

// The shared scene with its bout running (started when it is not); none, the benchmark skipped
// with the reason, when it cannot be.
Scene* SceneInABout(benchmark::State& state)
{
    Scene& s = Shared();
    if (s.view && !Win110Ctrl::Instance()->GetBout()->running)
        s.StartBout();
    if (const std::string problem = NotInABout(s); !problem.empty())
    {
        state.SkipWithError(("window 110 is not in a bout: " + problem).c_str());
        return nullptr;
    }
    return &s;
}

void BM_BoutWindowFrame(benchmark::State& state)
{
    Scene* s = SceneInABout(state);
    if (s == nullptr)
        return;
    for (auto _ : state)
    {
        GameFrame();
        // A bout lasts 30 seconds: the next one starts at once.
        if (!Win110Ctrl::Instance()->GetBout()->running)
        {
            state.PauseTiming();
            s->StartBout();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_BoutWindowFrame)->Unit(benchmark::kMicrosecond);

// The same animator, effects and tweens stepped alone.
void BM_BoutAnimatorEffectsAndTweens(benchmark::State& state)
{
    if (SceneInABout(state) == nullptr)
        return;
    for (auto _ : state)
    {
        Tweening::Tweens::Update(static_cast<float>(kFrame));
        EffectManager::Tick();
        EffectManager::Purge();
        StepAnimators();
    }
}
BENCHMARK(BM_BoutAnimatorEffectsAndTweens)->Unit(benchmark::kMicrosecond);
} // namespace BoutBench
ZORVO_BENCHMARK_MAIN();
