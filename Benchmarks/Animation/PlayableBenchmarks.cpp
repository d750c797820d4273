// The animator's building blocks beside the hand-written loops they are measured against in the
// same run: a director frame over 1,000 empty graphs, 1,000 controllers' state machines (3 layers of
// 8 states with 4 transitions each, none firing), a mixer over 4 inputs of 600 values, 20 bone writes
// through the animator's bindings with their flush, and binding 200 curves to a hierarchy of 100
// transforms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "Benchmarks/Support/AnimatorChains.h"
#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/Core/AnimationAllocator.h"
#include "Runtime/Animation/Core/ControllerConstant.h"
#include "Runtime/Animation/Core/ControllerRuntime.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/Core/StateMachine.h"
#include "Runtime/Animation/Core/ValueArrayOps.h"
#include "Runtime/Animation/Director/Director.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/AnimationData/AnimationDataBuilder.h"

namespace
{
// A player that plays its graph in the base pass only.
class BenchDirectorPlayer : public DirectorPlayer
{
    DECLARE_OBJECT_CLASS(BenchDirectorPlayer, DirectorPlayer, 41)
public:
    explicit BenchDirectorPlayer(int memLabel) : DirectorPlayer(memLabel) {}
};
IMPLEMENT_OBJECT_CLASS(BenchDirectorPlayer)

void RegisterBenchClasses()
{
    SetClassImplementation(BenchDirectorPlayer::kClassID, &BenchDirectorPlayer::ProduceInstance, int(sizeof(BenchDirectorPlayer)));
}

double gNow = 0;
double BenchClock() { return gNow; }

// The engine with its time manager, started once for every benchmark of the program.
struct Engine
{
    Engine()
    {
        SetPlatformTimeQuery(&BenchClock);
        AnimatorChains::StartEngineWithManagers({&RegisterBenchClasses});
        GetTimeManager().Update();
    }
};

void EnsureEngine()
{
    static Engine engine;
}

// Blocks held by every allocator of the memory manager: unchanged over a run of frames when each
// frame gives back what it takes (it does not see allocations freed within the run).
long LiveAllocations()
{
    MemoryManager& memory = GetMemoryManager();
    long count = 0;
    for (int i = 0; i < memory.GetAllocatorCount(); ++i)
        count += memory.GetAllocator(i)->GetAllocationCount();
    return count;
}

// ---- Director frame -------------------------------------------------------------------------------

constexpr int kGraphs = 1000;

struct DirectorWorld
{
    std::vector<Playable*> roots;
    std::vector<BenchDirectorPlayer*> players;

    DirectorWorld()
    {
        EnsureEngine();
        for (int i = 0; i < kGraphs; ++i)
        {
            roots.push_back(new Playable());
            players.push_back(static_cast<BenchDirectorPlayer*>(ProduceObject(BenchDirectorPlayer::kClassID, 0, kMemBaseObject, 0)));
            players.back()->Play(roots.back(), nullptr);
        }
    }
};

DirectorWorld& Directors()
{
    static DirectorWorld world;
    return world;
}

void BM_DirectorFrame(benchmark::State& state)
{
    DirectorWorld& world = Directors();
    DirectorManager& manager = *DirectorManager::Get();
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    // Counted over all frames, outside them: only the director's work is timed.
    const long before = LiveAllocations();
    for (auto _ : state)
    {
        // The time manager keeps the delta time of its last update.
        hooks.directorBeginFrame();
        for (int phase = 0; phase < DirectorManager::kPhaseCount; ++phase)
            manager.ProcessPhase(phase);
    }
    state.counters["live_blocks_per_frame"] = double(LiveAllocations() - before) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * int64_t(world.roots.size()));
}
BENCHMARK(BM_DirectorFrame)->Unit(benchmark::kMicrosecond);

// By hand: per graph its time advanced, then the root prepared and processed.
void BM_DirectorHandLoop(benchmark::State& state)
{
    DirectorWorld& world = Directors();
    std::vector<PlayerFrameData> frames(world.roots.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < world.roots.size(); ++i)
        {
            PlayerFrameData& frame = frames[i];
            ++frame.frameCount;
            frame.previousTime = frame.time;
            frame.time += 1.0 / 60.0;
            world.roots[i]->PrepareFrame(frame);
        }
        for (size_t i = 0; i < world.roots.size(); ++i)
            world.roots[i]->ProcessFrame(frames[i], nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(world.roots.size()));
}
BENCHMARK(BM_DirectorHandLoop)->Unit(benchmark::kMicrosecond);

// ---- State machines ----------------------------------------------------------------------------------

