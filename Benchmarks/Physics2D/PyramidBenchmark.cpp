// An 820-box pyramid on a static ground stepped 600 times, on whichever Box2D the program links:
// the project's build (ZorvoPhysics2DBenchmarks) or the unchanged source (ZorvoBox2DStockPyramidBenchmark).
// Compare BM_Box2DPyramid of the two programs, run one after the other on one core.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

namespace
{
void BuildPyramid(b2World& world)
{
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2EdgeShape floor;
    floor.SetTwoSided(b2Vec2(-60.0f, 0.0f), b2Vec2(60.0f, 0.0f));
    ground->CreateFixture(&floor, 0.0f);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    const int base = 40; // 40 + 39 + ... + 1 = 820 boxes
    for (int row = 0; row < base; ++row)
        for (int i = 0; i < base - row; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(-0.5f * float(base - row) + float(i) * 1.0f + 0.5f, 0.5f + float(row) * 1.0f);
            world.CreateBody(&def)->CreateFixture(&box, 1.0f);
        }
}

void BM_Box2DPyramid(benchmark::State& state)
{
    for (auto _ : state)
    {
        b2World world(b2Vec2(0.0f, -9.81f));
        BuildPyramid(world);
        for (int step = 0; step < 600; ++step)
            world.Step(1.0f / 60.0f, 8, 3);
        benchmark::DoNotOptimize(world.GetBodyList()->GetPosition());
    }
}
BENCHMARK(BM_Box2DPyramid)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
