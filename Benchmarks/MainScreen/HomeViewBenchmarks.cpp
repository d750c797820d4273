// What the home map does every frame that a character walks: the camera's follow step keeping the
// view over the map's walkable ground with the character in the middle of it, at the map's corner
// where both hold the rig back, against the follow step without the map's bounds; and a stick's step
// of the character along the edge of the walkable ground (each step kept to it, sliding), against a
// step in the open. The counter "allocs/frame" gives the engine allocations of a step.

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/PathFinding/PathKit.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

// The engine's registration of cameras (declared as the engine declares it).
void RegisterCameraClass();
void RegisterGUIClasses();

namespace
{
using namespace Game;
using System::Ref;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

const bool gClassesAdded = BehaviourTest::AddClassRegistration(&RegisterCameraClass) && BehaviourTest::AddClassRegistration(&RegisterGUIClasses);

struct StepClock final : GameClock::Source
{
    float now = 0;
    float Time() override { return now; }
    float RealTime() override { return now; }
    float DeltaTime() override { return 1.0f / 60.0f; }
};

// The home scene's camera rig in the walkable maps' preset on a screen of the sample window's size,
// following a target.
struct CameraScene
{
    Ref<TouchCameraCtrl> touch;
    Ref<GameObject> target;
    CameraScene(bool bounded, Vector3 at)
    {
        BehaviourTest::StartEngine();
        if (GetScreenManagerPtr() == nullptr)
            SetScreenManager(new ScreenManagerHeadless(1024, 768));
        HomeSceneManager::Release();
        HomeSceneManager* home = HomeSceneManager::Instance();
        home->SetSceneMode(1, false);
        touch = home->GetTouchCamera();
        touch->SetViewBoundsSource(bounded ? TouchCameraCtrl::ViewBounds([](Vector3& min, Vector3& max) {
            min = Vector3{0, 0, 0};
            max = Vector3{90, 0, 90};
            return true;
        })
                                           : TouchCameraCtrl::ViewBounds());
        target = System::New<GameObject>(System::String::New("Target"));
        target->get_transform()->set_position(at);
        touch->SetFollowTarget(target->get_transform());
        touch->SetFollowEnabled(true);
        for (int i = 0; i < 120; ++i)
            touch->Follow(1.0f / 60.0f, false);
    }
    ~CameraScene()
    {
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(target.Get()));
        HomeSceneManager::Release();
        BehaviourTest::Frame();
    }
};

void FollowFrames(benchmark::State& state, bool bounded)
{
    CameraScene scene(bounded, Vector3{0.5f, 0, 0.5f});
    const uint64_t start = GetThreadAllocationRequests();
    for (auto _ : state)
        scene.touch->Follow(1.0f / 60.0f, false);
    state.counters["allocs/frame"] = double(GetThreadAllocationRequests() - start) / double(state.iterations());
}

void BM_HomeCameraFollowKeepingTheViewOverTheMap(benchmark::State& state) { FollowFrames(state, true); }
BENCHMARK(BM_HomeCameraFollowKeepingTheViewOverTheMap)->Unit(benchmark::kNanosecond);

void BM_HomeCameraFollowWithoutBounds(benchmark::State& state) { FollowFrames(state, false); }
BENCHMARK(BM_HomeCameraFollowWithoutBounds)->Unit(benchmark::kNanosecond);

// A character on the flat-ground motor over the sample map's ground: a 90 x 90 grid graph of the
// path-finding kit's host, steered by the stick each frame.
struct StickScene
{
    StepClock clock;
    GameClock::Source* previous = nullptr;
    Ref<GameObject> host;
    Ref<GameObject> body;
    Ref<ActorModel> model;
    StickScene(Vector3 at)
    {
        BehaviourTest::StartEngine();
        previous = GameClock::CurrentSource();
        GameClock::SetSource(&clock);
        host = System::New<GameObject>(System::String::New("PathFinding"));
        Ref<AstarPath> kit = host->AddComponent<AstarPath>();
        if (!kit->data)
            kit->Awake();
        kit->data->graphs.push_back(std::make_unique<Pathfinding::GridGraph>(90, 90, 1.0f, Pathfinding::Point3{}));
        ActorModel::PathSeeker() = ActorModel::KitSeeker();
        body = System::New<GameObject>(System::String::New("Actor"));
        model = body->AddComponent<ActorModel>();
        model->avatar = body->AddComponent<ActorAvatar>();
        body->SetActive(false); // stepped here alone
        model->CachedTransform()->set_position(at);
    }
    ~StickScene()
    {
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(body.Get()));
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(host.Get()));
        GameClock::SetSource(previous);
        BehaviourTest::Frame();
    }
};

void StickSteps(benchmark::State& state, Vector3 at, Vector3 steer)
{
    StickScene scene(at);
    const uint64_t start = GetThreadAllocationRequests();
    for (auto _ : state)
    {
        // Held back at the edge (or kept in the open by going back and forth), the character stays put.
        scene.model->SetVelocity(steer.x, steer.y, steer.z);
        scene.model->UpdateMovement();
        steer.x = at.x < 1 ? steer.x : -steer.x;
    }
    state.counters["allocs/frame"] = double(GetThreadAllocationRequests() - start) / double(state.iterations());
}

void BM_StickStepAlongTheGroundsEdge(benchmark::State& state) { StickSteps(state, Vector3{0.1f, 0, 45}, Vector3{-60, 0, 20}); }
BENCHMARK(BM_StickStepAlongTheGroundsEdge)->Unit(benchmark::kNanosecond);

void BM_StickStepInTheOpen(benchmark::State& state) { StickSteps(state, Vector3{45, 0, 45}, Vector3{-60, 0, 0}); }
BENCHMARK(BM_StickStepInTheOpen)->Unit(benchmark::kNanosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
