// A prefab built from its description loads in the engine with its tree, its components' fields,
// its template parameters and its references, and the bundle list names it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Game/Foundation/BundleCatalog.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Tools/Content/ContentTestFolder.h"
#include "Tools/Content/ContentBuild.h"
#include "Tools/Content/LiveLayouts.h"

namespace
{
namespace fs = std::filesystem;
using Content::Json;

class ContentPrefabTest : public ContentFolderTest
{
protected:
    void TearDown() override
    {
        for (const std::string& file : loadedFiles)
            GetPersistentManager().UnloadStream(file);
        ContentFolderTest::TearDown();
    }

    // The bundle's serialized file loaded by the engine; answers the loaded object of a local ID.
    Object* Load(const Content::BuiltBundle& bundle, const std::string& name, int64_t localID)
    {
        const std::string file = root + "/" + name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bundle.file.data()), std::streamsize(bundle.file.size()));
        const int instanceID = GetPersistentManager().GetInstanceIDForFileObject(file, localID);
        std::vector<int> instances;
        EXPECT_TRUE(GetPersistentManager().LoadFileCompletely(file, nullptr, instances, kLoadFileDefault));
        loadedFiles.push_back(file);
        return DerefInstanceID(instanceID);
    }

    static Json Fields(Object& object)
    {
        TypeTree tree;
        Content::TypeTreeOf(object, tree);
        return Content::DecodeStored(tree, Content::WriteObject(object));
    }

    std::vector<std::string> loadedFiles;
};


const char* const kWindow = R"({
  "bundle": "@server/ui.bundle",
  "list": {"file": "Raw/bundles.json", "version": 4},
  "gameObjects": [
    {"name": "Wn003", "layer": 5, "rect": "stretch", "asset": "assets/ui/login/wn003.prefab", "list": "ui/login/Wn003",
     "components": [{"WaitingWindow": {"background": "Cover", "indicator": "Spinner"}}],
     "children": [
       {"use": "Panel", "name": "Cover", "rect": "stretch", "color": {"r": 0, "g": 0, "b": 0, "a": 0.5}},
       {"use": "Panel", "name": "Spinner", "rect": [10, 20, 64, 32], "shown": false},
       {"use": "Button", "name": "Close", "rect": [0, -100, 100, 40], "caption": "Close",
        "calls": [{"m_Target": "Wn003:WaitingWindow", "m_MethodName": "CloseSelf"}]}
     ]}
  ]
})";

TEST_F(ContentPrefabTest, APrefabOfTheBundleLoadsWithItsTreeComponentsAndReferences)
{
    Content::BuiltContent built;
    std::string error;
    const Json window = Json::parse(kWindow);
    const Json catalogue = Json::parse(R"({"catalogue": "Raw/bundles.json"})");
    ASSERT_TRUE(Content::BuildContentInMemory(Options({{"templates.json", Json::parse(kContentTestTemplates)}, {"ui.json", window}, {"lists.json", catalogue}}),
                                              built, &error))
        << error;
    const Content::BuiltBundle& bundle = built.bundles.at("@server/ui.bundle");
    ASSERT_EQ(bundle.assets.size(), 1u);
    EXPECT_EQ(bundle.assets[0].first, "assets/ui/login/wn003.prefab");
    Zorvo::GameObject* window3 = dynamic_cast<Zorvo::GameObject*>(Load(bundle, "ui.assets", bundle.assets[0].second));
    ASSERT_NE(window3, nullptr);
    EXPECT_STREQ(window3->GetName(), "Wn003");
    EXPECT_EQ(window3->GetLayer(), 5u);
    Transform& rect = static_cast<Transform&>(window3->GetComponentAtIndex(0));
    ASSERT_EQ(rect.GetChildrenCount(), 3);
    auto child = [&](int i) -> Zorvo::GameObject& { return *rect.GetChild(i).GetGameObjectPtr(); };
    EXPECT_STREQ(child(0).GetName(), "Cover");
    // Layers follow the parent's; template parameters land in the fields they name.
    EXPECT_EQ(child(1).GetLayer(), 5u);
    EXPECT_FALSE(child(1).IsSelfActive());
    EXPECT_EQ(Fields(child(0).GetComponentAtIndex(1))["m_Color"], Json::parse(R"({"r": 0.0, "g": 0.0, "b": 0.0, "a": 0.5})"));
    EXPECT_EQ(Fields(child(1).GetComponentAtIndex(0))["m_AnchoredPosition"], Json::parse(R"({"x": 10.0, "y": 20.0})"));
    Zorvo::GameObject& label = *static_cast<Transform&>(child(2).GetComponentAtIndex(0)).GetChild(0).GetGameObjectPtr();
    EXPECT_EQ(Fields(label.GetComponentAtIndex(1))["m_Text"], "[Close]");
    // The window's script fields point at the objects they name, read before it.
    MonoBehaviour& view = static_cast<MonoBehaviour&>(window3->GetComponentAtIndex(1));
    EXPECT_EQ(view.GetScriptClassName(), "WaitingWindow");
    const Json viewFields = Fields(view);
    EXPECT_EQ(viewFields["background"]["m_FileID"], child(0).GetComponentAtIndex(1).GetInstanceID());
    EXPECT_EQ(viewFields["indicator"]["m_FileID"], child(1).GetInstanceID());
    const Json button = Fields(child(2).GetComponentAtIndex(2));
    EXPECT_EQ(button["m_TargetGraphic"]["m_FileID"], child(2).GetComponentAtIndex(1).GetInstanceID());
    EXPECT_EQ(button["m_OnClick"]["m_PersistentGroup"]["m_Entries"][0]["m_Target"]["m_FileID"], view.GetInstanceID());
    EXPECT_EQ(button["m_OnClick"]["m_PersistentGroup"]["m_Entries"][0]["m_CallState"], 2);
    // The bundle list names the prefab with the bundle's size.
    const Game::BundleCatalog list = Game::BundleCatalog::Parse(std::string(built.outputs.at("Raw/bundles.json").begin(),
                                                                            built.outputs.at("Raw/bundles.json").end()), "list");
    ASSERT_NE(list.Find("Wn003"), nullptr);
    EXPECT_EQ(*list.Find("Wn003"), Game::BundleCatalogEntry("Wn003", "ui/login/Wn003", "ui", 4, int64_t(built.outputs.at("@server/ui.bundle").size())));
}

