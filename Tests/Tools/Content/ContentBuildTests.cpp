// The content build: descriptions that do not fit are refused naming the file, the object and the
// field; bundle lists, packs, tables and texts are written with the sizes of what they name; a part
// of a file that C++ writes keeps its types beside the file's own; a build that is stopped leaves
// the data folder as it was.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tests/Tools/Content/ContentTestFolder.h"
#include "Tools/Content/ContentBuild.h"
#include "Tools/Content/ContentDump.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

namespace
{
namespace fs = std::filesystem;
using Content::Json;

using ContentBuildTest = ContentFolderTest;


TEST_F(ContentBuildTest, ADescriptionThatDoesNotFitIsRefusedNamingTheFileTheObjectAndTheField)
{
    struct Case
    {
        const char* what;
        const char* document;
        const char* message;
    };
    const Case cases[] = {
        {"unknown field", R"({"file": "a.assets", "gameObjects": [{"name": "Root", "components": [{"Camera": {"m_FieldOfVeiw": 30}}]}]})",
         "ui.json: Root:Camera: m_FieldOfVeiw: unknown field (the fields are m_GameObject, m_Enabled, "},
        {"wrong type", R"({"file": "a.assets", "gameObjects": [{"name": "Root", "components": [{"Camera": {"m_Depth": "front"}}]}]})",
         "ui.json: Root:Camera: m_Depth: expects a number, not a text"},
        {"dangling reference",
         R"({"file": "a.assets", "gameObjects": [{"name": "Root", "rect": "stretch", "components": [{"Button": {"m_TargetGraphic": "Root/Missing"}}]}]})",
         "ui.json: Root:Button: m_TargetGraphic: dangling reference: nothing is called 'Root/Missing'"},
        {"reference of the wrong class",
         R"({"file": "a.assets", "gameObjects": [{"name": "Root", "rect": "stretch", "components": [{"Button": {"m_TargetGraphic": "Root"}}]}]})",
         "ui.json: Root:Button: m_TargetGraphic: 'Root' has no Graphic"},
        {"ambiguous reference",
         R"({"file": "a.assets", "gameObjects": [{"name": "Root", "rect": "stretch", "components": [{"Button": {"m_TargetGraphic": "Icon"}}],
             "children": [{"name": "A", "children": [{"name": "Icon", "components": [{"Image": {}}]}]}, {"name": "B", "children": [{"name": "Icon", "components": [{"Image": {}}]}]}]}]})",
         "ui.json: Root:Button: m_TargetGraphic: ambiguous reference 'Icon': Root/A/Icon, Root/B/Icon"},
        {"unknown class", R"({"file": "a.assets", "objects": [{"Materail": {}}]})", "ui.json: Materail: no class or script class is called Materail"},
        {"abstract class", R"({"file": "a.assets", "objects": [{"Renderer": {}}]})",
         "ui.json: Renderer: objects of class Renderer cannot be stored"},
        {"unknown key of a game object", R"({"file": "a.assets", "gameObjects": [{"name": "Root", "activ": false}]})",
         "ui.json: Root: activ: unknown key"},
        {"version", R"({"file": "a.assets", "objects": [{"GameObject": {}, "version": 3}]})",
         "ui.json: GameObject: version: the description is of version 3, but GameObject stores version 4"},
        {"unknown template parameter", R"({"file": "a.assets", "gameObjects": [{"use": "Panel", "name": "P", "colour": 1}]})",
         "ui.json: P: colour: the template Panel has no parameter of this name"},
        {"unknown value", R"({"file": "a.assets", "objects": [{"Material": {"m_Name": "${orange}"}}]})", "ui.json: ${orange}: no value is called orange"},
        {"rows for no bundle", R"({"rows": "@server/none.bundle", "tables": {"TextRow": [{"id": 1, "text": "a"}]}})",
         "rows for @server/none.bundle: no bundle description builds it"},
        {"a name listed twice",
         R"([{"catalogue": "list.json"}, {"bundle": "a.bundle", "list": {"file": "list.json"}, "tables": {"TextRow": []}},
             {"bundle": "b.bundle", "list": {"file": "list.json"}, "tables": {"TextRow": []}}])",
         "ui.json[0]: TextRow: the list names TextRow twice"},
        {"a text id given twice, in the bundle and in rows added to it",
         R"([{"bundle": "a.bundle", "tables": {"TextRow": [{"id": 7, "text": "a"}]}}, {"rows": "a.bundle", "tables": {"TextRow": [{"id": 7, "text": "b"}]}}])",
         "ui.json[0]: table TextRow: id: text 7 is given twice (also in ui.json[1])"},
        {"a text id given twice in one file's rows",
         R"([{"bundle": "a.bundle", "tables": {"TextRow": []}}, {"rows": "a.bundle", "tables": {"TextRow": [{"id": 8, "text": "a"}, {"id": 8, "text": "b"}]}}])",
         "ui.json[1]: table TextRow: id: text 8 is given twice (also in ui.json[1])"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Content::BuiltContent built;
        std::string error;
        EXPECT_FALSE(Content::BuildContentInMemory(Options({{"templates.json", Json::parse(kContentTestTemplates)}, {"ui.json", Json::parse(c.document)}}),
                                                   built, &error));
        EXPECT_EQ(error.substr(0, std::strlen(c.message)), c.message) << error;
    }
}

