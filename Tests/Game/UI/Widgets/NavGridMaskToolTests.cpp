// The navigation mask tool over the path-finding kit: a build lays one marker per grid cell, a test
// walks every cell through real frames and marks those from which the reference object cannot be
// reached, a save writes the mask and the next build shows it again.
#include "Game/UI/Widgets/NavGridMaskTool.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Mono/MonoScript.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/TextAssetBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/UI/Widgets/MadeObjects.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <unistd.h>

using System::Ref;
using GameObjectRef = System::Ref<ZorvoEngine::GameObject>;

namespace
{
// Rows along x, row 0 at z = 0; '#' blocked. The reference object stands at (1.5, 1.5); the right part
// (x >= 4) is walled off from it, and so is the blocked column itself.
const std::vector<std::string> kRows = {
    "...#..",
    "...#..",
    "...#..",
    "...#..",
};

Ref<ZorvoEngine::TextAsset> GraphAsset()
{
    Pathfinding::GraphData data;
    auto grid = std::make_unique<Pathfinding::GridGraph>(int32_t(kRows[0].size()), int32_t(kRows.size()), 1.0f, Pathfinding::Point3{});
    for (size_t z = 0; z < kRows.size(); ++z)
        for (size_t x = 0; x < kRows[z].size(); ++x)
            grid->SetWalkable(int32_t(x), int32_t(z), kRows[z][x] != '#');
    data.graphs.push_back(std::move(grid));
    const std::vector<uint8_t> bytes = data.SerializeGraphs();
    auto* native = static_cast<::TextAsset*>(ProduceObject(ClassID_TextAsset, 0, kMemBaseObject, 0));
    native->SetText(std::string(bytes.begin(), bytes.end()));
    native->SetName("NavGraph_test");
    return ZorvoEngine::CheckedCast<ZorvoEngine::TextAsset>(Ref<System::Object>(GetScriptingObjectOf(native)));
}

class NavGridMaskToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        folder = ZorvoEngine::Application::get_dataPath()->ToUtf8();
        madeFolder = std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        owned.DestroyAll();
        if (AstarPath::active.Get() != nullptr)
            AstarPath::active = nullptr;
        std::filesystem::remove(maskFile);
        if (madeFolder)
            std::filesystem::remove(folder); // only when empty
    }
    GameObjectRef Make(const char16_t* name) { return owned.Make(name); }
    std::string folder, maskFile;
    bool madeFolder = false;
    MadeObjects owned;
};
} // namespace

TEST_F(NavGridMaskToolTest, TestMarksTheUnreachableCellsAndTheMaskSurvivesARebuild)
{
    GameObjectRef toolObject = Make(u"MaskTool");
    GameObjectRef walker = Make(u"Walker");
    GameObjectRef reference = Make(u"Target");
    GameObjectRef markerRoot = Make(u"Markers");
    reference->get_transform()->set_position(ZorvoEngine::Vector3::Make(1.5f, 0.0f, 1.5f));
    Ref<Game::NavGridMaskTool> tool = toolObject->AddComponent<Game::NavGridMaskTool>();
    tool->walker = walker;
    tool->reference = reference;
    tool->markerParent = markerRoot->get_transform();
    tool->maskName = System::String::New("/navmask_" + std::to_string(getpid()));
    tool->maskExtension = System::String::New(u".bytes");
    maskFile = tool->MaskPath();
    std::filesystem::remove(maskFile);
    BehaviourTest::Frame(); // the engine starts the tool

    // Start made a host on a child object, which is the active one, and gave the walker a seeker.
    ASSERT_FALSE(Game::IsDead(tool->host.Get()));
    EXPECT_EQ(tool->host->get_gameObject()->get_transform()->get_parent().Get(), toolObject->get_transform().Get());
    EXPECT_EQ(AstarPath::active.Get(), tool->host.Get());
    EXPECT_EQ(walker->GetComponent<Seeker>().Get(), tool->seeker.Get());

    tool->Build();
    EXPECT_EQ(tool->GridWidth(), 0) << "nothing without a graph asset";
    tool->graphAsset = GraphAsset();
    tool->Build();
    ASSERT_EQ(tool->GridWidth(), 6);
    ASSERT_EQ(tool->GridDepth(), 4);
    const ZorvoEngine::Vector3 at = tool->Marker(4, 2)->get_transform()->get_position();
    EXPECT_FLOAT_EQ(at.x, 4.5f);
    EXPECT_FLOAT_EQ(at.z, 2.5f);
    EXPECT_EQ(tool->Marker(4, 2)->get_transform()->get_parent().Get(), markerRoot->get_transform().Get());

    tool->Test();
    for (int frame = 0; frame < 10 && tool->Testing(); ++frame)
        BehaviourTest::Frame(); // the host answers the paths in its Update
    ASSERT_FALSE(tool->Testing());
    for (int32_t z = 0; z < 4; ++z)
        for (int32_t x = 0; x < 6; ++x)
        {
            // A walker on the wall column starts from the nearest walkable node, its left neighbour,
            // which reaches the target; the walled-off part misses.
            const bool expected = x >= 4;
            EXPECT_EQ(tool->Marker(x, z)->get_activeSelf(), expected) << x << "," << z;
        }

    tool->Save();
    std::ifstream in(maskFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 16u + 24u);
    int32_t header[4];
    std::memcpy(header, bytes.data(), 16);
    EXPECT_EQ(header[0], 6);
    EXPECT_EQ(header[1], 4);
    EXPECT_EQ(header[2], 0);
    EXPECT_EQ(header[3], 0);
    EXPECT_EQ(bytes[16 + 2 * 6 + 5], 1);
    EXPECT_EQ(bytes[16 + 2 * 6 + 1], 0);

    // A request without a seeker (a character's move order) is answered in the host's next Update.
    int answers = 0;
    Ref<Pathfinding::Path> reached, walledOff;
    tool->host->RequestPath(ZorvoEngine::Vector3::Make(0.5f, 0, 0.5f), ZorvoEngine::Vector3::Make(2.5f, 0, 3.5f),
                            [&](const Ref<Pathfinding::Path>& p) { reached = p, ++answers; });
    tool->host->RequestPath(ZorvoEngine::Vector3::Make(0.5f, 0, 0.5f), ZorvoEngine::Vector3::Make(5.5f, 0, 3.5f),
                            [&](const Ref<Pathfinding::Path>& p) { walledOff = p, ++answers; });
    EXPECT_EQ(answers, 0);
    BehaviourTest::Frame();
    ASSERT_EQ(answers, 2);
    EXPECT_FALSE(reached->error);
    EXPECT_FLOAT_EQ((*reached->vectorPath)[reached->vectorPath->get_Count() - 1].z, 3.5f);
    EXPECT_TRUE(walledOff->error);
    EXPECT_EQ(walledOff->vectorPath->get_Count(), 0);

    // A rebuild lays fresh markers, all shown, then the saved mask hides the reachable ones.
    tool->Build();
    EXPECT_FALSE(tool->Marker(0, 0)->get_activeSelf());
    EXPECT_TRUE(tool->Marker(5, 3)->get_activeSelf());
}
