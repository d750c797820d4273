// The window prefabs of the group and module-15 features against their windows: each prefab is
// named for its window's id, carries its window class, that class's name reads the same id in
// characters 2-4, and every call its buttons store names a method of its window (or of the row
// cell it targets).

#include "Game/Module15/Views/Win106View.h"
#include "Game/Module15/Views/Win110View.h"
#include "Game/Module15/Views/Win118View.h"
#include "Game/Module15/Views/Win130LogCell.h"
#include "Game/Module15/Views/Win112View.h"
#include "Game/PlayerGroup/Views/Win134View.h"
#include "Game/Module15/Views/Win125View.h"
#include "Game/Module15/Views/Win130View.h"
#include "Game/Module15/Views/Win90TaskCell.h"
#include "Game/Module15/Views/Win90View.h"
#include "Game/PlayerGroup/Views/ThreeListView.h"
#include "Game/PlayerGroup/Views/Win137View.h"
#include "Game/PlayerGroup/Views/Win138View.h"
#include "Game/SignIn/Views/Mod15Sub3View.h"
#include "Platform/Managed/ClassInfo.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace Game
{
namespace
{
using Json = nlohmann::json;
using System::Ref;
using ZorvoEngine::GameObject;

// The description without its comments (outside strings).
std::string WithoutComments(const std::string& text)
{
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
            continue;
        }
        out += c;
    }
    return out;
}

Json ReadContent(const std::string& file)
{
    std::ifstream in(std::string(GAME_SAMPLE_CONTENT) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(WithoutComments(text.str()));
}

// Every description's templates, by name.
void CollectTemplates(const Json& node, std::map<std::string, Json>& templates)
{
    if (node.is_array())
        for (const Json& e : node)
            CollectTemplates(e, templates);
    else if (node.is_object() && node.contains("templates"))
        for (auto it = node["templates"].begin(); it != node["templates"].end(); ++it)
            templates[it.key()] = it.value();
}

const Json* FindObject(const Json& node, const std::string& name)
{
    if (node.is_object())
    {
        if (node.contains("name") && node["name"] == name && node.contains("components"))
            return &node;
        for (const auto& [key, value] : node.items())
            if (const Json* found = FindObject(value, name))
                return found;
    }
    else if (node.is_array())
        for (const Json& e : node)
            if (const Json* found = FindObject(e, name))
                return found;
    return nullptr;
}

// The stored calls below the node as (target, method): written out, or through a call template
// (directly or as the calls of a node template given the method).
void CollectCalls(const Json& node, const std::map<std::string, Json>& templates, std::set<std::pair<std::string, std::string>>& calls)
{
    auto targetOf = [&templates](const std::string& use) -> std::string {
        const auto it = templates.find(use);
        if (it == templates.end())
            return {};
        if (it->second.contains("value") && it->second["value"].contains("m_Target"))
            return it->second["value"]["m_Target"].get<std::string>();
        std::string found;
        std::function<void(const Json&)> nested = [&](const Json& n) {
            if (n.is_object())
            {
                if (n.contains("use") && n.contains("method") && n["method"] == "${method}")
                {
                    const auto inner = templates.find(n["use"].get<std::string>());
                    if (inner != templates.end() && inner->second.contains("value"))
                        found = inner->second["value"]["m_Target"].get<std::string>();
                }
                for (const auto& [key, value] : n.items())
                    nested(value);
            }
            else if (n.is_array())
                for (const Json& e : n)
                    nested(e);
        };
        if (it->second.contains("node"))
            nested(it->second["node"]);
        return found;
    };
    if (node.is_object())
    {
        if (node.contains("m_MethodName") && node.contains("m_Target") && node["m_MethodName"].is_string())
            calls.insert({node["m_Target"].get<std::string>(), node["m_MethodName"].get<std::string>()});
        if (node.contains("use") && node.contains("method") && node["method"].is_string())
            calls.insert({node.contains("target") ? node["target"].get<std::string>() : targetOf(node["use"].get<std::string>()),
                          node["method"].get<std::string>()});
        if (node.contains("use") && !node.contains("method"))
        {
            // A call template with its method fixed in its value.
            const auto it = templates.find(node["use"].get<std::string>());
            if (it != templates.end() && it->second.contains("value") && it->second["value"].contains("m_MethodName"))
            {
                const Json& value = it->second["value"];
                if (value["m_MethodName"].is_string() && value["m_MethodName"] != "${method}")
                    calls.insert({value["m_Target"].get<std::string>(), value["m_MethodName"].get<std::string>()});
            }
        }
        for (const auto& [key, value] : node.items())
            CollectCalls(value, templates, calls);
    }
    else if (node.is_array())
        for (const Json& e : node)
            CollectCalls(e, templates, calls);
}

struct WindowPrefab
{
    const char* file;
    const char* prefab;
    const char* viewClass;
    int32_t id;
    std::function<Ref<UIWindow>(const Ref<GameObject>&)> make;
    std::vector<std::pair<const char*, System::ClassInfo*>> classes;
};

template<class View>
std::function<Ref<UIWindow>(const Ref<GameObject>&)> Maker()
{
    return [](const Ref<GameObject>& go) { return Ref<UIWindow>(go->AddComponent<View>().Get()); };
}
} // namespace

