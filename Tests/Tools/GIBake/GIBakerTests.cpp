// Scenes baked by the GI bake tool, read back through the engine's GI loaders and solved by the kit:
// a box over a floor shadows the floor from the sun through its visibility; a closed box room solves
// to the same output bytes with one worker and with four; the probe above sees the lit floor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Enlighten/EnlightenData.h"
#include "Platform/Enlighten/UpdateManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Lighting/GI/GIDataFiles.h"
#include "Runtime/Lighting/GI/GIThreads.h"
#include "Tools/GIBake/GIBaker.h"
#include "Tests/Support/TestFolders.h"

namespace
{
using namespace Enlighten;

class GIBaker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetFileSystemPointer() == nullptr)
        {
            CreateFileSystem();
            m_OwnFileSystem = true;
        }
        if (Geo::GetAllocator() == nullptr)
        {
            Geo::SetAllocator(&m_Allocator);
            m_OwnAllocator = true;
        }
        m_Folder = NewTestFolder("zorvo-gi-bake");
        ASSERT_FALSE(m_Folder.empty());
    }
    void TearDown() override
    {
        FreeLoaded();
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
        if (m_OwnAllocator)
            Geo::SetAllocator(nullptr);
        if (m_OwnFileSystem)
            DestroyFileSystem();
    }

    // Reads the baked system back as the runtime does.
    void Load(const GIBakeResult& result)
    {
        FreeLoaded();
        ASSERT_TRUE(LoadGIDataFile(m_Workspace, m_Folder, result.radiositySystemHash, -1, false));
        ASSERT_TRUE(LoadGIDataFile(m_Core, m_Folder, result.radiositySystemHash, -1, false));
        ASSERT_TRUE(LoadGIVisibilityFile(m_Visibility, m_Folder, result.radiositySystemHash, false));
        ChartMap* charts = nullptr;
        ASSERT_TRUE(LoadGIDataFile(charts, m_Folder, result.radiositySystemHash, -1, false));
        EXPECT_EQ(charts->width, result.outputWidth);
        EXPECT_EQ(charts->height, result.outputHeight);
        ChartMap::Destroy(charts);
        if (!result.probeSetHash.IsZero())
        {
            ASSERT_TRUE(LoadGIDataFile(m_ProbeCore, m_Folder, result.probeSetHash, -1, false));
        }
    }
    void FreeLoaded()
    {
        if (m_Workspace != nullptr)
            FreeInputWorkspace(m_Workspace);
        if (m_Core != nullptr)
            FreeRadSystemCore(m_Core);
        if (m_ProbeCore != nullptr)
            FreeRadProbeSetCore(m_ProbeCore);
        Geo::GeoFree(m_Visibility);
        m_Workspace = nullptr;
        m_Core = nullptr;
        m_ProbeCore = nullptr;
        m_Visibility = nullptr;
    }

    Geo::AnsiAllocator m_Allocator;
    bool m_OwnFileSystem = false, m_OwnAllocator = false;
    std::string m_Folder;
    InputWorkspace* m_Workspace = nullptr;
    RadSystemCore* m_Core = nullptr;
    RadProbeSetCore* m_ProbeCore = nullptr;
    void* m_Visibility = nullptr;
};

InputLight Sun()
{
    InputLight sun;
    sun.type = kInputLightDirectional;
    sun.direction[1] = -1.0f;
    sun.colour[0] = sun.colour[1] = sun.colour[2] = 2.0f;
    return sun;
}

UpdateManagerProperties OnCaller()
{
    UpdateManagerProperties properties;
    properties.runOnCallerThread = 1;
    return properties;
}
} // namespace