constexpr int kControllers = 1000;
constexpr uint32_t kLayers = 3, kStates = 8, kTransitions = 4;

template<class T>
void FillArray(animcore::OffsetPtrArray<T>& array, uint32_t count, memory::Allocator& allocator)
{
    array.m_Count = count;
    OffsetPtr<T>* pointers = memory::AllocateArray<OffsetPtr<T>>(allocator, count);
    for (uint32_t i = 0; i < count; ++i)
        pointers[i].Set(memory::AllocateDefault<T>(allocator));
    array.m_Data.Set(pointers);
}

// The sub-graph as the state machine sees it, doing nothing: only the evaluation is timed.
class NoGraph : public animcore::animation::StateMachineGraph
{
public:
    bool HasStatePlayable(animcore::animation::StateSlot) override { return true; }
    void CreateStatePlayables(const animcore::animation::StateConstant&, animcore::animation::StateSlot) override {}
    void SetStateEventCodes(animcore::animation::StateSlot, int32_t) override {}
    void SetMotionSetInputWeight(uint32_t, animcore::animation::StateSlot, float) override {}
    bool HasWeightedStateInput(uint32_t, animcore::animation::StateSlot) override { return true; }
    void ReplaceCurrentWithCapturedPose(uint32_t) override {}
    void SwapStateInputs() override {}
    void ClearStateWeights(uint32_t, animcore::animation::StateSlot) override {}
    void SetStateLeaf(uint32_t, animcore::animation::StateSlot, uint32_t, float, const animcore::animation::StateLeafPlayback&) override {}
    void SetStateClipTimes(uint32_t, animcore::animation::StateSlot, const animcore::animation::StateClipTimes&) override {}
    void EnsureStatePose(uint32_t, animcore::animation::StateSlot) override {}
    bool BeginSteadyFrame(uint32_t) override { return true; }
    void FinishSteadyFrame(uint32_t count, const animcore::animation::StateClipTimes&, float* autoWeights) override
    {
        for (uint32_t k = 0; k < count; ++k)
            autoWeights[k] = 1;
    }
};

// Per layer a state machine of 8 states of one second; each state has 4 transitions to the next
// states on a bool parameter ("Go") that stays false.
struct MachineWorld
{
    memory::ChainedAllocator allocator;
    animcore::animation::ControllerConstant* constant = nullptr;
    std::vector<animcore::animation::ControllerMemory*> memories;
    std::vector<animcore::animation::ControllerWorkspace*> workspaces;
    std::vector<animcore::animation::StateRequest> requests;
    NoGraph graph;
    // The hand loop's state: per controller and layer the current state and its time.
    std::vector<uint32_t> handState;
    std::vector<float> handTime;
    uint32_t goIndex = 0;

    MachineWorld()
    {
        using namespace animcore;
        using namespace animcore::animation;
        constant = memory::AllocateDefault<ControllerConstant>(allocator);
        FillArray(constant->m_LayerArray, kLayers, allocator);
        FillArray(constant->m_StateMachineArray, kLayers, allocator);
        for (uint32_t l = 0; l < kLayers; ++l)
        {
            constant->m_LayerArray[l].m_StateMachineIndex = l;
            constant->m_LayerArray[l].m_DefaultWeight = 1;
            StateMachineConstant& machine = constant->m_StateMachineArray[l];
            machine.m_MotionSetCount = 1;
            FillArray(machine.m_StateConstantArray, kStates, allocator);
            for (uint32_t st = 0; st < kStates; ++st)
            {
                StateConstant& state = machine.m_StateConstantArray[st];
                state.m_NameID = 100 + st;
                state.m_PathID = state.m_FullPathID = 1000 * (l + 1) + st;
                state.m_Speed = 1;
                state.m_Loop = true;
                FillArray(state.m_TransitionConstantArray, kTransitions, allocator);
                for (uint32_t t = 0; t < kTransitions; ++t)
                {
                    TransitionConstant& transition = state.m_TransitionConstantArray[t];
                    transition.m_DestinationState = (st + 1 + t) % kStates;
                    transition.m_TransitionDuration = 0.25f;
                    FillArray(transition.m_ConditionConstantArray, 1, allocator);
                    transition.m_ConditionConstantArray[0].m_ConditionMode = kConditionModeIf;
                    transition.m_ConditionConstantArray[0].m_EventID = AnimationNameHash("Go");
                }
            }
        }
        ValueArrayConstant* values = memory::AllocateDefault<ValueArrayConstant>(allocator);
        values->m_Count = 1;
        values->m_ValueArray.Set(memory::AllocateArray<ValueConstant>(allocator, 1));
        values->m_ValueArray[0] = ValueConstant{AnimationNameHash("Go"), 0, kBoolType, 0};
        constant->m_Values.Set(values);
        constant->m_DefaultValues.Set(CreateValueArray(*values, allocator));
        requests.resize(size_t(kControllers) * kLayers);
        for (int c = 0; c < kControllers; ++c)
        {
            memories.push_back(CreateControllerMemory(*constant, allocator));
            workspaces.push_back(CreateControllerWorkspace(*constant, allocator));
            for (uint32_t l = 0; l < kLayers; ++l)
            {
                workspaces.back()->stateMachineWorkspaces[l]->triggerMask = workspaces.back()->triggerFlags;
                workspaces.back()->stateMachineWorkspaces[l]->valuesConstant = values;
            }
        }
        handState.assign(size_t(kControllers) * kLayers, 0);
        handTime.assign(size_t(kControllers) * kLayers, 0);
        goIndex = values->m_ValueArray[0].m_Index;
        // One first evaluation each, as an animator's first frame.
        Step(0.0f);
    }

