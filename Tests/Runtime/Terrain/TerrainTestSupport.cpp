#include "Tests/Runtime/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Tests/Support/Physics/PhysicsTestSupport.h"

namespace
{
// Registered under an engine class ID that the physics test engine leaves free.
class TerrainChangeRecorder : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(TerrainChangeRecorder, Zorvo::Component, 192)
public:
    explicit TerrainChangeRecorder(int memLabel) : Zorvo::Component(memLabel) {}
    static void InitializeClass()
    {
        RegisterMessageHandler(kClassID, kOnTerrainChanged, &Receive, kMessageParamInt);
    }
    static void Receive(Zorvo::Component& receiver, int, MessageData& data)
    {
        TerrainChangeRecorder& self = static_cast<TerrainChangeRecorder&>(receiver);
        TerrainChangeLog().emplace_back(self.GetGameObject().GetInstanceID(), data.GetInt());
        if (self.eraseFrom != nullptr)
            self.eraseFrom->EraseUser(&self.GetGameObject());
    }
    TerrainData* eraseFrom = nullptr;
};
IMPLEMENT_OBJECT_CLASS(TerrainChangeRecorder)

void RegisterTerrainTestClasses()
{
    RegisterTerrainClasses();
    RegisterTerrainColliderClass();
    RegisterCameraClass();
    SetClassImplementation(TerrainChangeRecorder::kClassID, &TerrainChangeRecorder::ProduceInstance,
                           int(sizeof(TerrainChangeRecorder)), &TerrainChangeRecorder::InitializeClass);
}
} // namespace

void StartTerrainTestEngine()
{
    StartPhysicsTestEngine(1, &RegisterTerrainTestClasses, [] {
        TerrainModuleStartup();
        TerrainPhysicsModuleStartup();
    });
}

std::vector<std::pair<int, int>>& TerrainChangeLog()
{
    static std::vector<std::pair<int, int>> log;
    return log;
}

void AddTerrainChangeRecorder(Zorvo::GameObject& go, TerrainData* eraseFrom)
{
    TerrainChangeRecorder* recorder = static_cast<TerrainChangeRecorder*>(AddComponent(go, TerrainChangeRecorder::kClassID));
    recorder->eraseFrom = eraseFrom;
}

void FillHeightmap(Heightmap& heightmap, int levels, const Vector3f& scale, const std::function<int16_t(int, int)>& height)
{
    const int side = (16 << levels) + 1;
    dynamic_array<int16_t> samples(kMemTempAlloc);
    samples.resize_initialized(size_t(side) * size_t(side));
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            samples[size_t(y) + size_t(x) * size_t(side)] = height(x, y);
    dynamic_array<float> errors(kMemTempAlloc), ranges(kMemTempAlloc);
    for (int level = 0; level <= levels; ++level)
    {
        const int patches = 1 << (levels - level), step = 16 << level;
        for (int py = 0; py < patches; ++py)
            for (int px = 0; px < patches; ++px)
            {
                int lo = 32767, hi = -32768;
                for (int x = px * step; x <= (px + 1) * step; ++x)
                    for (int y = py * step; y <= (py + 1) * step; ++y)
                    {
                        lo = std::min<int>(lo, samples[size_t(y) + size_t(x) * size_t(side)]);
                        hi = std::max<int>(hi, samples[size_t(y) + size_t(x) * size_t(side)]);
                    }
                errors.push_back(0.0f);
                ranges.push_back(float(lo) / 32766.0f);
                ranges.push_back(float(hi) / 32766.0f);
            }
    }
    // The ranges were pushed in patch order: level by level, rows along y, x fastest.
    heightmap.SetData(side, side, levels, scale, samples, errors, ranges);
}

namespace
{
// Every case of the program runs with the engine started (a case may be run alone).
class TerrainTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartTerrainTestEngine(); }
};
::testing::Environment* const gTerrainTestEnvironment = ::testing::AddGlobalTestEnvironment(new TerrainTestEnvironment());
} // namespace