TEST(LayoutContractTest, EveryPrefabCarriesItsWindowByIdAndItsCallsNameMethods)
{
    const std::vector<WindowPrefab> prefabs = {
        {"signin.json", "Wn087", "Mod15Sub3View", 87, Maker<Mod15Sub3View>(), {{"Mod15Sub3View", Mod15Sub3View::StaticClass()}}},
        {"ranking.json", "Wn106", "Win106View", 106, Maker<Win106View>(), {{"Win106View", Win106View::StaticClass()}}},
        {"ranking.json", "Wn107", "Win107View", 107, Maker<Win107View>(), {{"Win107View", Win107View::StaticClass()}}},
        {"daytasks.json", "Wn090", "Win90View", 90, Maker<Win90View>(),
         {{"Win90View", Win90View::StaticClass()}, {"Win90TaskCell", Win90TaskCell::StaticClass()}}},
        {"bout.json", "Wn110", "Win110View", 110, Maker<Win110View>(), {{"Win110View", Win110View::StaticClass()}}},
        {"holdings.json", "Wn118", "Win118View", 118, Maker<Win118View>(),
         {{"Win118View", Win118View::StaticClass()}, {"Win118EntryCell", Win118EntryCell::StaticClass()}}},
        {"timedreward.json", "Wn112", "Win112View", 112, Maker<Win112View>(), {{"Win112View", Win112View::StaticClass()}}},
        {"contest.json", "Wn125", "Win125View", 125, Maker<Win125View>(), {{"Win125View", Win125View::StaticClass()}}},
        {"challenge.json", "Wn130", "Win130View", 130, Maker<Win130View>(),
         {{"Win130View", Win130View::StaticClass()}, {"Win130LogCell", Win130LogCell::StaticClass()}}},
        {"guide.json", "Wn134", "Win134View", 134, Maker<Win134View>(), {{"Win134View", Win134View::StaticClass()}}},
        {"linklists.json", "Wn114", "ThreeListView", 114, Maker<ThreeListView>(), {{"ThreeListView", ThreeListView::StaticClass()}}},
        {"group.json", "Wn137", "Win137View", 137, Maker<Win137View>(), {{"Win137View", Win137View::StaticClass()}}},
        {"groupactivity.json", "Wn138", "Win138View", 138, Maker<Win138View>(),
         {{"Win138View", Win138View::StaticClass()}, {"Win138MemberRowCell", Win138MemberRowCell::StaticClass()}}},
    };
    std::map<std::string, Json> templates;
    std::map<std::string, Json> files;
    for (const char* file : {"templates.json", "daytasks.json", "signin.json", "ranking.json", "bout.json", "holdings.json", "timedreward.json", "contest.json", "challenge.json", "guide.json", "linklists.json", "group.json", "groupactivity.json"})
    {
        files[file] = ReadContent(file);
        CollectTemplates(files[file], templates);
    }
    const Ref<GameObject> canvas = UITest::MakeCanvas("ContractCanvas");
    for (const WindowPrefab& p : prefabs)
    {
        const Json* root = FindObject(files[p.file], p.prefab);
        ASSERT_NE(root, nullptr) << p.prefab;
        // Named for the id, carrying its window class first.
        char expected[8];
        std::snprintf(expected, sizeof expected, "Wn%03d", p.id);
        EXPECT_EQ(std::string(p.prefab), expected);
        ASSERT_TRUE((*root)["components"].is_array() && !(*root)["components"].empty()) << p.prefab;
        EXPECT_TRUE((*root)["components"][0].contains(p.viewClass)) << p.prefab << " carries " << (*root)["components"][0].dump();
        // The class's name reads the same id in characters 2-4.
        const Ref<UIWindow> window = p.make(ViewTree::Node(p.prefab, canvas));
        const std::string name = window->GetWindowName()->ToUtf8();
        EXPECT_EQ(name.substr(0, 5), expected) << name;
        // Every stored call names a method of its target class.
        std::set<std::pair<std::string, std::string>> calls;
        CollectCalls(*root, templates, calls);
        int32_t checked = 0;
        for (const auto& [target, method] : calls)
            for (const auto& [className, info] : p.classes)
                if (target.ends_with(std::string(":") + className))
                {
                    EXPECT_NE(info->FindMethod(method.c_str()), nullptr) << p.prefab << ": " << target << " " << method;
                    ++checked;
                }
        // Windows 87's and 112's buttons are listened to by their code; the others store their calls.
        if (p.id != 87 && p.id != 112)
        {
            EXPECT_GT(checked, 0) << p.prefab << " stores no call of its window";
        }
    }
    UITest::DestroyNow(canvas);
}
} // namespace Game