// An input draws its text as typed: the input widgets of the shared templates and of the game
// sample's mail window keep rich text off in the text they show (a typed "<b>" stays two
// characters), while a plain label keeps it on.
TEST_F(ContentPrefabTest, AnInputsTextKeepsRichTextOffSoTagsShowAsTyped)
{
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return Json::parse(in, nullptr, true, true);
    };
    const Json mail = read(std::string(GAME_SAMPLE_CONTENT) + "/mailui.json");
    ASSERT_TRUE(mail.is_array() && mail[0].contains("templates"));
    const Json window = Json::parse(R"({
      "bundle": "@server/ui.bundle",
      "externals": ["library/zorvo default resources"],
      "objects": [{"Sprite": {}, "as": "button"}, {"Sprite": {}, "as": "field"}],
      "gameObjects": [{"name": "Wn999", "layer": 5, "rect": "stretch", "asset": "assets/ui/wn999.prefab",
        "children": [{"use": "Input", "name": "Field"}, {"use": "MailInput", "name": "Letter"}, {"use": "Label", "name": "Plain"}]}]
    })");
    Content::BuiltContent built;
    std::string error;
    ASSERT_TRUE(Content::BuildContentInMemory(Options({{"ui.json", read(Content::SharedTemplatesFolder() + "/ui.json")},
                                                       {"builtin.json", read(Content::SharedTemplatesFolder() + "/builtin.json")},
                                                       {"mailui.json", mail[0]}, {"window.json", window}}),
                                              built, &error))
        << error;
    const Content::BuiltBundle& bundle = built.bundles.at("@server/ui.bundle");
    Zorvo::GameObject* root = nullptr;
    for (const auto& [path, id] : bundle.assets)
        if (path == "assets/ui/wn999.prefab")
            root = dynamic_cast<Zorvo::GameObject*>(Load(bundle, "ui.assets", id));
    ASSERT_NE(root, nullptr);
    Transform& rect = static_cast<Transform&>(root->GetComponentAtIndex(0));
    auto richText = [&](int child, int grandChild) -> Json {
        Transform* t = &rect.GetChild(child);
        if (grandChild >= 0)
            t = &t->GetChild(grandChild);
        Zorvo::GameObject& go = *t->GetGameObjectPtr();
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            const Json fields = Fields(go.GetComponentAtIndex(i));
            if (fields.contains("m_FontData"))
                return fields["m_FontData"]["m_RichText"];
        }
        return nullptr;
    };
    EXPECT_EQ(richText(0, 0), 0) << "the input's text";
    EXPECT_EQ(richText(1, 0), 0) << "the letter's text";
    EXPECT_EQ(richText(2, -1), 1) << "a plain label";
}

} // namespace
