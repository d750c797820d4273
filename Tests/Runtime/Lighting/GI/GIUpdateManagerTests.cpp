// The kit's update manager: what a solve writes into system outputs and probe outputs, how it takes
// and drops objects, that a solve spread over worker threads gives what one thread gives, and the GI
// module's start-up and shutdown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <future>
#include <vector>

#include "Platform/Enlighten/UpdateManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Lighting/GI/EnlightenRuntimeManager.h"
#include "Runtime/Lighting/GI/AtlasedSystem.h"
#include "Runtime/Lighting/GI/GIAtlasTextures.h"
#include "Runtime/Lighting/GI/GIEnvironment.h"
#include "Runtime/Lighting/GI/GIThreads.h"
#include "Runtime/Lighting/GI/HLRTManager.h"
#include "Runtime/Player/PlayerLoop.h"

// Named: the test files of this program build in batches.
namespace gi_update_manager_tests
{
using namespace Enlighten;

Geo::GeoGuid Guid(uint64_t a, uint64_t b = 0) { return Geo::GeoGuid{a, b}; }

class KitAllocatorScope
{
public:
    KitAllocatorScope() : m_Previous(Geo::GetAllocator())
    {
        if (m_Previous == nullptr)
            Geo::SetAllocator(&m_Allocator);
    }
    ~KitAllocatorScope()
    {
        if (m_Previous == nullptr)
            Geo::SetAllocator(nullptr);
    }

private:
    Geo::AnsiAllocator m_Allocator;
    Geo::AnsiAllocator* m_Previous;
};

// A system's data held in test memory: elements, an optional texel map and links.
struct TestSystem
{
    RadSystemCore core{};
    InputWorkspace workspace{};
    std::vector<SystemElement> elements;
    std::vector<int32_t> map;
    std::vector<ElementLink> links;
    std::vector<uint8_t> albedo;

    TestSystem(uint64_t id, int32_t width, int32_t height)
    {
        std::memcpy(core.head, &id, 8);
        std::memcpy(core.head + 16, &width, 4);
        std::memcpy(core.head + 20, &height, 4);
    }
    void AddElement(float px, float py, float pz, float nx, float ny, float nz)
    {
        elements.push_back(SystemElement{{px, py, pz}, {nx, ny, nz}, 1.0f, 0.0f});
    }
    void Bind()
    {
        workspace.blocks[0].data = elements.empty() ? nullptr : elements.data();
        workspace.blocks[0].length = int32_t(elements.size() * sizeof(SystemElement));
        core.blocks[0].data = map.empty() ? nullptr : map.data();
        core.blocks[0].length = int32_t(map.size() * sizeof(int32_t));
        workspace.blocks[3].data = links.empty() ? nullptr : links.data();
        workspace.blocks[3].length = int32_t(links.size() * sizeof(ElementLink));
    }
};

std::vector<float> UniformEnvironment(int resolution, float r, float g, float b)
{
    std::vector<float> texels(size_t(6 * resolution * resolution) * 4);
    for (size_t i = 0; i < texels.size(); i += 4)
    {
        texels[i] = r;
        texels[i + 1] = g;
        texels[i + 2] = b;
        texels[i + 3] = 1.0f;
    }
    return texels;
}

float DecodeRgbm(const uint8_t* texel, int channel)
{
    return float(texel[channel]) / 255.0f * float(texel[3]) / 255.0f * kRgbmRange;
}

UpdateManagerProperties CallerThreadProperties()
{
    UpdateManagerProperties properties;
    properties.runOnCallerThread = 1;
    return properties;
}

const float kPiF = 3.14159265f;

TEST(GIUpdateManager, RgbmEncodingKeepsColoursWithinTheRange)
{
    const float cases[][3] = {{0, 0, 0}, {1, 0.5f, 0.25f}, {3.14159f, 3.14159f, 3.14159f}, {4.9f, 0.1f, 2.0f}};
    for (const auto& colour : cases)
    {
        uint8_t texel[4];
        EncodeRgbm(colour, kRgbmRange, texel);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(DecodeRgbm(texel, c), colour[c], 0.03f) << colour[0];
    }
    // Above the range it saturates; not-a-number channels give black, never garbage.
    const float over[3] = {9.0f, 0.0f, 0.0f};
    const float nan[3] = {std::nanf(""), 1.0f, 0.0f};
    uint8_t texel[4];
    EncodeRgbm(over, kRgbmRange, texel);
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[3], 255);
    EncodeRgbm(nan, kRgbmRange, texel);
    EXPECT_EQ(texel[0], 0);
    EXPECT_NEAR(DecodeRgbm(texel, 1), 1.0f, 0.03f);
}

