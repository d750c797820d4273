// The 2D module's own costs against the plain operations underneath.
//
// Pairs to compare (one run, on one core):
//   BM_WriteBack2000 / BM_PlainSetPositionAndRotation2000   pose write-back of 2,000 awake bodies
//   BM_RaycastAll100 / BM_B2RayCast100                      one ray through 100 colliders
//   BM_OverlapPoint1000 / BM_B2QueryAABB1000                points among 1,000 colliders
//   BM_ContactReport1000 / BM_PlainRecordMap1000            report of 1,000 touching pairs, no receivers

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Physics2D/Physics2DTestSupport.h"

namespace
{
constexpr float kInf2D = 3.4028235e38f;

struct Objects2D
{
    std::vector<Zorvo::GameObject*> all;
    ~Objects2D()
    {
        for (Zorvo::GameObject* go : all)
            Destroy2DObject(*go);
    }
};

// ---- Write-back ------------------------------------------------------------------------------------------

void MakeMovingBodies(Objects2D& objects)
{
    for (int i = 0; i < 2000; ++i)
    {
        Zorvo::GameObject& go = Make2DObject("Body", {ClassID_Rigidbody2D}, Vector3f(float(i % 50) * 3.0f, float(i / 50) * 3.0f, 0));
        Rigidbody2D& body = Component2D<Rigidbody2D>(go);
        body.SetSleepingMode(0);
        body.SetGravityScale(0);
        objects.all.push_back(&go);
    }
}

void BM_WriteBack2000(benchmark::State& state)
{
    StartPhysics2DTestEngine();
    Objects2D objects;
    MakeMovingBodies(objects);
    TimeManager& time = GetTimeManager();
    const float saved = time.GetFixedDeltaTime();
    time.SetFixedDeltaTime(0.0f); // no world step: the write-back and the (empty) report alone
    for (auto _ : state)
        GetPhysics2DManagerPtr()->FixedUpdate();
    time.SetFixedDeltaTime(saved);
}
BENCHMARK(BM_WriteBack2000);

void BM_PlainSetPositionAndRotation2000(benchmark::State& state)
{
    StartPhysics2DTestEngine();
    Objects2D objects;
    MakeMovingBodies(objects);
    std::vector<Transform*> transforms;
    for (Zorvo::GameObject* go : objects.all)
        transforms.push_back(&TransformOf2D(*go));
    for (auto _ : state)
        for (Transform* t : transforms)
            t->SetPositionAndRotation(t->GetPosition(), t->GetRotation());
}
BENCHMARK(BM_PlainSetPositionAndRotation2000);

// ---- Queries ---------------------------------------------------------------------------------------------

void MakeRow(Objects2D& objects, int count)
{
    for (int i = 0; i < count; ++i)
        objects.all.push_back(&Make2DObject("Box", {ClassID_BoxCollider2D}, Vector3f(float(i) * 2.0f + 1.0f, 0, 0)));
}

class CollectingRay : public b2RayCastCallback
{
public:
    std::vector<b2Fixture*> hits;
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) override
    {
        hits.push_back(fixture);
        return 1.0f;
    }
};

class CollectingQuery : public b2QueryCallback
{
public:
    std::vector<b2Fixture*> hits;
    b2Vec2 point;
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), point))
            hits.push_back(fixture);
        return true;
    }
};

void BM_RaycastAll100(benchmark::State& state)
{
    StartPhysics2DTestEngine();
    Objects2D objects;
    MakeRow(objects, 100);
    std::vector<RaycastHit2D> hits;
    for (auto _ : state)
    {
        GetPhysics2DManagerPtr()->RaycastAll(Vector2f(0, 0.1f), Vector2f(1, 0), -1, false, hits, 250.0f, -kInf2D, kInf2D);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = double(hits.size());
}
BENCHMARK(BM_RaycastAll100);

void BM_B2RayCast100(benchmark::State& state)
{
    StartPhysics2DTestEngine();
    Objects2D objects;
    MakeRow(objects, 100);
    CollectingRay ray;
    for (auto _ : state)
    {
        ray.hits.clear();
        GetBox2DWorld()->RayCast(&ray, b2Vec2(0, 0.1f), b2Vec2(250.0f, 0.1f));
        benchmark::DoNotOptimize(ray.hits.data());
    }
    state.counters["hits"] = double(ray.hits.size());
}
BENCHMARK(BM_B2RayCast100);

void MakeGrid(Objects2D& objects)
{
    for (int i = 0; i < 1000; ++i)
        objects.all.push_back(&Make2DObject("Box", {ClassID_BoxCollider2D}, Vector3f(float(i % 40) * 2.0f, float(i / 40) * 2.0f, 0)));
}

void BM_OverlapPoint1000(benchmark::State& state)
{
    StartPhysics2DTestEngine();
    Objects2D objects;
    MakeGrid(objects);
    int i = 0;
    for (auto _ : state)
    {
        Collider2D* found = GetPhysics2DManagerPtr()->OverlapPoint(Vector2f(float(i % 40) * 2.0f, float((i / 40) % 25) * 2.0f), -1, -kInf2D, kInf2D);
        benchmark::DoNotOptimize(found);
        ++i;
    }
}
BENCHMARK(BM_OverlapPoint1000);

void BM_B2QueryAABB1000(benchmark::State& state)
{
    StartPhysics2DTestEngine();
    Objects2D objects;
    MakeGrid(objects);
    CollectingQuery query;
    int i = 0;
    for (auto _ : state)
    {
        query.hits.clear();
        query.point.Set(float(i % 40) * 2.0f, float((i / 40) % 25) * 2.0f);
        b2AABB box;
        box.lowerBound = box.upperBound = query.point;
        GetBox2DWorld()->QueryAABB(&query, box);
        benchmark::DoNotOptimize(query.hits.data());
        ++i;
    }
}
BENCHMARK(BM_B2QueryAABB1000);

// ---- Contact report --------------------------------------------------------------------------------------

void BM_ContactReport1000(benchmark::State& state)
{
    StartPhysics2DTestEngine();
    Objects2D objects;
    for (int i = 0; i < 1000; ++i)
    {
        const float x = float(i % 40) * 4.0f, y = float(i / 40) * 4.0f;
        objects.all.push_back(&Make2DObject("Sensor", {ClassID_CircleCollider2D}, Vector3f(x, y, 0)));
        Component2D<CircleCollider2D>(*objects.all.back()).SetIsTrigger(true);
        objects.all.push_back(&Make2DObject("Body", {ClassID_CircleCollider2D, ClassID_Rigidbody2D}, Vector3f(x + 0.2f, y, 0)));
        Rigidbody2D& body = Component2D<Rigidbody2D>(*objects.all.back());
        body.SetGravityScale(0);
        body.SetSleepingMode(0);
    }
    StepPhysics2D(1);
    CollisionListener2D& listener = *GetCollisionListener2D();
    for (auto _ : state)
        listener.ReportCollisions();
    state.counters["pairs"] = double(listener.GetRecordCount());
}
BENCHMARK(BM_ContactReport1000);

void BM_PlainRecordMap1000(benchmark::State& state)
{
    std::unordered_map<uint64_t, ContactRecord2D> records;
    for (uint64_t i = 0; i < 1000; ++i)
        records[i * 2654435761u].state = kContactStay;
    for (auto _ : state)
    {
        int stays = 0;
        for (auto& entry : records)
        {
            entry.second.reported = 1;
            stays += entry.second.state == kContactStay;
        }
        benchmark::DoNotOptimize(stays);
    }
}
BENCHMARK(BM_PlainRecordMap1000);
} // namespace