TEST_F(GIBaker, BoxOverAFloorShadowsItFromTheSun)
{
    // A 4 x 4 floor facing up, split 4 x 4; a box floating above its middle four elements.
    GIBakeScene scene;
    scene.renderers.push_back(MakeGIBakeQuad({Vector3f(-2, 0, -2), Vector3f(0, 0, 4), Vector3f(4, 0, 0)}));
    scene.renderers.push_back(MakeGIBakeBox(Vector3f(0, 2, 0), Vector3f(0.9f, 0.5f, 0.9f)));
    scene.probes.push_back(Vector3f(1.5f, 1, 1.5f));
    GIBakeResult result;
    std::string error;
    ASSERT_TRUE(BakeGIScene(scene, m_Folder, result, error)) << error;
    EXPECT_EQ(result.elementCount, 16 + 96);
    EXPECT_GT(result.linkCount, 0);
    EXPECT_GT(result.probeLinkCount, 0);
    ASSERT_EQ(result.rendererST.size(), 2u);
    EXPECT_EQ(result.rendererST[1], Vector4f(1.0f, 0.5f, 0.0f, 0.5f)) << "the box's chart is the second row of the output";

    Load(result);
    MultithreadCpuUpdateManager* manager = CreateMultithreadCpuUpdateManager(OnCaller());
    CpuSystem* system = manager->AllocateSystem(m_Core, m_Workspace, m_Visibility, 1);
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(manager->AddSystem(system));
    manager->UpdateLight(Geo::GeoGuid{1, 0}, Sun(), 1, 0, 0, 1);
    manager->Update();
    ASSERT_EQ(system->inputLighting.size(), size_t(result.elementCount) * 3);
    // Floor elements: row j, column i; the middle four lie under the box.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
        {
            const bool under = (i == 1 || i == 2) && (j == 1 || j == 2);
            EXPECT_NEAR(system->inputLighting[size_t(j * 4 + i) * 3], under ? 0.0f : 2.0f, 1e-5f) << i << "," << j;
        }
    // The box's top face (its fourth quad) is lit, its bottom (the third) is not.
    EXPECT_NEAR(system->inputLighting[size_t(16 + 3 * 16) * 3], 2.0f, 1e-5f);
    EXPECT_NEAR(system->inputLighting[size_t(16 + 2 * 16) * 3], 0.0f, 1e-5f);
    manager->Release();

    // Without visibility the sun reaches every upward element.
    manager = CreateMultithreadCpuUpdateManager(OnCaller());
    system = manager->AllocateSystem(m_Core, m_Workspace, nullptr, 1);
    ASSERT_TRUE(manager->AddSystem(system));
    manager->UpdateLight(Geo::GeoGuid{1, 0}, Sun(), 1, 0, 0, 1);
    manager->Update();
    EXPECT_NEAR(system->inputLighting[size_t(5) * 3], 2.0f, 1e-5f);
    manager->Release();

    // The scene mapping names the system, its atlas and both renderers.
    EnlightenSceneMapping mapping;
    FillGISceneMapping(result, {700, 701}, mapping);
    EXPECT_TRUE(mapping.IsConsistent());
    EXPECT_EQ(mapping.GetInputSystemHashOfRenderer(701), result.inputSystemHash);
    EXPECT_EQ(mapping.FindSystem(result.inputSystemHash)->radiositySystemHash, result.radiositySystemHash);
}

TEST_F(GIBaker, BoxRoomSolvesToTheSameBytesWithOneAndFourWorkers)
{
    // A closed room (an inward floor, ceiling and walls) around a box, lit by a lamp and bounced.
    GIBakeScene scene;
    const float s = 3.0f;
    scene.renderers.push_back(MakeGIBakeQuad({Vector3f(-s, 0, -s), Vector3f(0, 0, 2 * s), Vector3f(2 * s, 0, 0)}));          // floor, up
    scene.renderers.push_back(MakeGIBakeQuad({Vector3f(-s, 2 * s, -s), Vector3f(2 * s, 0, 0), Vector3f(0, 0, 2 * s)}));      // ceiling, down
    scene.renderers.push_back(MakeGIBakeQuad({Vector3f(-s, 0, -s), Vector3f(0, 2 * s, 0), Vector3f(0, 0, 2 * s)}));          // +x
    scene.renderers.push_back(MakeGIBakeQuad({Vector3f(s, 0, -s), Vector3f(0, 0, 2 * s), Vector3f(0, 2 * s, 0)}));           // -x
    scene.renderers.push_back(MakeGIBakeBox(Vector3f(0, 0.75f, 0), Vector3f(0.75f, 0.75f, 0.75f)));
    scene.elementsPerSide = 3;
    GIBakeResult result;
    std::string error;
    ASSERT_TRUE(BakeGIScene(scene, m_Folder, result, error)) << error;
    Load(result);

    std::vector<uint8_t> albedo(size_t(result.outputWidth / 2) * size_t(result.outputHeight / 2) * 4, 180);
    InputLight lamp;
    lamp.type = kInputLightPoint;
    lamp.position[1] = 4.5f;
    lamp.colour[0] = lamp.colour[1] = lamp.colour[2] = 3.0f;
    lamp.range = 20.0f;
    auto run = [&](MultithreadCpuUpdateManager* manager) {
        CpuSystem* system = manager->AllocateSystem(m_Core, m_Workspace, m_Visibility, 1);
        SystemAlbedoData input;
        input.albedoTexels = albedo.data();
        system->SetAlbedoData(&input);
        EXPECT_TRUE(manager->AddSystem(system));
        manager->UpdateLight(Geo::GeoGuid{1, 0}, lamp, 1, 0, 0, 1);
        for (int i = 0; i < 4; ++i)
        {
            manager->Update();
            manager->Flush();
        }
        const uint8_t* texels = system->GetOutputTexels(0);
        std::vector<uint8_t> out(texels, texels + size_t(result.outputWidth) * size_t(result.outputHeight) * 4);
        manager->Release();
        return out;
    };
    const std::vector<uint8_t> one = run(CreateMultithreadCpuUpdateManager(OnCaller()));
    HLRTThreadGroup* group = HLRTThreadGroup::Create(4);
    UpdateManagerProperties threaded;
    threaded.threadGroup = group;
    const std::vector<uint8_t> four = run(CreateMultithreadCpuUpdateManager(threaded));
    group->Release();
    EXPECT_EQ(one, four);
    // Most texels of the 90 elements (4 output texels each) receive indirect light: the lamp's light
    // bounced between the room's surfaces.
    size_t lit = 0;
    for (size_t i = 3; i < one.size(); i += 4)
        lit += one[i] != 0 ? 1 : 0;
    EXPECT_GE(lit, size_t(90 * 4 * 3 / 4));
}