TEST(GIUpdateManager, LightsFollowTheirTypeRangeAndCone)
{
    const float origin[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    struct Case
    {
        const char* name;
        InputLight light;
        float expected;
    };
    auto make = [](int32_t type, float py, float dy, float range, float spot) {
        InputLight light;
        light.type = type;
        light.position[1] = py;
        light.direction[1] = dy;
        light.colour[0] = light.colour[1] = light.colour[2] = 2.0f;
        light.range = range;
        light.spotAngle = spot;
        return light;
    };
    const Case cases[] = {
        {"directional from above", make(kInputLightDirectional, 0, -1, 0, 0), 2.0f},
        {"directional from below", make(kInputLightDirectional, 0, 1, 0, 0), 0.0f},
        {"point at half range", make(kInputLightPoint, 1, 0, 2, 0), 2.0f / (1.0f + 25.0f * 0.25f)},
        {"point out of range", make(kInputLightPoint, 3, 0, 2, 0), 0.0f},
        {"spot pointing down", make(kInputLightSpot, 1, -1, 2, 30), 2.0f / (1.0f + 25.0f * 0.25f)},
        {"spot pointing up", make(kInputLightSpot, 1, 1, 2, 30), 0.0f},
        {"unknown type", make(7, 0, -1, 0, 0), 0.0f},
    };
    for (const Case& c : cases)
    {
        float out[3];
        EvaluateLight(c.light, origin, up, out);
        EXPECT_NEAR(out[0], c.expected, 1e-4f) << c.name;
    }
    // With a falloff table the light takes its values at their distances and interpolates between.
    GILightFalloffTable table;
    BuildLightFalloffTable(table);
    const float* raw = reinterpret_cast<const float*>(&table);
    struct Sample
    {
        float height, expected, tolerance;
    };
    const Sample samples[] = {{0.25f * 4.0f, 2.0f * table.values[6], 1e-4f},
                              {0.004f, 2.0f, 0.01f}, // next to the light: towards the value at 0
                              {4.0f, 0.0f, 1e-4f},
                              {0.5f * (0.25f + 0.2857143f) * 4.0f, table.values[5] + table.values[6], 1e-4f}};
    for (const Sample& sample : samples)
    {
        InputLight point = make(kInputLightPoint, sample.height, 0, 4, 0);
        point.falloffTable = raw;
        float out[3];
        EvaluateLight(point, origin, up, out);
        EXPECT_NEAR(out[0], sample.expected, sample.tolerance) << sample.height;
    }
}

TEST(GIUpdateManager, UniformEnvironmentLightsEveryTexelAndProbe)
{
    KitAllocatorScope allocator;
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(CallerThreadProperties());
    TestSystem data(1, 4, 2);
    data.AddElement(0, 0, 0, 0, 1, 0);
    data.AddElement(1, 0, 0, 1, 0, 0);
    data.map = {0, 0, 1, 1, -1, -1, 1, 0};
    data.Bind();
    CpuSystem* system = manager->AllocateSystem(&data.core, &data.workspace, nullptr, 1);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->guid, Guid(1));
    ASSERT_TRUE(manager->AddSystem(system));

    RadProbeSetCore probeCore{};
    const uint64_t probeId = 2;
    std::memcpy(probeCore.head, &probeId, 8);
    std::vector<float> positions = {0, 0, 0, 0, 1, 1, 1, 0};
    probeCore.blocks[0].data = positions.data();
    probeCore.blocks[0].length = int32_t(positions.size() * sizeof(float));
    std::vector<float> probeOutput(24, -1.0f);
    EXPECT_EQ(manager->AllocateProbeSet(&probeCore, nullptr, nullptr, 9, probeOutput.data()), nullptr);
    CpuProbeSet* probeSet = manager->AllocateProbeSet(&probeCore, nullptr, nullptr, 4, probeOutput.data());
    ASSERT_NE(probeSet, nullptr);
    EXPECT_EQ(probeSet->probeCount, 2);
    ASSERT_TRUE(manager->AddProbeSet(probeSet));

    const Geo::GeoGuid environment = Guid(0, 8);
    system->environmentGuid = environment;
    probeSet->environmentGuid = environment;
    const std::vector<float> sky = UniformEnvironment(8, 1.0f, 0.5f, 0.0f);
    manager->SetEnvironment(environment, 8, sky.data());
    manager->Update();
    EXPECT_EQ(manager->GetSolveCount(), 1u);

    // Uniform radiance L gives irradiance pi L along every normal; unmapped texels stay black.
    const uint8_t* texels = system->GetOutputTexels(0);
    const int32_t pitch = system->GetOutputPitch(0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* t = texels + y * pitch + x * 4;
            const bool mapped = data.map[size_t(y * 4 + x)] >= 0;
            EXPECT_NEAR(DecodeRgbm(t, 0), mapped ? kPiF : 0.0f, 0.05f) << x << "," << y;
            EXPECT_NEAR(DecodeRgbm(t, 1), mapped ? kPiF * 0.5f : 0.0f, 0.05f) << x << "," << y;
        }
    // Probes: the constant band is 4 pi Y0 L, the linear bands vanish.
    EXPECT_TRUE(probeSet->TakeOutputUpdated());
    EXPECT_FALSE(probeSet->TakeOutputUpdated());
    for (int p = 0; p < 2; ++p)
    {
        EXPECT_NEAR(probeOutput[size_t(p * 12 + 0)], 4.0f * kPiF * 0.282095f, 1e-3f);
        EXPECT_NEAR(probeOutput[size_t(p * 12 + 4)], 2.0f * kPiF * 0.282095f, 1e-3f);
        EXPECT_NEAR(probeOutput[size_t(p * 12 + 8)], 0.0f, 1e-4f);
        for (int k : {1, 2, 3, 5, 6, 7})
            EXPECT_NEAR(probeOutput[size_t(p * 12 + k)], 0.0f, 1e-3f);
    }

    // Settings with the enabled field at 0 are ignored; enabled ones scale the output.
    SolveSettings settings{};
    settings.indirectOutputScale = 0.5f;
    settings.bounceScale = 1.0f;
    manager->SetSolveSettings(&settings);
    manager->Update();
    EXPECT_NEAR(DecodeRgbm(texels, 0), kPiF, 0.05f);
    settings.enabled = 1.0f;
    manager->SetSolveSettings(&settings);
    manager->Update();
    EXPECT_NEAR(DecodeRgbm(texels, 0), kPiF * 0.5f, 0.05f);
    manager->Release();
}