TEST_F(ContentBuildTest, TablesPacksTextsAndListsWithTheSizesOfWhatTheyName)
{
    const Json documents[] = {
        Json::parse(R"({"bundle": "@server/tables.bundle", "compressed": false, "list": {"file": "Raw/bundles.json"},
                        "tables": {"RolePictureRow": [{"id": 1, "pictureNumber": 1, "roleId": 1}]}})"),
        Json::parse(R"({"pack": ["@server/patch/notice.pack", "@server/full/notice.pack"], "files": {"notice": "A notice."}})"),
        Json::parse(R"({"catalogue": ["@server/patch/list.json", "@device/list.json"], "version": "2",
                        "entries": {"text/notice": {"text": "", "bundle": "notice", "version": 2, "size": {"of": "@server/patch/notice.pack"}}}})"),
        Json::parse(R"({"catalogue": "Raw/bundles.json", "encipher": true})"),
        Json::parse(R"({"text": "Raw/notes.txt", "content": "notes\n"})"),
        // Rows another description adds to the bundle's tables (a table of its own here).
        Json::parse(R"({"rows": "@server/tables.bundle", "tables": {"TextRow": [{"id": 1, "text": "One"}], "BattleGroupRow": []}})"),
    };
    Content::ContentBuildOptions options =
        Options({{"t.json", documents[0]}, {"p.json", documents[1]}, {"l.json", documents[2]}, {"b.json", documents[3]}, {"n.json", documents[4]},
                 {"r.json", documents[5]}});
    options.roots["server"] = root + "/Server";
    options.roots["device"] = "";
    std::string error;
    ASSERT_TRUE(Content::BuildContent(options, &error)) << error;
    EXPECT_TRUE(fs::is_regular_file(root + "/Server/full/notice.pack"));
    EXPECT_EQ(fs::file_size(root + "/Server/full/notice.pack"), fs::file_size(root + "/Server/patch/notice.pack"));
    // An empty root's outputs are left out.
    EXPECT_FALSE(fs::exists(root + "/device"));
    const Game::BundleCatalog patch = Game::BundleCatalog::Load(root + "/Server/patch/list.json");
    EXPECT_EQ(patch.version, "2");
    EXPECT_EQ(*patch.Find("text/notice"), Game::BundleCatalogEntry("", "", "notice", 2, int64_t(fs::file_size(root + "/Server/patch/notice.pack"))));
    std::ifstream listFile(root + "/Data/Raw/bundles.json", std::ios::binary);
    const std::string enciphered((std::istreambuf_iterator<char>(listFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(enciphered.find("RolePictureRow"), std::string::npos);
    const Game::BundleCatalog list = Game::BundleCatalog::Parse(Game::PathUtil::Decipher(enciphered), "list");
    const int64_t tablesSize = int64_t(fs::file_size(root + "/Server/tables.bundle"));
    EXPECT_EQ(*list.Find("RolePictureRow"), Game::BundleCatalogEntry("RolePictureRow", "tables/RolePictureRow", "tables", 1, tablesSize));
    EXPECT_EQ(*list.Find("TextRow"), Game::BundleCatalogEntry("TextRow", "tables/TextRow", "tables", 1, tablesSize));
    // A table added without rows is a table all the same, which the game loads as empty.
    EXPECT_EQ(*list.Find("BattleGroupRow"), Game::BundleCatalogEntry("BattleGroupRow", "tables/BattleGroupRow", "tables", 1, tablesSize));
    std::ifstream notes(root + "/Data/Raw/notes.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(notes)), std::istreambuf_iterator<char>()), "notes\n");
}

TEST_F(ContentBuildTest, APartOfAFileWrittenElsewhereKeepsItsTypesBesideTheFilesOwn)
{
    // The sample tools write script objects without the properties hash the engine stores.
    SerializedFileWriter writer(15, false);
    SceneRecords::MonoScriptRecord before;
    before.name = before.className = "Before";
    writer.AddObject(2, int16_t(ClassID_MonoScript), before, ClassID_MonoScript);
    const Json part = Json::parse(R"({"file": "shared.assets", "gameObjects": [{"name": "Root", "rect": "stretch",
                                      "components": [{"Image": {"m_Color": [1, 0, 0, 1]}}], "asset": "ui/root"}]})");
    std::vector<std::pair<std::string, int64_t>> assets;
    std::string error;
    ASSERT_TRUE(Content::AddContentInto(writer, Options({{"part.json", part}}), 100, {}, assets, &error)) << error;
    SceneRecords::MonoScriptRecord after;
    after.name = after.className = "After";
    writer.AddObject(3, int16_t(ClassID_MonoScript), after, ClassID_MonoScript);
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0].first, "ui/root");
    EXPECT_GE(assets[0].second, 100);

    // Every object reads back by its own type: the tool's scripts by the tool's, the part's by the
    // engine's (which stores the properties hash).
    const Json dump = Content::DumpDataFile(writer.Finish());
    std::map<int64_t, Json> objects;
    for (const Json& object : dump["objects"])
    {
        EXPECT_FALSE(object.contains("error")) << object.dump();
        objects[object["id"].get<int64_t>()] = object;
    }
    std::vector<std::string> scripts;
    int64_t imageScript = 0;
    for (const auto& [id, object] : objects)
    {
        if (object["class"] == ClassID_MonoScript)
        {
            scripts.push_back(object["fields"]["m_ClassName"].get<std::string>());
            EXPECT_EQ(object["fields"].contains("bytes"), id >= 100) << object.dump();
        }
        else if (object["class"] == ClassID_MonoBehaviour)
        {
            EXPECT_GE(id, 100);
            imageScript = object["fields"]["m_Script"]["m_PathID"].get<int64_t>();
            EXPECT_EQ(object["fields"]["m_Color"]["r"], 1.0);
        }
    }
    EXPECT_EQ(scripts, (std::vector<std::string>{"Before", "After", "Image"}));
    ASSERT_EQ(objects.count(imageScript), 1u);
    EXPECT_EQ(objects[imageScript]["fields"]["m_ClassName"], "Image");
}

