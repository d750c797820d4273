// World positions of a large hierarchy after a move: 10,000 transforms, 10 levels deep (a root with
// 1,111 chains of 9). The "recomputed" counter is the number of transforms whose cached world matrix
// had to be rebuilt in one iteration; moving one chain's top rebuilds only that chain.
#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int kChains = 1111;
constexpr int kChainLength = 9;

struct Scene
{
    Transform* root = nullptr;
    std::vector<Transform*> all;
};

Transform* NewTransform(const char* name)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    return static_cast<Transform*>(go->GetTransform());
}

Scene& GetScene()
{
    static Scene scene;
    if (scene.root != nullptr)
        return scene;
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass};
    StartEngine(startup);

    scene.root = NewTransform("Root");
    scene.all.push_back(scene.root);
    for (int c = 0; c < kChains; ++c)
    {
        Transform* parent = scene.root;
        for (int d = 0; d < kChainLength; ++d)
        {
            Transform* t = NewTransform("Node");
            t->SetParent(parent, kTransformLocalPositionStays);
            t->SetLocalPosition(Vector3f(float(c % 7), 1.0f, float(d)));
            t->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.1f * float(d)));
            scene.all.push_back(t);
            parent = t;
        }
    }
    return scene;
}

int CountInvalid(const Scene& scene)
{
    int count = 0;
    for (Transform* t : scene.all)
        count += t->IsWorldMatrixCached() ? 0 : 1;
    return count;
}

float ReadAllWorldPositions(const Scene& scene)
{
    float sum = 0.0f;
    Matrix4x4f m;
    for (Transform* t : scene.all)
    {
        t->GetWorldMatrix(m);
        sum += m[12];
    }
    return sum;
}

void BM_MoveRootReadAllWorldPositions(benchmark::State& state)
{
    Scene& scene = GetScene();
    ReadAllWorldPositions(scene);
    float x = 0.0f;
    int recomputed = 0;
    for (auto _ : state)
    {
        x += 1.0f;
        scene.root->SetLocalPosition(Vector3f(x, 0, 0));
        benchmark::DoNotOptimize(ReadAllWorldPositions(scene));
    }
    scene.root->SetLocalPosition(Vector3f(0, 0, 0));
    recomputed = CountInvalid(scene);
    ReadAllWorldPositions(scene);
    state.counters["transforms"] = double(scene.all.size());
    state.counters["recomputed"] = recomputed;
}
BENCHMARK(BM_MoveRootReadAllWorldPositions)->Unit(benchmark::kMicrosecond);

void BM_MoveOneChainReadAllWorldPositions(benchmark::State& state)
{
    Scene& scene = GetScene();
    ReadAllWorldPositions(scene);
    Transform* chainTop = scene.all[1];
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        chainTop->SetLocalPosition(Vector3f(x, 0, 0));
        benchmark::DoNotOptimize(ReadAllWorldPositions(scene));
    }
    chainTop->SetLocalPosition(Vector3f(0, 0, 0));
    int recomputed = CountInvalid(scene);
    ReadAllWorldPositions(scene);
    state.counters["transforms"] = double(scene.all.size());
    state.counters["recomputed"] = recomputed;
}
BENCHMARK(BM_MoveOneChainReadAllWorldPositions)->Unit(benchmark::kMicrosecond);

// The same reads through the uncached parent walk, for comparison.
void BM_MoveRootReadAllPositionsUncached(benchmark::State& state)
{
    Scene& scene = GetScene();
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        scene.root->SetLocalPosition(Vector3f(x, 0, 0));
        float sum = 0.0f;
        for (Transform* t : scene.all)
            sum += t->GetPosition().x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MoveRootReadAllPositionsUncached)->Unit(benchmark::kMicrosecond);
}

ZORVO_BENCHMARK_MAIN()