TEST(GIUpdateManager, LightBouncesOverLinksOneSolveLater)
{
    KitAllocatorScope allocator;
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(CallerThreadProperties());
    // Element 0 faces a directional light; element 1 faces away and sees element 0 over a link.
    TestSystem data(5, 2, 1);
    data.AddElement(0, 0, 0, 0, 1, 0);
    data.AddElement(0, 1, 0, 0, -1, 0);
    data.map = {0, 1};
    data.links = {{0, 1, 0.5f}, {1, 7, 1.0f}, {-1, 0, 1.0f}}; // the last two point outside: skipped
    data.Bind();
    CpuSystem* system = manager->AllocateSystem(&data.core, &data.workspace, nullptr, 1);
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(manager->AddSystem(system));
    int32_t aw = 0, ah = 0;
    ASSERT_TRUE(GetTextureAlbedoSize(&data.core, aw, ah));
    std::vector<uint8_t> albedo(size_t(aw * ah) * 4, 0);
    for (size_t i = 0; i < albedo.size(); i += 4)
        albedo[i] = albedo[i + 1] = albedo[i + 2] = 255; // white
    SystemAlbedoData input;
    input.albedoTexels = albedo.data();
    system->SetAlbedoData(&input);

    InputLight sun;
    sun.type = kInputLightDirectional;
    sun.direction[1] = -1.0f;
    sun.colour[0] = sun.colour[1] = sun.colour[2] = 2.0f;
    manager->UpdateLight(Guid(9), sun, 1, 0, 0, 1);
    manager->Update();
    const uint8_t* texels = system->GetOutputTexels(0);
    EXPECT_NEAR(DecodeRgbm(texels + 4, 0), 0.0f, 0.02f); // nothing bounced yet
    ASSERT_EQ(system->inputLighting.size(), 6u);
    EXPECT_NEAR(system->inputLighting[0], 2.0f, 1e-5f);
    manager->Update();
    EXPECT_NEAR(DecodeRgbm(texels + 4, 0), 1.0f, 0.03f); // 0.5 x (white x 2)
    EXPECT_NEAR(DecodeRgbm(texels, 0), 0.0f, 0.02f);     // the lit element only receives from outside

    // A removed light stops; the bounce fades one solve later.
    manager->RemoveLight(Guid(9));
    manager->Update();
    manager->Update();
    EXPECT_NEAR(DecodeRgbm(texels + 4, 0), 0.0f, 0.02f);
    manager->Release();
}

