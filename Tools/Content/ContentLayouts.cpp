#include "Tools/Content/ContentLayouts.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Tools/Content/StoredJson.h"

namespace Content
{
StoredLayout::StoredLayout() : defaults(std::make_unique<Json>(Json::object())) {}
StoredLayout::~StoredLayout() = default;
StoredLayout::StoredLayout(StoredLayout&&) noexcept = default;
StoredLayout& StoredLayout::operator=(StoredLayout&&) noexcept = default;

std::string StoredLayout::FullScriptName() const { return scriptNamespace.empty() ? scriptName : scriptNamespace + "." + scriptName; }

const Json* StoredLayout::ElementDefault(const std::string& arrayPath) const
{
    auto it = elementDefaults.find(arrayPath);
    return it != elementDefaults.end() ? &it->second : nullptr;
}

LayoutCatalogue::LayoutCatalogue() = default;
LayoutCatalogue::~LayoutCatalogue() = default;
LayoutCatalogue::LayoutCatalogue(LayoutCatalogue&&) noexcept = default;
LayoutCatalogue& LayoutCatalogue::operator=(LayoutCatalogue&&) noexcept = default;

void LayoutCatalogue::Add(StoredLayout layout)
{
    m_Layouts.push_back(std::make_unique<StoredLayout>(std::move(layout)));
    const StoredLayout* added = m_Layouts.back().get();
    if (added->IsScript())
    {
        m_Scripts.emplace(added->scriptName, added);
        if (!added->scriptNamespace.empty())
            m_Scripts.emplace(added->FullScriptName(), added);
    }
    else
        m_Classes[added->className] = added;
}

void LayoutCatalogue::AddNative(const std::string& name, int classID, const std::string& base)
{
    m_Natives[name] = NativeClass{classID, base};
    m_NativeNames[classID] = name;
}

void LayoutCatalogue::AddScriptClass(const std::string& name, const std::vector<std::string>& bases) { m_OtherScriptClasses[name] = bases; }

const StoredLayout* LayoutCatalogue::FindClass(const std::string& name) const
{
    auto it = m_Classes.find(name);
    return it != m_Classes.end() ? it->second : nullptr;
}

const StoredLayout* LayoutCatalogue::FindScript(const std::string& name, std::string* error) const
{
    auto [begin, end] = m_Scripts.equal_range(name);
    if (begin == end)
        return nullptr;
    const StoredLayout* found = begin->second;
    std::string names = found->FullScriptName();
    bool several = false;
    for (auto it = std::next(begin); it != end; ++it)
        if (it->second != found)
        {
            several = true;
            names += ", " + it->second->FullScriptName();
        }
    if (!several)
        return found;
    if (error != nullptr)
        *error = "several script classes are called " + name + " (" + names + "): name one with its namespace";
    return nullptr;
}

const NativeClass* LayoutCatalogue::FindNative(const std::string& name) const
{
    auto it = m_Natives.find(name);
    return it != m_Natives.end() ? &it->second : nullptr;
}

const NativeClass* LayoutCatalogue::FindNative(int classID) const
{
    auto it = m_NativeNames.find(classID);
    return it != m_NativeNames.end() ? FindNative(it->second) : nullptr;
}

bool LayoutCatalogue::NativeDerives(const std::string& name, const std::string& base) const
{
    std::string at = name;
    for (int depth = 0; depth < 64 && !at.empty(); ++depth)
    {
        if (at == base)
            return true;
        const NativeClass* native = FindNative(at);
        if (native == nullptr)
            return false;
        at = native->base;
    }
    return false;
}

bool LayoutCatalogue::ScriptDerives(const StoredLayout& script, const std::string& base) const
{
    if (script.scriptName == base || script.FullScriptName() == base)
        return true;
    for (const std::string& name : script.scriptBases)
        if (name == base)
            return true;
    return false;
}

bool LayoutCatalogue::IsScriptClassName(const std::string& name) const
{
    return m_Scripts.count(name) != 0 || m_OtherScriptClasses.count(name) != 0;
}

Json TypeTreeToJson(const TypeTree& tree)
{
    Json nodes = Json::array();
    for (const TypeTreeNode& node : tree.Nodes())
        nodes.push_back(Json::array({node.m_Version, node.m_Depth, node.m_IsArray, tree.GetString(node.m_TypeStrOffset),
                                     tree.GetString(node.m_NameStrOffset), node.m_ByteSize, node.m_Index, node.m_MetaFlag}));
    return nodes;
}

void TypeTreeFromJson(const Json& nodes, TypeTree& tree)
{
    tree.Reset();
    dynamic_array<TypeTreeNode>& out = tree.Nodes();
    out.clear();
    for (const Json& n : nodes)
    {
        TypeTreeNode node{};
        node.m_Version = n[0].get<int16_t>();
        node.m_Depth = n[1].get<uint8_t>();
        node.m_IsArray = n[2].get<uint8_t>();
        node.m_TypeStrOffset = tree.StoreString(n[3].get<std::string>().c_str());
        node.m_NameStrOffset = tree.StoreString(n[4].get<std::string>().c_str());
        node.m_ByteSize = n[5].get<int32_t>();
        node.m_Index = n[6].get<int32_t>();
        node.m_MetaFlag = n[7].get<uint32_t>();
        tree.Nodes().push_back(node);
    }
}

Json LayoutCatalogue::ToJson() const
{
    Json natives = Json::object();
    for (const auto& [name, native] : m_Natives)
        natives[name] = Json::array({native.classID, native.base});
    Json others = Json::object();
    for (const auto& [name, bases] : m_OtherScriptClasses)
        others[name] = bases;
    Json layouts = Json::array();
    for (const std::unique_ptr<StoredLayout>& layout : m_Layouts)
    {
        Json entry = Json::object();
        entry["class"] = layout->className;
        entry["classID"] = layout->classID;
        if (layout->IsScript())
        {
            entry["script"] = layout->scriptName;
            entry["namespace"] = layout->scriptNamespace;
            entry["assembly"] = layout->scriptAssembly;
            entry["bases"] = layout->scriptBases;
        }
        entry["tree"] = TypeTreeToJson(layout->tree);
        entry["defaults"] = *layout->defaults;
        if (!layout->elementDefaults.empty())
        {
            Json elements = Json::object();
            for (const auto& [path, value] : layout->elementDefaults)
                elements[path] = value;
            entry["elements"] = elements;
        }
        layouts.push_back(std::move(entry));
    }
    return Json{{"natives", natives}, {"scriptClasses", others}, {"layouts", layouts}};
}

LayoutCatalogue LayoutCatalogue::FromJson(const Json& json)
{
    LayoutCatalogue catalogue;
    for (auto it = json["natives"].begin(); it != json["natives"].end(); ++it)
        catalogue.AddNative(it.key(), it.value()[0].get<int>(), it.value()[1].get<std::string>());
    for (auto it = json["scriptClasses"].begin(); it != json["scriptClasses"].end(); ++it)
        catalogue.AddScriptClass(it.key(), it.value().get<std::vector<std::string>>());
    for (const Json& entry : json["layouts"])
    {
        StoredLayout layout;
        layout.className = entry["class"].get<std::string>();
        layout.classID = entry["classID"].get<int>();
        if (entry.contains("script"))
        {
            layout.scriptName = entry["script"].get<std::string>();
            layout.scriptNamespace = entry["namespace"].get<std::string>();
            layout.scriptAssembly = entry["assembly"].get<std::string>();
            layout.scriptBases = entry["bases"].get<std::vector<std::string>>();
        }
        TypeTreeFromJson(entry["tree"], layout.tree);
        *layout.defaults = entry["defaults"];
        if (entry.contains("elements"))
            for (auto e = entry["elements"].begin(); e != entry["elements"].end(); ++e)
                layout.elementDefaults[e.key()] = e.value();
        catalogue.Add(std::move(layout));
    }
    return catalogue;
}

LayoutCatalogue LayoutCatalogue::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ContentError(path + ": the stored layouts are missing (content-tool layouts writes them when the tree is built)");
    try
    {
        return FromJson(Json::parse(in));
    }
    catch (const nlohmann::json::exception& e)
    {
        throw ContentError(path + ": the stored layouts cannot be read: " + e.what());
    }
}

bool LayoutCatalogue::Save(const std::string& path, std::string* error) const
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToJson().dump();
        out.close();
        if (!out)
        {
            if (error != nullptr)
                *error = "cannot write " + temporary;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        if (error != nullptr)
            *error = "cannot rename " + temporary + " to " + path;
        return false;
    }
    return true;
}

#ifndef ZORVO_CONTENT_LAYOUTS
#define ZORVO_CONTENT_LAYOUTS "content-layouts.json"
#endif

std::string BuiltLayoutsPath() { return ZORVO_CONTENT_LAYOUTS; }

const LayoutCatalogue& BuiltLayouts()
{
    static const LayoutCatalogue catalogue = LayoutCatalogue::Load(BuiltLayoutsPath());
    return catalogue;
}
} // namespace Content