    void Step(float dt)
    {
        using namespace animcore::animation;
        const float weights[1] = {1};
        for (int c = 0; c < kControllers; ++c)
        {
            ControllerMemory& memory = *memories[size_t(c)];
            ControllerWorkspace& workspace = *workspaces[size_t(c)];
            if (memory.m_FirstEval == 0 && dt != 0)
                memory.m_FirstEval = 1;
            for (uint32_t l = 0; l < kLayers; ++l)
            {
                StateMachineInput input;
                input.deltaTime = dt;
                input.valuesConstant = constant->m_Values.Get();
                input.values = memory.m_Values.Get();
                input.motionSetWeights = weights;
                input.request = &requests[size_t(c) * kLayers + l];
                input.firstEval = memory.m_FirstEval;
                input.layerIndex = int32_t(l);
                EvaluateStateMachine(constant->m_StateMachineArray[l], input, memory.StateMachine(l), *workspace.stateMachineWorkspaces[l],
                                     *workspace.stateMachineOutputs[l], graph);
            }
            if (memory.m_FirstEval == 1)
                memory.m_FirstEval = 2;
        }
    }
};

MachineWorld& Machines()
{
    static MachineWorld world;
    return world;
}

void BM_StateMachines(benchmark::State& state)
{
    MachineWorld& world = Machines();
    const long before = LiveAllocations();
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
    state.counters["live_blocks_per_frame"] = double(LiveAllocations() - before) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kControllers * kLayers);
}
BENCHMARK(BM_StateMachines)->Unit(benchmark::kMicrosecond);