TEST(GIUpdateManager, ElementsBounceTheAlbedoOfTheirOwnTexels)
{
    KitAllocatorScope allocator;
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(CallerThreadProperties());
    // Output 6 x 2 (albedo 3 x 1): elements 0 and 1 face the sun, element 2 faces away and sees only
    // element 0. Albedo texels: red under element 0, blue under element 1, white under element 2.
    TestSystem data(7, 6, 2);
    data.AddElement(0, 0, 0, 0, 1, 0);
    data.AddElement(1, 0, 0, 0, 1, 0);
    data.AddElement(2, 1, 0, 0, -1, 0);
    data.map = {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2};
    data.links = {{0, 2, 0.5f}};
    data.Bind();
    CpuSystem* system = manager->AllocateSystem(&data.core, &data.workspace, nullptr, 1);
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(manager->AddSystem(system));
    std::vector<uint8_t> albedo = {255, 0, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    SystemAlbedoData input;
    input.albedoTexels = albedo.data();
    system->SetAlbedoData(&input);
    InputLight sun;
    sun.type = kInputLightDirectional;
    sun.direction[1] = -1.0f;
    sun.colour[0] = sun.colour[1] = sun.colour[2] = 2.0f;
    manager->UpdateLight(Guid(9), sun, 1, 0, 0, 1);
    manager->Update();
    manager->Update();
    // Element 2 receives half of element 0's radiosity: red x 2 x 0.5, no blue.
    const uint8_t* texels = system->GetOutputTexels(0);
    EXPECT_NEAR(DecodeRgbm(texels + 4 * 4, 0), 1.0f, 0.03f);
    EXPECT_NEAR(DecodeRgbm(texels + 4 * 4, 2), 0.0f, 0.02f);

    // New albedo (here: all white) is taken when it is issued again.
    std::fill(albedo.begin(), albedo.end(), uint8_t(255));
    system->SetAlbedoData(&input);
    manager->Update();
    manager->Update();
    EXPECT_NEAR(DecodeRgbm(texels + 4 * 4, 2), 1.0f, 0.03f);
    manager->Release();
}

TEST(GIUpdateManager, VisibilityBlocksLightsFromTheElementsBlockedDirections)
{
    const float up[3] = {0, 1, 0}, slanted[3] = {0.9f, 1.0f, 0.1f}, down[3] = {0, -1, 0};
    EXPECT_EQ(VisibilityDirectionBit(up), 15); // (0, 1, 0): index 16, after the origin's 13
    EXPECT_EQ(VisibilityDirectionBit(slanted), 24); // nearest (1, 1, 0): index 25
    EXPECT_EQ(VisibilityDirectionBit(down), 10); // (0, -1, 0): index 10, before the origin

    KitAllocatorScope allocator;
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(CallerThreadProperties());
    // Two upward elements under a sun from above: element 1 has the sky blocked straight up.
    TestSystem data(6, 2, 1);
    data.AddElement(0, 0, 0, 0, 1, 0);
    data.AddElement(1, 0, 0, 0, 1, 0);
    data.map = {0, 1};
    data.Bind();
    const uint32_t visibility[4] = {Enlighten::kVisibilityMagic, 2, 0, 1u << 15};
    CpuSystem* system = manager->AllocateSystem(&data.core, &data.workspace, visibility, 1);
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(manager->AddSystem(system));
    InputLight sun;
    sun.type = kInputLightDirectional;
    sun.direction[1] = -1.0f;
    sun.colour[0] = sun.colour[1] = sun.colour[2] = 2.0f;
    manager->UpdateLight(Guid(9), sun, 1, 0, 0, 1);
    manager->Update();
    ASSERT_EQ(system->inputLighting.size(), 6u);
    EXPECT_NEAR(system->inputLighting[0], 2.0f, 1e-5f);
    EXPECT_NEAR(system->inputLighting[3], 0.0f, 1e-5f);
    manager->Release();

    // Masks made for another element count, or without the magic, are not used.
    EXPECT_EQ(GetVisibilityMasks(visibility, 3), nullptr);
    const uint32_t unmarked[4] = {0, 2, 0, 1u << 15};
    EXPECT_EQ(GetVisibilityMasks(unmarked, 2), nullptr);
    EXPECT_EQ(GetVisibilityMasks(visibility, 2), visibility + 2);
}

TEST(GIUpdateManager, RefusedAndRemovedObjectsLeaveTheOthersInPlace)
{
    KitAllocatorScope allocator;
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(CallerThreadProperties());
    TestSystem data(3, 2, 2);
    data.AddElement(0, 0, 0, 0, 1, 0);
    data.Bind();
    TestSystem empty(4, 0, 0);
    empty.Bind();
    EXPECT_EQ(manager->AllocateSystem(&empty.core, &empty.workspace, nullptr, 1), nullptr);
    EXPECT_EQ(manager->AllocateSystem(&data.core, nullptr, nullptr, 1), nullptr);

    CpuSystem* first = manager->AllocateSystem(&data.core, &data.workspace, nullptr, 1);
    CpuSystem* second = manager->AllocateSystem(&data.core, &data.workspace, nullptr, 1);
    ASSERT_TRUE(manager->AddSystem(first));
    // The same GUID again is refused; removing the refused one keeps the accepted one.
    EXPECT_FALSE(manager->AddSystem(second));
    manager->RemoveSystem(Guid(3), 0);
    EXPECT_EQ(manager->FindSystem(Guid(3)), first);
    manager->RemoveSystem(Guid(3), 0);
    EXPECT_EQ(manager->FindSystem(Guid(3)), nullptr);
    // Removing what is not there is harmless; after the worker stops nothing is accepted.
    manager->RemoveSystem(Guid(3), 0);
    manager->RemoveProbeSet(Guid(3), 0);
    manager->StopWorker();
    CpuSystem* late = manager->AllocateSystem(&data.core, &data.workspace, nullptr, 1);
    EXPECT_FALSE(manager->AddSystem(late));
    manager->Release(); // frees the refused system too
}

TEST(GIUpdateManager, WorkerThreadAndThreadGroupSolveAsOneThreadDoes)
{
    KitAllocatorScope allocator;
    std::vector<TestSystem> systems;
    systems.reserve(12);
    for (int i = 0; i < 12; ++i)
    {
        systems.emplace_back(uint64_t(100 + i), 4, 4);
        TestSystem& s = systems.back();
        for (int e = 0; e < 4; ++e)
            s.AddElement(float(e), float(i), 0, e % 2 == 0 ? 0.0f : 1.0f, e % 2 == 0 ? 1.0f : 0.0f, 0);
        for (int t = 0; t < 16; ++t)
            s.map.push_back(t % 4);
        s.links = {{0, 1, 0.3f}, {1, 2, 0.3f}, {2, 3, 0.3f}};
        s.Bind();
    }
    std::vector<uint8_t> albedo(16 * 4, 200);
    const std::vector<float> sky = UniformEnvironment(4, 0.2f, 0.3f, 0.4f);
    InputLight lamp;
    lamp.type = kInputLightPoint;
    lamp.position[1] = 4.0f;
    lamp.colour[0] = lamp.colour[1] = lamp.colour[2] = 3.0f;
    lamp.range = 20.0f;

    auto run = [&](MultithreadCpuUpdateManager* manager) {
        std::vector<CpuSystem*> made;
        SystemAlbedoData input;
        input.albedoTexels = albedo.data();
        for (TestSystem& s : systems)
        {
            CpuSystem* system = manager->AllocateSystem(&s.core, &s.workspace, nullptr, 1);
            system->environmentGuid = Guid(0, 8);
            system->SetAlbedoData(&input);
            EXPECT_TRUE(manager->AddSystem(system));
            made.push_back(system);
        }
        manager->SetEnvironment(Guid(0, 8), 4, sky.data());
        manager->UpdateLight(Guid(1), lamp, 1, 0, 0, 1);
        for (int i = 0; i < 3; ++i)
        {
            manager->Update();
            manager->Flush();
        }
        std::vector<uint8_t> out;
        for (CpuSystem* system : made)
            out.insert(out.end(), system->GetOutputTexels(0), system->GetOutputTexels(0) + 16 * 4);
        EXPECT_EQ(manager->GetSolveCount(), 3u);
        manager->Release();
        return out;
    };

    const std::vector<uint8_t> reference = run(CreateMultithreadCpuUpdateManager(CallerThreadProperties()));
    // The manager starts the group's threads and stops them with its worker.
    HLRTThreadGroup* group = HLRTThreadGroup::Create(3);
    UpdateManagerProperties threaded;
    threaded.threadGroup = group;
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(threaded);
    ASSERT_EQ(group->GetThreads().size(), 3u);
    EXPECT_NE(group->GetThreads()[0], nullptr);
    EXPECT_EQ(run(manager), reference);
    EXPECT_EQ(group->GetThreads()[0], nullptr);
    group->Release();
}

TEST(GIUpdateManager, SettledKitQueuesNoSolveUntilSomethingIsIssued)
{
    KitAllocatorScope allocator;
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(CallerThreadProperties());
    TestSystem data(21, 2, 1);
    data.AddElement(0, 0, 0, 0, 1, 0);
    data.AddElement(0, 1, 0, 0, -1, 0);
    data.map = {0, 1};
    data.links = {{0, 1, 0.5f}, {1, 0, 0.5f}};
    data.Bind();
    CpuSystem* system = manager->AllocateSystem(&data.core, &data.workspace, nullptr, 1);
    ASSERT_TRUE(manager->AddSystem(system));
    std::vector<uint8_t> albedo(4, 128);
    SystemAlbedoData input;
    input.albedoTexels = albedo.data();
    system->SetAlbedoData(&input);
    InputLight sun;
    sun.type = kInputLightDirectional;
    sun.direction[1] = -1.0f;
    sun.colour[0] = sun.colour[1] = sun.colour[2] = 1.0f;
    manager->UpdateLight(Guid(1), sun, 1, 0, 0, 1);
    // The bounce between the two elements converges; then solves stop.
    uint64_t solves = 0;
    for (int i = 0; i < 200 && !manager->IsConverged(); ++i)
        manager->Update();
    ASSERT_TRUE(manager->IsConverged());
    solves = manager->GetSolveCount();
    manager->Update();
    manager->Update();
    EXPECT_EQ(manager->GetSolveCount(), solves);
    // Any command (here the same light again) brings the next solve.
    manager->UpdateLight(Guid(1), sun, 1, 0, 0, 1);
    manager->Update();
    EXPECT_EQ(manager->GetSolveCount(), solves + 1);
    manager->Release();
}

TEST(GIUpdateManager, IsBusyWhileTheAllowedSolvesArePending)
{
    KitAllocatorScope allocator;
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(UpdateManagerProperties());
    EXPECT_FALSE(manager->IsBusy());
    // Hold the worker in a command so the solve stays queued.
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    struct Wait : Command
    {
        std::shared_future<void> open;
        void Execute(CpuWorker&) override { open.wait(); }
        Command* Clone() const override { return new Wait(*this); }
    } wait;
    wait.open = open;
    manager->IssueCommand(wait);
    manager->Update();
    EXPECT_TRUE(manager->IsBusy());
    gate.set_value();
    manager->Flush();
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_EQ(manager->GetSolveCount(), 1u);
    manager->Release();
}

// An atlas of 8 x 4 texels in test memory; every system sits at texel (2, 1).
class BufferProvider : public AtlasOutputProvider
{
public:
    std::vector<uint8_t> texels = std::vector<uint8_t>(8 * 4 * 4, 0);
    AtlasTextureRecord record;
    uint8_t* GetSystemOutputTexels(const Geo::GeoGuid&, AtlasTextureRecord*& out, int32_t) override
    {
        record.useCount.fetch_add(1);
        out = &record;
        return texels.data() + 1 * 32 + 2 * 4;
    }
    int32_t GetSystemOutputPitch(const Geo::GeoGuid&) override { return 32; }
};

TEST(GIUpdateManager, EngineManagerSolvesIntoTheAtlasRectangle)
{
    KitAllocatorScope allocator;
    BufferProvider provider;
    provider.record.useCount.store(0);
    HLRTManager* manager = CreateHLRTManager(CallerThreadProperties(), &provider);
    ASSERT_NE(manager, nullptr);
    TestSystem data(11, 2, 2);
    data.AddElement(0, 0, 0, 0, 1, 0);
    data.Bind();
    CpuSystem* system = manager->AllocateSystem(&data.core, &data.workspace, nullptr, 1);
    ASSERT_NE(dynamic_cast<AtlasedSystem*>(system), nullptr);
    EXPECT_EQ(provider.record.useCount.load(), 1);
    ASSERT_TRUE(manager->AddSystem(system));
    system->environmentGuid = Guid(0, 8);
    const std::vector<float> sky = UniformEnvironment(4, 1.0f, 1.0f, 1.0f);
    manager->SetEnvironment(Guid(0, 8), 4, sky.data());
    manager->Update();
    // The 2 x 2 rectangle at (2, 1) is lit, the rest of the atlas untouched; the slot is marked changed.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
            EXPECT_NEAR(DecodeRgbm(provider.texels.data() + y * 32 + x * 4, 0), inside ? kPiF : 0.0f, 0.05f) << x << "," << y;
        }
    EXPECT_TRUE(provider.record.changed[0]);
    // Removing the system gives its atlas use back.
    manager->RemoveSystem(Guid(11), 0);
    EXPECT_EQ(provider.record.useCount.load(), 0);
    manager->Release();
}
} // namespace gi_update_manager_tests