// A decoration looks like a control and is none: its button is left out and its picture takes no
// touch, while a control beside it keeps both.
TEST_F(ContentBuildTest, ADecorationKeepsItsPictureWithoutTheButtonOrTheTouch)
{
    SerializedFileWriter writer(15, false);
    const Json part = Json::parse(R"({"file": "shared.assets", "gameObjects": [{"name": "Root", "rect": "stretch", "asset": "ui/root", "children": [
        {"name": "Emblem", "rect": [0, 0, 10, 10], "decoration": true, "components": [{"Image": {"m_Color": [1, 0, 0, 1]}}, {"Button": {}}]},
        {"name": "Control", "rect": [0, 0, 10, 10], "components": [{"Image": {"m_Color": [0, 1, 0, 1]}}, {"Button": {}}]}]}]})");
    std::vector<std::pair<std::string, int64_t>> assets;
    std::string error;
    ASSERT_TRUE(Content::AddContentInto(writer, Options({{"part.json", part}}), 100, {}, assets, &error)) << error;
    const Json dump = Content::DumpDataFile(writer.Finish());
    std::map<int64_t, std::string> scriptNames;
    for (const Json& object : dump["objects"])
        if (object["class"] == ClassID_MonoScript)
            scriptNames[object["id"].get<int64_t>()] = object["fields"]["m_ClassName"].get<std::string>();
    int32_t buttons = 0;
    std::map<double, int64_t> touchByRed;
    for (const Json& object : dump["objects"])
    {
        if (object["class"] != ClassID_MonoBehaviour)
            continue;
        const std::string script = scriptNames[object["fields"]["m_Script"]["m_PathID"].get<int64_t>()];
        if (script == "Button")
            ++buttons;
        else if (script == "Image")
            touchByRed[object["fields"]["m_Color"]["r"].get<double>()] = object["fields"]["m_RaycastTarget"].get<int64_t>();
    }
    EXPECT_EQ(buttons, 1) << "only the control's";
    EXPECT_EQ(touchByRed, (std::map<double, int64_t>{{0.0, 1}, {1.0, 0}}));
}

TEST_F(ContentBuildTest, AStoppedBuildLeavesTheDataFolderAsItWasAndTheNextOneReplacesItWhole)
{
    const std::string data = root + "/Data";
    fs::create_directories(data);
    std::ofstream(data + "/old.txt") << "the earlier build";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        // The child's build stops in the middle, at a file maker that never returns.
        Content::ContentBuildOptions options = Options({{"a.json", Json::parse(R"({"text": "first.txt", "content": "first"})")},
                                                        {"b.json", Json::parse(R"({"made": "second.bin", "make": "slow"})")}});
        options.makers.files["slow"] = [&ready](const Json&) -> std::vector<uint8_t> {
            (void)!write(ready[1], "x", 1);
            for (;;)
                pause();
        };
        std::string error;
        Content::BuildContent(options, &error);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(fs::exists(data + "/old.txt"));
    EXPECT_FALSE(fs::exists(data + "/first.txt"));

    // Stopped while writing: the half-written folder lies beside the data folder, never in its place.
    Content::ContentBuildOptions options = Options({{"a.json", Json::parse(R"({"text": "first.txt", "content": "first"})")}});
    fs::create_directories(data + ".part-1");
    std::string error;
    ASSERT_TRUE(Content::BuildContent(options, &error)) << error;
    EXPECT_TRUE(fs::exists(data + "/first.txt"));
    EXPECT_FALSE(fs::exists(data + "/old.txt"));
    EXPECT_FALSE(fs::exists(data + ".part-1"));
    for (const fs::directory_entry& entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}
} // namespace