// By hand: per controller and layer the state's time advanced (looping) and its four transitions'
// conditions read.
void BM_StateMachineHandLoop(benchmark::State& state)
{
    MachineWorld& world = Machines();
    const float dt = 1.0f / 60.0f;
    for (auto _ : state)
    {
        for (int c = 0; c < kControllers; ++c)
            for (uint32_t l = 0; l < kLayers; ++l)
            {
                const size_t k = size_t(c) * kLayers + l;
                float t = world.handTime[k] + dt;
                t -= std::floor(t);
                world.handTime[k] = t;
                // The current state's transitions from the controller's data, each condition's
                // parameter read from the controller's values at an index looked up beforehand.
                const animcore::animation::StateConstant& current = world.constant->m_StateMachineArray[l].m_StateConstantArray[world.handState[k]];
                const bool* bools = world.memories[size_t(c)]->m_Values->m_BoolValues.Get();
                for (uint32_t tr = 0; tr < current.m_TransitionConstantArray.size(); ++tr)
                {
                    const animcore::animation::TransitionConstant& transition = current.m_TransitionConstantArray[tr];
                    if (transition.m_ConditionConstantArray[0].m_ConditionMode == animcore::animation::kConditionModeIf && bools[world.goIndex])
                    {
                        world.handState[k] = uint32_t(transition.m_DestinationState);
                        break;
                    }
                }
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kControllers * kLayers);
}
BENCHMARK(BM_StateMachineHandLoop)->Unit(benchmark::kMicrosecond);

// ---- Mixing -----------------------------------------------------------------------------------------

constexpr int kMixInputs = 4;
constexpr uint32_t kMixValues = 600;

struct MixWorld
{
    memory::ChainedAllocator allocator;
    animcore::ValueArrayConstant* constant = nullptr;
    animcore::ValueArray* output = nullptr;
    animcore::ValueArray* defaults = nullptr;
    animcore::ValueArrayMask* written = nullptr;
    animcore::ValueArrayWeight* weights = nullptr;
    animcore::ValueArray* inputs[kMixInputs] = {};
    animcore::ValueArrayMask* masks[kMixInputs] = {};
    std::vector<float> plainInputs[kMixInputs];
    std::vector<float> plainOutput;

    MixWorld()
    {
        constant = animcore::CreateValueArrayConstant(animcore::kFloatType, kMixValues, allocator);
        output = animcore::CreateValueArray(*constant, allocator);
        defaults = animcore::CreateValueArray(*constant, allocator);
        written = animcore::CreateValueArrayMask(*constant, allocator);
        weights = animcore::CreateValueArrayWeight(*constant, allocator);
        for (int k = 0; k < kMixInputs; ++k)
        {
            inputs[k] = animcore::CreateValueArray(*constant, allocator);
            masks[k] = animcore::CreateValueArrayMask(*constant, allocator);
            animcore::ValueArrayMaskFill(*masks[k], true);
            plainInputs[k].resize(kMixValues);
            for (uint32_t i = 0; i < kMixValues; ++i)
                inputs[k]->m_FloatValues[i] = plainInputs[k][i] = std::sin(float(i * (k + 1)));
        }
        for (uint32_t i = 0; i < kMixValues; ++i)
            defaults->m_FloatValues[i] = 0.5f;
        plainOutput.resize(kMixValues);
    }
};

MixWorld& Mix()
{
    static MixWorld world;
    return world;
}

const float kMixWeights[kMixInputs] = {0.1f, 0.2f, 0.3f, 0.4f};

// The mixer's steps: written flags cleared, each input accumulated by weight, then completion
// (defaults for the missing weight, none here as the weights sum to 1).
void BM_MixFourInputs(benchmark::State& state)
{
    MixWorld& w = Mix();
    for (auto _ : state)
    {
        animcore::ValueArrayMaskClear(*w.written);
        for (int k = 0; k < kMixInputs; ++k)
            animcore::ValueArrayAccumulateWeighted(*w.output, *w.weights, *w.written, *w.inputs[k], *w.masks[k], kMixWeights[k]);
        animcore::ValueArrayFinishWeighted(*w.output, *w.written, *w.weights, w.defaults);
        benchmark::DoNotOptimize(w.output->m_FloatValues.Get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMixInputs * kMixValues);
}
BENCHMARK(BM_MixFourInputs);

void BM_PlainWeightedSum(benchmark::State& state)
{
    MixWorld& w = Mix();
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kMixValues; ++i)
            w.plainOutput[i] = 0;
        for (int k = 0; k < kMixInputs; ++k)
        {
            const float weight = kMixWeights[k];
            const float* in = w.plainInputs[k].data();
            for (uint32_t i = 0; i < kMixValues; ++i)
                w.plainOutput[i] += weight * in[i];
        }
        benchmark::DoNotOptimize(w.plainOutput.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMixInputs * kMixValues);
}
BENCHMARK(BM_PlainWeightedSum);

// ---- Bone writes ------------------------------------------------------------------------------------

constexpr uint32_t kChainBones = 20;

struct ChainWorld
{
    Transform* root = nullptr;
    std::vector<Transform*> bones;
    memory::ChainedAllocator allocator;
    animcore::ValueArrayConstant* constant = nullptr;
    animcore::ValueArray* values = nullptr;
    std::vector<BoundTransform> bound;
    AnimatorGenericBindings bindings;

    ChainWorld()
    {
        EnsureEngine();
        root = static_cast<Transform*>(CreateGameObjectWithComponents("Chain", "Transform", nullptr)->GetTransform());
        Transform* parent = root;
        for (uint32_t b = 0; b < kChainBones; ++b)
        {
            Transform* bone = static_cast<Transform*>(CreateGameObjectWithComponents(("B" + std::to_string(b)).c_str(), "Transform", nullptr)->GetTransform());
            bone->SetParent(parent);
            bones.push_back(bone);
            bound.push_back({2, bone});
            parent = bone;
        }
        constant = animcore::CreateValueArrayConstant(animcore::kQuaternionType, kChainBones, allocator);
        values = animcore::CreateValueArray(*constant, allocator);
        bindings.transformCount = kChainBones;
        bindings.transforms = bound.data();
    }

    void SetAngle(float radians)
    {
        for (uint32_t b = 0; b < kChainBones; ++b)
            values->m_QuaternionValues[b] = math::float4(0, 0, std::sin(radians * 0.5f), std::cos(radians * 0.5f));
    }
};

ChainWorld& Chain()
{
    static ChainWorld world;
    return world;
}

void BM_BindingWritesAndFlush(benchmark::State& state)
{
    ChainWorld& w = Chain();
    float angle = 0;
    for (auto _ : state)
    {
        angle += 0.01f;
        w.SetAngle(angle);
        WriteTransformBindings(w.bindings, *w.values, nullptr);
        FlushTransformChanges(*w.root);
    }
    state.SetItemsProcessed(state.iterations() * kChainBones);
}
BENCHMARK(BM_BindingWritesAndFlush);

// By hand: the same rotations set deferred on each bone, then one flush.
void BM_DeferredSetsAndFlush(benchmark::State& state)
{
    ChainWorld& w = Chain();
    float angle = 0;
    for (auto _ : state)
    {
        angle += 0.01f;
        w.SetAngle(angle);
        for (uint32_t b = 0; b < kChainBones; ++b)
        {
            const math::float4& v = w.values->m_QuaternionValues[b];
            w.bones[b]->StoreLocalRotationDeferred(Quaternionf(v.x, v.y, v.z, v.w));
        }
        w.root->FlushDeferredChanges();
    }
    state.SetItemsProcessed(state.iterations() * kChainBones);
}
BENCHMARK(BM_DeferredSetsAndFlush);

// ---- Binding a hierarchy ---------------------------------------------------------------------------

constexpr int kHierarchyTransforms = 100;

struct HierarchyWorld
{
    Transform* root = nullptr;
    AnimationClip* clip = nullptr;
    memory::ChainedAllocator setAllocator;
    AnimationSetBindings* set = nullptr;
    std::vector<HierarchyTransform> collected;
    std::vector<uint32_t> curvePaths;

    HierarchyWorld()
    {
        EnsureEngine();
        // 100 transforms: ten chains of ten below the root, each with a position and a rotation curve.
        root = static_cast<Transform*>(CreateGameObjectWithComponents("Rig", "Transform", nullptr)->GetTransform());
        AnimationData::AnimationClipRecord record;
        record.name = "Rig";
        record.sampleRate = 30;
        for (int c = 0; c < 10; ++c)
        {
            Transform* parent = root;
            std::string path;
            for (int d = 0; d < 10; ++d)
            {
                const std::string name = "C" + std::to_string(c) + "_" + std::to_string(d);
                Transform* t = static_cast<Transform*>(CreateGameObjectWithComponents(name.c_str(), "Transform", nullptr)->GetTransform());
                t->SetParent(parent);
                parent = t;
                path += (d == 0 ? "" : "/") + name;
                record.positionCurves.push_back(AnimationData::MakeVector3Curve(path, {0, 1}, {Vector3f(0, 0, 0), Vector3f(0, 1, 0)}));
                record.rotationCurves.push_back(AnimationData::MakeZRotationCurve(path, {0, 1}, {0, 30}));
            }
        }
        clip = AnimatorChains::ReadDenseClip(record);
        set = CreateAnimationSetBindingsForClips(&clip, 1, setAllocator);
        CollectHierarchyTransforms(*root, collected);
        for (uint32_t i = 0; i < set->transformBindingCount; ++i)
            curvePaths.push_back(set->transformBindings[i].path);
    }
};

HierarchyWorld& Hierarchy()
{
    static HierarchyWorld world;
    return world;
}

void BM_BindHierarchy(benchmark::State& state)
{
    HierarchyWorld& w = Hierarchy();
    memory::ChainedAllocator allocator;
    uint32_t bound = 0;
    for (auto _ : state)
    {
        AnimatorGenericBindings* bindings = CreateAnimatorGenericBindings(*w.set, *w.root, nullptr, nullptr, false, allocator);
        bound = bindings->transformCount;
        DestroyAnimatorGenericBindings(bindings, allocator);
        allocator.Reset();
    }
    state.counters["bindings"] = double(bound);
    state.SetItemsProcessed(state.iterations() * int64_t(w.set->transformBindingCount));
}
BENCHMARK(BM_BindHierarchy)->Unit(benchmark::kMicrosecond);

// By hand: the hierarchy's path hashes into a standard hash map, then one look-up per curve.
void BM_UnorderedMapBindings(benchmark::State& state)
{
    HierarchyWorld& w = Hierarchy();
    std::vector<Transform*> out(w.curvePaths.size());
    for (auto _ : state)
    {
        std::unordered_map<uint32_t, Transform*> byPath;
        for (const HierarchyTransform& h : w.collected)
            byPath.emplace(h.pathHash, h.transform);
        for (size_t i = 0; i < w.curvePaths.size(); ++i)
        {
            auto it = byPath.find(w.curvePaths[i]);
            out[i] = it != byPath.end() ? it->second : nullptr;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(w.curvePaths.size()));
}
BENCHMARK(BM_UnorderedMapBindings)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN();