TEST(GIModule, StartUpPublishesTheManagerAndShutdownTakesItBack)
{
    ASSERT_FALSE(IsEnlightenRuntimeCreated());
    Geo::AnsiAllocator* previousAllocator = Geo::GetAllocator();
    IEnlighten* previous = GetIEnlighten();
    InitializeGIModule();
    ASSERT_TRUE(IsEnlightenRuntimeCreated());
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    EXPECT_EQ(GetIEnlighten(), static_cast<IEnlighten*>(manager));
    EXPECT_NE(Geo::GetAllocator(), nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().realtimeGIUpdate, nullptr);
    InitializeGIModule(); // a second start-up changes nothing
    EXPECT_EQ(GetEnlightenRuntimeManager(), manager);
    // Before any GI data the frame hook does nothing.
    GetPlayerLoopCallbacks().realtimeGIUpdate();
    EXPECT_EQ(manager->GetFrameCounter(), 0u);
    EXPECT_EQ(manager->GetUpdateManager(), nullptr);

    CleanupGIModule();
    EXPECT_FALSE(IsEnlightenRuntimeCreated());
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().realtimeGIUpdate, nullptr);
    EXPECT_EQ(Geo::GetAllocator(), nullptr);
    Geo::SetAllocator(previousAllocator);
    SetIEnlighten(previous);
}
