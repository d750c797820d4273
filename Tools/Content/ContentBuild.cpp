#include "Tools/Content/ContentBuild.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <queue>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/Pack.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/String.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/Content/ContentLayouts.h"
#include "Tools/Content/StoredJson.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tools/Tables/TableTool.h"
#include "Tools/WebStream/AssetBundleFileWriter.h"
#include "Tools/WebStream/WebStreamWriter.h"

namespace Content
{
namespace fs = std::filesystem;

namespace ContentBuildParts
{
std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

struct BuildFile;
struct Node;

struct BuildObject
{
    BuildFile* file = nullptr;
    const StoredLayout* layout = nullptr;
    Json fields = Json::object();
    std::string label;   // for errors and lookups: a node path with the component, or the object's name
    std::string refName;    // plain objects: the name references use ("as", or m_Name)
    std::string storedName; // and the m_Name they also answer to
    Node* node = nullptr;
    int64_t pinnedID = 0;
    int64_t pathID = 0;
    size_t order = 0;
    EncodedObject encoded;
    std::vector<BuildObject*> sameFileTargets;
    std::set<BuildObject*> behaviourTargets;
    // Bundle container entry and bundle-list entry of this object.
    std::string asset;
    Json list;

    bool IsBehaviour() const { return layout != nullptr && layout->classID == ClassID_MonoBehaviour; }
    const std::string& ClassName() const { return layout->className; }
};

struct Node
{
    std::string name;
    Node* parent = nullptr;
    std::vector<Node*> children;
    BuildObject* gameObject = nullptr;
    BuildObject* transform = nullptr;
    std::vector<BuildObject*> components; // the transform first

    Node* Root()
    {
        Node* at = this;
        while (at->parent != nullptr)
            at = at->parent;
        return at;
    }
    std::string Path() const { return parent != nullptr ? parent->Path() + "/" + name : name; }
};

struct BuildFile
{
    std::string source;
    std::string output;
    std::string externalName;
    bool bundle = false;
    std::string bundleName;
    bool compressed = true;
    uint32_t version = 15;
    std::vector<std::string> externals;
    std::deque<BuildObject> objects;
    std::deque<Node> nodes;
    std::map<std::string, BuildObject*> scripts;
    Json mainAsset;
    Json listSettings;
    std::vector<std::pair<std::string, Json>> explicitAssets;
    BuiltBundle built;
    int32_t ExternalIndex(const std::string& path)
    {
        for (size_t i = 0; i < externals.size(); ++i)
            if (externals[i] == path)
                return int32_t(i + 1);
        externals.push_back(path);
        return int32_t(externals.size());
    }
};

struct ExternalFile
{
    std::string source;
    std::string path;
    std::map<std::string, std::pair<int64_t, std::string>> objects; // name -> (local ID, class)
};

struct Template
{
    std::string source;
    Json params = Json::object();
    Json node;  // a game object
    Json value; // or a value of a field
};

// A reference waiting for its IDs: a built object, or an object of a file made elsewhere.
struct ReferenceTarget
{
    BuildObject* object = nullptr;
    std::string externalPath;
    int64_t externalID = 0;

    ReferenceTarget() = default;
    explicit ReferenceTarget(BuildObject* target) : object(target) {}
    ReferenceTarget(std::string path, int64_t id) : externalPath(std::move(path)), externalID(id) {}
};

[[noreturn]] void Fail(const std::string& file, const std::string& object, const std::string& field, const std::string& message)
{
    throw ContentError(file, object, field, message);
}

class Builder
{
public:
    Builder(const ContentBuildOptions& options, const LayoutCatalogue& layouts) : m_Options(options), m_Layouts(layouts) {}

    void Run()
    {
        BuiltContent& built = m_Built;
        LoadDocuments();
        for (Document& document : m_Documents)
            Collect(document);
        for (Document& document : m_Documents)
            Expand(document);
        if (!m_ExtraRows.empty())
            throw ContentError("rows for " + m_ExtraRows.begin()->first + ": no bundle description builds it");
        for (BuildFile& file : m_Files)
            for (BuildObject& object : file.objects)
                Encode(object);
        for (BuildFile& file : m_Files)
        {
            AssignIDs(file);
            for (BuildObject& object : file.objects)
                Patch(object);
            WriteFile(file, built);
        }
        for (Document* document : m_Catalogues)
            WriteCatalogue(*document, built);
    }

    // The objects of the one file description, with local IDs from firstID on, added to a file
    // written elsewhere whose externals are given; answers the objects that name an asset.
    void RunInto(SerializedFileWriter& writer, int64_t firstID, const std::vector<std::string>& externals,
                 std::vector<std::pair<std::string, int64_t>>& assets)
    {
        LoadDocuments();
        for (Document& document : m_Documents)
            Collect(document);
        if (m_Files.size() != 1)
            throw ContentError("a part for a file written elsewhere is one file description, not " + std::to_string(m_Files.size()));
        BuildFile& file = m_Files.front();
        file.externals = externals;
        m_ExternalsFixed = true;
        for (Document& document : m_Documents)
            Expand(document);
        for (BuildObject& object : file.objects)
            Encode(object);
        m_FirstID = firstID;
        AssignIDs(file);
        for (BuildObject& object : file.objects)
            Patch(object);
        // Every class of the part has a type key of its own (negative, from the first local ID), so
        // that the part's type trees and the writer's own for the same classes (its records may store
        // fewer fields) stand side by side, whichever is added first.
        std::map<const StoredLayout*, int32_t> typeKeys;
        for (BuildObject& object : file.objects)
        {
            auto [it, added] = typeKeys.emplace(object.layout, -int32_t(firstID % 100000) * 100 - int32_t(typeKeys.size()) - 1);
            if (added)
            {
                if (typeKeys.size() >= 100)
                    throw ContentError("a part for a file written elsewhere holds objects of at most 99 classes");
                if (writer.FindType(it->second) != nullptr)
                    throw ContentError("the file's type key " + std::to_string(it->second) + " is taken already");
                writer.SetType(it->second, object.layout->tree);
            }
            writer.AddRawObject(object.pathID, int16_t(object.layout->classID), it->second, object.encoded.bytes);
            if (!object.asset.empty())
                assets.emplace_back(object.asset, object.pathID);
        }
    }

private:
    struct Document
    {
        std::string source;
        Json json;
    };

    // ---- Reading ----

    void LoadDocuments()
    {
        std::vector<fs::path> paths;
        for (const std::string& input : m_Options.inputs)
        {
            std::error_code ec;
            if (fs::is_directory(input, ec))
            {
                for (const fs::directory_entry& entry : fs::recursive_directory_iterator(input, ec))
                    if (entry.is_regular_file() && entry.path().extension() == ".json")
                        paths.push_back(entry.path());
            }
            else if (fs::is_regular_file(input, ec))
                paths.push_back(input);
            else
                throw ContentError(input + ": no such folder or file");
        }
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths)
        {
            std::ifstream in(path, std::ios::binary);
            Json json;
            try
            {
                // Comments are allowed: content says why.
                json = Json::parse(in, nullptr, true, true);
            }
            catch (const nlohmann::json::parse_error& e)
            {
                throw ContentError(path.string() + ": not JSON: " + e.what());
            }
            AddDocuments(path.string(), std::move(json));
        }
        for (const auto& [name, json] : m_Options.documents)
            AddDocuments(name, json);
    }

    // A file holds one description or an array of them.
    void AddDocuments(const std::string& source, Json json)
    {
        if (!json.is_array())
        {
            m_Documents.push_back(Document{source, std::move(json)});
            return;
        }
        for (size_t i = 0; i < json.size(); ++i)
            m_Documents.push_back(Document{json.size() == 1 ? source : source + "[" + std::to_string(i) + "]", std::move(json[i])});
    }

    static std::string KindOf(const Document& document)
    {
        const Json& j = document.json;
        if (!j.is_object())
            throw ContentError(document.source + ": a description is a JSON object");
        for (const char* kind : {"file", "bundle", "catalogue", "pack", "text", "made", "templates", "external", "rows"})
            if (j.contains(kind))
                return kind;
        if (j.contains("values"))
            return "templates";
        throw ContentError(document.source + ": says none of \"file\", \"bundle\", \"catalogue\", \"pack\", \"text\", \"made\", "
                                             "\"templates\", \"values\", \"external\", \"rows\"");
    }

    // Templates, externals and the files' names first: every description may name them.
    void Collect(Document& document)
    {
        const std::string kind = KindOf(document);
        const Json& j = document.json;
        if (kind == "templates")
        {
            if (j.contains("values"))
                for (auto it = j["values"].begin(); it != j["values"].end(); ++it)
                    if (!m_Values.emplace(it.key(), it.value()).second)
                        Fail(document.source, "value " + it.key(), "", "another value has this name");
            const Json templates = j.value("templates", Json::object());
            for (auto it = templates.begin(); it != templates.end(); ++it)
            {
                Template t;
                t.source = document.source;
                if (!it.value().is_object() || (it.value().contains("node") == it.value().contains("value")))
                    Fail(document.source, "template " + it.key(), "",
                         "a template is {\"params\": {...}, \"node\": {...}} (a game object) or {\"params\": {...}, \"value\": ...} (a field's value)");
                if (it.value().contains("params"))
                    t.params = it.value()["params"];
                t.node = it.value().value("node", Json());
                t.value = it.value().value("value", Json());
                if (!m_Templates.emplace(it.key(), std::move(t)).second)
                    Fail(document.source, "template " + it.key(), "", "another template has this name");
            }
        }
        else if (kind == "external")
        {
            ExternalFile external;
            external.source = document.source;
            external.path = j["external"].get<std::string>();
            const std::string name = j.value("as", external.path);
            if (j.contains("objects"))
                for (auto it = j["objects"].begin(); it != j["objects"].end(); ++it)
                {
                    const Json& o = it.value();
                    if (o.is_number_integer())
                        external.objects[it.key()] = {o.get<int64_t>(), ""};
                    else
                        external.objects[it.key()] = {o.at("id").get<int64_t>(), o.value("class", std::string())};
                }
            m_Externals[name] = std::move(external);
        }
        else if (kind == "file" || kind == "bundle")
        {
            BuildFile& file = m_Files.emplace_back();
            file.source = document.source;
            file.bundle = kind == "bundle";
            file.output = j[kind].get<std::string>();
            file.externalName = j.value("name", OutputName(file.output));
            if (file.bundle)
            {
                file.bundleName = j.value("name", fs::path(file.output).stem().string());
                file.externalName = "CAB-" + file.bundleName;
                file.compressed = j.value("compressed", true);
            }
            file.version = j.value("version", 15u);
            if (j.contains("externals"))
                for (const Json& external : j["externals"])
                    file.ExternalIndex(external.get<std::string>());
            if (m_FilesByName.count(file.externalName) != 0)
                Fail(document.source, "", "", "another description builds " + file.externalName);
            m_FilesByName[file.externalName] = &file;
            m_FilesByOutput[file.output] = &file;
            m_FileOfDocument[&document] = &file;
        }
        else if (kind == "catalogue")
        {
            for (const std::string& output : Outputs(document, "catalogue"))
                m_CatalogueEntries[output];
            m_Catalogues.push_back(&document);
        }
        else if (kind == "rows")
        {
            // Rows for the tables of a bundle another description builds.
            CheckKeys(document.source, "", j, {"rows", "tables"});
            Json& tables = m_ExtraRows[j["rows"].get<std::string>()];
            for (auto it = j.at("tables").begin(); it != j.at("tables").end(); ++it)
            {
                if (!it.value().is_array())
                    Fail(document.source, "table " + it.key(), "", "a table's rows are an array");
                // A table given without rows is still a table (its file holds no rows).
                Json& rows = tables[it.key()];
                if (rows.is_null())
                    rows = Json::array();
                for (const Json& row : it.value())
                {
                    if (it.key() == "TextRow")
                        CheckTextIdOnce(j["rows"].get<std::string>(), row, document.source);
                    rows.push_back(row);
                }
            }
        }
    }

    // A text id stands for one text: a second row of the same id in a bundle's text table is refused
    // naming both descriptions, whichever of the bundle's own rows and the rows added to it it is in.
    void CheckTextIdOnce(const std::string& bundle, const Json& row, const std::string& source)
    {
        if (!row.is_object() || !row.contains("id") || !row["id"].is_number_integer())
            return;
        const int64_t id = row["id"].get<int64_t>();
        auto [at, added] = m_TextIdSources[bundle].emplace(id, source);
        if (!added)
            Fail(source, "table TextRow", "id", "text " + std::to_string(id) + " is given twice (also in " + at->second + ")");
    }

    // The name a file is stored under by others: its path without the root.
    static std::string OutputName(const std::string& output)
    {
        if (!output.empty() && output[0] == '@')
        {
            const size_t slash = output.find('/');
            return slash == std::string::npos ? output : output.substr(slash + 1);
        }
        return output;
    }

    static std::vector<std::string> Outputs(const Document& document, const char* key)
    {
        const Json& value = document.json[key];
        if (value.is_string())
            return {value.get<std::string>()};
        if (value.is_array() && !value.empty())
            return value.get<std::vector<std::string>>();
        throw ContentError(document.source + ": \"" + key + "\" names an output path or a list of them");
    }

    // ---- Expanding descriptions into objects ----

    void Expand(Document& document)
    {
        const std::string kind = KindOf(document);
        const Json& j = document.json;
        if (kind == "file" || kind == "bundle")
        {
            // The named values in place first ("${gold}").
            document.json = Substitute(document.json, m_Values, document.source, "");
            BuildFile& file = *m_FileOfDocument.at(&document);
            CheckKeys(document.source, "", j,
                      {"file", "bundle", "name", "compressed", "version", "externals", "objects", "gameObjects", "assets", "tables", "main", "list"});
            if (file.bundle && j.contains("list"))
            {
                file.listSettings = j["list"];
                const std::string catalogue = file.listSettings.value("file", std::string());
                if (m_CatalogueEntries.count(catalogue) == 0)
                    Fail(document.source, "", "list", "no catalogue description writes \"" + catalogue + "\"");
            }
            if (j.contains("objects"))
                for (const Json& entry : j["objects"])
                    AddPlainEntry(file, entry);
            Json tables = j.value("tables", Json::object());
            if (tables.contains("TextRow") && tables["TextRow"].is_array())
                for (const Json& row : tables["TextRow"])
                    CheckTextIdOnce(file.output, row, document.source);
            auto extra = m_ExtraRows.find(file.output);
            if (extra != m_ExtraRows.end())
            {
                for (auto it = extra->second.begin(); it != extra->second.end(); ++it)
                {
                    Json& rows = tables[it.key()];
                    if (rows.is_null())
                        rows = Json::array();
                    for (const Json& row : it.value())
                        rows.push_back(row);
                }
                m_ExtraRows.erase(extra);
            }
            if (!tables.empty())
                AddTables(file, tables);
            if (j.contains("gameObjects"))
                for (const Json& entry : j["gameObjects"])
                    AddNodeEntry(file, entry, nullptr, {});
            if (j.contains("assets"))
                for (const Json& asset : j["assets"])
                    file.explicitAssets.emplace_back(asset.at("path").get<std::string>(), asset);
            if (j.contains("main"))
                file.mainAsset = j["main"];
        }
        else if (kind == "pack")
            WritePack(document);
        else if (kind == "text")
        {
            std::string text;
            if (j.contains("json"))
                text = j["json"].dump(2) + "\n";
            else
                text = j.at("content").get<std::string>();
            for (const std::string& output : Outputs(document, "text"))
                m_Built.outputs[output].assign(text.begin(), text.end());
        }
        else if (kind == "made")
        {
            const std::string maker = j.at("make").get<std::string>();
            auto it = m_Options.makers.files.find(maker);
            if (it == m_Options.makers.files.end())
                Fail(document.source, "", "make", "no file maker is called " + maker);
            const std::vector<uint8_t> bytes = it->second(j.value("with", Json::object()));
            for (const std::string& output : Outputs(document, "made"))
                m_Built.outputs[output] = bytes;
        }
    }

    void CheckKeys(const std::string& source, const std::string& object, const Json& j, std::initializer_list<const char*> keys)
    {
        for (auto it = j.begin(); it != j.end(); ++it)
        {
            bool known = false;
            for (const char* key : keys)
                known = known || it.key() == key;
            if (!known)
            {
                std::string names;
                for (const char* key : keys)
                    names += (names.empty() ? "" : ", ") + std::string(key);
                Fail(source, object, it.key(), "unknown key (the keys here are " + names + ")");
            }
        }
    }

    // The class or script key of an entry ({"Camera": {...}, "as": ...}) and its layout.
    const StoredLayout& LayoutOfEntry(const BuildFile& file, const std::string& object, const Json& entry, std::string& key,
                                      std::initializer_list<const char*> reserved)
    {
        key.clear();
        for (auto it = entry.begin(); it != entry.end(); ++it)
        {
            bool isReserved = false;
            for (const char* name : reserved)
                isReserved = isReserved || it.key() == name;
            if (isReserved)
                continue;
            if (!key.empty())
                Fail(file.source, object, it.key(), "an entry names one class or script (" + key + " and " + it.key() + ")");
            key = it.key();
        }
        if (key.empty())
            Fail(file.source, object, "", "the entry names no class or script");
        if (const StoredLayout* layout = m_Layouts.FindClass(key))
            return *layout;
        std::string error;
        if (const StoredLayout* layout = m_Layouts.FindScript(key, &error))
            return *layout;
        if (!error.empty())
            Fail(file.source, object, key, error);
        if (m_Layouts.FindNative(key) != nullptr)
            Fail(file.source, object, key, "objects of class " + key + " cannot be stored (it is abstract or has no objects)");
        Fail(file.source, object, key, "no class or script class is called " + key);
    }

    BuildObject& NewObject(BuildFile& file, const StoredLayout& layout, const std::string& label)
    {
        BuildObject& object = file.objects.emplace_back();
        object.file = &file;
        object.layout = &layout;
        object.label = label;
        object.order = file.objects.size();
        if (layout.IsScript())
            object.fields["m_Script"] = Json{{"$object", Index(ScriptOf(file, layout))}};
        return object;
    }

    size_t Index(BuildObject& object)
    {
        auto it = m_Indexes.find(&object);
        if (it != m_Indexes.end())
            return it->second;
        m_AllObjects.push_back(&object);
        m_Indexes[&object] = m_AllObjects.size() - 1;
        return m_AllObjects.size() - 1;
    }

    // The file's script asset of a script class (one per class, made on first use).
    BuildObject& ScriptOf(BuildFile& file, const StoredLayout& script)
    {
        const std::string name = script.FullScriptName();
        auto it = file.scripts.find(name);
        if (it != file.scripts.end())
            return *it->second;
        const StoredLayout* layout = m_Layouts.FindClass("MonoScript");
        if (layout == nullptr)
            Fail(file.source, name, "", "the stored layouts hold no MonoScript");
        BuildObject& object = NewObject(file, *layout, name + " (script)");
        object.fields = Json{{"m_Name", script.scriptName},
                             {"m_ClassName", script.scriptName},
                             {"m_Namespace", script.scriptNamespace},
                             {"m_AssemblyName", script.scriptAssembly}};
        object.refName = name;
        // Scripts come after the file's plain objects, before its game objects.
        object.order = 1000000 + file.scripts.size();
        file.scripts[name] = &object;
        return object;
    }

    Json Make(const BuildFile& file, const std::string& object, const Json& entry)
    {
        CheckKeys(file.source, object, entry, {"make", "with"});
        const std::string maker = entry["make"].get<std::string>();
        auto it = m_Options.makers.objects.find(maker);
        if (it == m_Options.makers.objects.end())
            Fail(file.source, object, "make", "no object maker is called " + maker);
        try
        {
            return it->second(entry.value("with", Json::object()));
        }
        catch (const ContentError&)
        {
            throw;
        }
        catch (const std::exception& e)
        {
            Fail(file.source, object, "with", "the maker " + maker + " failed: " + e.what());
        }
    }

    void AddPlainEntry(BuildFile& file, const Json& entry)
    {
        if (!entry.is_object())
            Fail(file.source, "", "objects", "an entry of \"objects\" is a JSON object");
        if (entry.contains("make"))
        {
            const Json made = Make(file, "", entry);
            const Json list = made.is_object() && made.contains("objects") ? made["objects"] : made;
            for (const Json& e : list)
                AddPlainEntry(file, e);
            if (made.is_object() && made.contains("gameObjects"))
                for (const Json& node : made["gameObjects"])
                    AddNodeEntry(file, node, nullptr, {});
            return;
        }
        std::string key;
        const StoredLayout& layout = LayoutOfEntry(file, "", entry, key, {"as", "id", "version", "asset", "list"});
        const Json& fields = entry[key];
        std::string name = entry.value("as", std::string());
        if (name.empty() && fields.is_object() && fields.contains("m_Name") && fields["m_Name"].is_string())
            name = fields["m_Name"].get<std::string>();
        BuildObject& object = NewObject(file, layout, name.empty() ? key : name + " (" + key + ")");
        object.refName = name;
        if (fields.is_object() && fields.contains("m_Name") && fields["m_Name"].is_string())
            object.storedName = fields["m_Name"].get<std::string>();
        MergeFields(object, fields);
        CheckVersion(object, entry);
        if (entry.contains("id"))
            object.pinnedID = entry["id"].get<int64_t>();
        if (entry.contains("asset"))
            object.asset = entry["asset"].get<std::string>();
        if (entry.contains("list"))
            object.list = entry["list"];
    }

    void MergeFields(BuildObject& object, const Json& fields)
    {
        if (!fields.is_object())
            Fail(object.file->source, object.label, "", "the fields of an object are a JSON object");
        for (auto it = fields.begin(); it != fields.end(); ++it)
            object.fields[it.key()] = ExpandValues(*object.file, object.label, it.value(), 0);
    }

    // Values that use a template ({"use": "Call", "method": "Submit"}) in place.
    Json ExpandValues(const BuildFile& file, const std::string& label, const Json& value, int depth)
    {
        if (value.is_array())
        {
            Json out = Json::array();
            for (const Json& element : value)
                out.push_back(ExpandValues(file, label, element, depth));
            return out;
        }
        if (!value.is_object())
            return value;
        if (!value.contains("use"))
        {
            Json out = Json::object();
            for (auto it = value.begin(); it != value.end(); ++it)
                out[it.key()] = ExpandValues(file, label, it.value(), depth);
            return out;
        }
        const std::string name = value["use"].is_string() ? value["use"].get<std::string>() : std::string();
        auto it = m_Templates.find(name);
        if (it == m_Templates.end() || it->second.value.is_null())
            Fail(file.source, label, "use", "no value template is called " + name);
        if (depth > 16)
            Fail(file.source, label, "use", "templates use each other too deeply");
        const Template& t = it->second;
        std::map<std::string, Json> params = m_Values;
        for (auto p = t.params.begin(); p != t.params.end(); ++p)
            params[p.key()] = Substitute(p.value(), m_Values, t.source, name);
        for (auto p = value.begin(); p != value.end(); ++p)
        {
            if (p.key() == "use")
                continue;
            if (!t.params.contains(p.key()))
                Fail(file.source, label, p.key(), "the template " + name + " has no parameter of this name");
            params[p.key()] = p.value();
        }
        return ExpandValues(file, label, Substitute(t.value, params, t.source, name), depth + 1);
    }

    void CheckVersion(const BuildObject& object, const Json& entry)
    {
        if (!entry.contains("version"))
            return;
        if (entry["version"] != object.layout->Version())
            Fail(object.file->source, object.label, "version",
                 "the description is of version " + entry["version"].dump() + ", but " +
                     (object.layout->IsScript() ? object.layout->FullScriptName() : object.ClassName()) + " stores version " +
                     std::to_string(object.layout->Version()));
    }

    // Data tables as text assets under "assets/tables/<row type>.bytes", listed as "tables/<row type>".
    void AddTables(BuildFile& file, const Json& tables)
    {
        const StoredLayout* layout = m_Layouts.FindClass("TextAsset");
        for (auto it = tables.begin(); it != tables.end(); ++it)
        {
            std::vector<uint8_t> bytes;
            try
            {
                const System::Ref<System::Array<uint8_t>> table = Tools::TableFileFromJson(it.key(), it.value().dump());
                bytes.assign(table->Data(), table->Data() + table->GetLength());
            }
            catch (const System::ManagedException& e)
            {
                System::Ref<System::String> message = e.Get()->get_Message();
                Fail(file.source, "table " + it.key(), "", message.Get() != nullptr ? message->ToUtf8() : std::string(e.Get()->GetClass()->name));
            }
            BuildObject& object = NewObject(file, *layout, it.key() + " (table)");
            object.refName = it.key();
            object.fields["m_Name"] = it.key();
            object.fields["m_Script"] = Json{{"base64", Base64Of(bytes)}};
            object.asset = "assets/tables/" + Lower(it.key()) + ".bytes";
            object.list = Json{{"name", it.key()}, {"path", "tables/" + it.key()}};
        }
    }

    static std::string Base64Of(const std::vector<uint8_t>& bytes)
    {
        static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < bytes.size(); i += 3)
        {
            const uint32_t a = bytes[i], b = i + 1 < bytes.size() ? bytes[i + 1] : 0, c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
            const uint32_t v = a << 16 | b << 8 | c;
            out += kDigits[v >> 18 & 63];
            out += kDigits[v >> 12 & 63];
            out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
            out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
        }
        return out;
    }

    // ---- Game object trees ----

    // "${name}" in the template's texts by the instance's parameters.
    Json Substitute(const Json& value, const std::map<std::string, Json>& params, const std::string& source, const std::string& name)
    {
        if (value.is_string())
        {
            const std::string text = value.get<std::string>();
            if (text.size() > 3 && text.compare(0, 2, "${") == 0 && text.back() == '}' && text.find("${", 2) == std::string::npos)
            {
                auto it = params.find(text.substr(2, text.size() - 3));
                if (it == params.end())
                    Fail(source, name.empty() ? "" : "template " + name, text,
                         (name.empty() ? "no value is called " : "no parameter or value is called ") + text.substr(2, text.size() - 3));
                return it->second;
            }
            std::string out;
            size_t at = 0;
            while (at < text.size())
            {
                const size_t open = text.find("${", at);
                if (open == std::string::npos)
                {
                    out += text.substr(at);
                    break;
                }
                const size_t close = text.find('}', open);
                if (close == std::string::npos)
                {
                    out += text.substr(at);
                    break;
                }
                out += text.substr(at, open - at);
                auto it = params.find(text.substr(open + 2, close - open - 2));
                if (it == params.end())
                    Fail(source, name.empty() ? "" : "template " + name, text,
                         (name.empty() ? "no value is called " : "no parameter or value is called ") + text.substr(open + 2, close - open - 2));
                out += it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
                at = close + 1;
            }
            return out;
        }
        if (value.is_array())
        {
            // An element that is a parameter holding an array stands for its elements.
            Json out = Json::array();
            for (const Json& element : value)
            {
                Json substituted = Substitute(element, params, source, name);
                if (element.is_string() && substituted.is_array() && element.get<std::string>().compare(0, 2, "${") == 0)
                    for (Json& inner : substituted)
                        out.push_back(std::move(inner));
                else
                    out.push_back(std::move(substituted));
            }
            return out;
        }
        if (value.is_object())
        {
            Json out = Json::object();
            for (auto it = value.begin(); it != value.end(); ++it)
            {
                const Json key = it.key().find("${") != std::string::npos ? Substitute(Json(it.key()), params, source, name) : Json(it.key());
                out[key.is_string() ? key.get<std::string>() : key.dump()] = Substitute(it.value(), params, source, name);
            }
            return out;
        }
        return value;
    }

    static bool IsNodeKey(const std::string& key)
    {
        for (const char* name : {"name", "layer", "tag", "active", "transform", "rect", "components", "children", "asset", "list", "use", "decoration"})
            if (key == name)
                return true;
        return false;
    }

    // An instance of a template: the template's node with the parameters in place, then the
    // instance's own node keys over it (components and children are added to the template's).
    Json Instantiate(const BuildFile& file, const Json& entry, int depth)
    {
        const std::string name = entry["use"].get<std::string>();
        auto it = m_Templates.find(name);
        if (it == m_Templates.end())
            Fail(file.source, entry.value("name", std::string()), "use", "no template is called " + name);
        if (depth > 16)
            Fail(file.source, entry.value("name", std::string()), "use", "templates use each other too deeply");
        const Template& t = it->second;
        if (t.node.is_null())
            Fail(file.source, entry.value("name", std::string()), "use", name + " is a template of a value, not of a game object");
        // The instance's own keys, then the defaults of the parameters it leaves out (which may name
        // its keys: "${name}Label").
        std::map<std::string, Json> params = m_Values;
        for (auto p = entry.begin(); p != entry.end(); ++p)
        {
            if (p.key() == "use" || p.key() == "components" || p.key() == "children")
                continue;
            if (!IsNodeKey(p.key()) && !t.params.contains(p.key()))
                Fail(file.source, entry.value("name", std::string()), p.key(), "the template " + name + " has no parameter of this name");
            params[p.key()] = p.value();
        }
        const std::map<std::string, Json> given = params;
        for (auto p = t.params.begin(); p != t.params.end(); ++p)
            if (!entry.contains(p.key()))
                params[p.key()] = Substitute(p.value(), given, t.source, name);
        Json node = Substitute(t.node, params, t.source, name);
        if (node.is_object() && node.contains("use"))
            node = Instantiate(file, node, depth + 1);
        for (auto p = entry.begin(); p != entry.end(); ++p)
        {
            if (p.key() == "use" || !IsNodeKey(p.key()))
                continue;
            if ((p.key() == "components" || p.key() == "children") && node.contains(p.key()))
                for (const Json& element : p.value())
                    node[p.key()].push_back(element);
            else
                node[p.key()] = p.value();
        }
        return node;
    }

    Json RectFields(const BuildFile& file, const std::string& label, const Json& rect)
    {
        if (rect == "stretch")
            return Json{{"m_AnchorMin", {{"x", 0}, {"y", 0}}}, {"m_AnchorMax", {{"x", 1}, {"y", 1}}}, {"m_SizeDelta", {{"x", 0}, {"y", 0}}}};
        if (rect.is_array() && rect.size() == 4)
        {
            for (const Json& v : rect)
                if (!v.is_number())
                    Fail(file.source, label, "rect", "a place is [x, y, width, height] in numbers");
            return Json{{"m_AnchoredPosition", {{"x", rect[0]}, {"y", rect[1]}}}, {"m_SizeDelta", {{"x", rect[2]}, {"y", rect[3]}}}};
        }
        if (rect.is_object())
            return rect;
        Fail(file.source, label, "rect", "a place is [x, y, width, height], \"stretch\" or an object of RectTransform fields");
    }

    void AddNodeEntry(BuildFile& file, const Json& given, Node* parent, const Json& inheritedLayer)
    {
        if (!given.is_object())
            Fail(file.source, parent != nullptr ? parent->Path() : "", "children", "a game object is a JSON object");
        if (given.contains("make"))
        {
            const Json made = Make(file, parent != nullptr ? parent->Path() : "", given);
            for (const Json& node : made)
                AddNodeEntry(file, node, parent, inheritedLayer);
            return;
        }
        const Json entry = given.contains("use") ? Instantiate(file, given, 0) : given;
        const std::string where = parent != nullptr ? parent->Path() + "/" : "";
        if (!entry.contains("name") || !entry["name"].is_string())
            Fail(file.source, where + "?", "name", "a game object needs a name");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!IsNodeKey(it.key()))
                Fail(file.source, where + entry["name"].get<std::string>(), it.key(),
                     "unknown key (a game object has name, layer, tag, active, transform, rect, components, children, asset, list, use)");
        Node& node = file.nodes.emplace_back();
        node.name = entry["name"].get<std::string>();
        node.parent = parent;
        if (parent != nullptr)
            parent->children.push_back(&node);
        const std::string path = node.Path();

        const StoredLayout* goLayout = m_Layouts.FindClass("GameObject");
        BuildObject& go = NewObject(file, *goLayout, path);
        go.node = &node;
        node.gameObject = &go;
        const Json layer = entry.contains("layer") ? entry["layer"] : inheritedLayer.is_null() ? Json(0) : inheritedLayer;
        go.fields["m_Name"] = node.name;
        go.fields["m_Layer"] = layer;
        if (entry.contains("tag"))
            go.fields["m_Tag"] = entry["tag"];
        go.fields["m_IsActive"] = entry.value("active", true);
        if (entry.contains("asset"))
            go.asset = entry["asset"].get<std::string>();
        if (entry.contains("list"))
            go.list = entry["list"];

        // The transform: a rect transform with "rect" (or under one), else a plain one.
        if (entry.contains("rect") && entry.contains("transform"))
            Fail(file.source, path, "rect", "a game object has \"rect\" or \"transform\", not both");
        const bool underRect = parent != nullptr && parent->transform->ClassName() == "RectTransform";
        const bool rect = entry.contains("rect") || (!entry.contains("transform") && underRect);
        BuildObject& transform = NewObject(file, *m_Layouts.FindClass(rect ? "RectTransform" : "Transform"), path + ":" + (rect ? "RectTransform" : "Transform"));
        transform.node = &node;
        node.transform = &transform;
        node.components.push_back(&transform);
        if (entry.contains("rect"))
            MergeFields(transform, RectFields(file, path, entry["rect"]));
        if (entry.contains("transform"))
            MergeFields(transform, entry["transform"]);

        // A decoration is drawn as a picture, not as a control: what would take its taps (a button, a
        // toggle, an event trigger) is left out and its graphics take no touches.
        const bool decoration = entry.value("decoration", false);
        if (entry.contains("components"))
            for (const Json& component : entry["components"])
            {
                const std::string kind = component.is_object() && !component.empty() ? component.begin().key() : std::string();
                if (decoration && (kind == "Button" || kind == "Toggle" || kind == "EventTrigger"))
                    continue;
                AddComponentEntry(file, node, component);
                if (decoration && (kind == "Image" || kind == "Text" || kind == "RawImage"))
                    node.components.back()->fields["m_RaycastTarget"] = 0;
            }

        if (entry.contains("children"))
            for (const Json& child : entry["children"])
                AddNodeEntry(file, child, &node, layer);

        // What the tree says: the components, the owner, the parent and the children.
        Json components = Json::array();
        for (BuildObject* component : node.components)
        {
            component->fields["m_GameObject"] = Json{{"$object", Index(*component->node->gameObject)}};
            components.push_back(Json{{"first", component->layout->classID}, {"second", Json{{"$object", Index(*component)}}}});
        }
        go.fields["m_Component"] = components;
        transform.fields["m_Father"] = parent != nullptr ? Json{{"$object", Index(*parent->transform)}} : Json(nullptr);
        Json children = Json::array();
        for (Node* child : node.children)
            children.push_back(Json{{"$object", Index(*child->transform)}});
        transform.fields["m_Children"] = children;
    }

    void AddComponentEntry(BuildFile& file, Node& node, const Json& component)
    {
        const std::string path = node.Path();
        if (!component.is_object())
            Fail(file.source, path, "components", "a component is {\"ClassOrScript\": {fields}}");
        if (component.contains("make"))
        {
            for (const Json& made : Make(file, path, component))
                AddComponentEntry(file, node, made);
            return;
        }
        std::string key;
        const StoredLayout& layout = LayoutOfEntry(file, path, component, key, {"version"});
        if (layout.className == "Transform" || layout.className == "RectTransform")
            Fail(file.source, path, key, "a game object's transform is given with \"transform\" or \"rect\"");
        if (!m_Layouts.NativeDerives(layout.className, "Component"))
            Fail(file.source, path, key, key + " is no component");
        BuildObject& object = NewObject(file, layout, path + ":" + key);
        object.node = &node;
        MergeFields(object, component[key]);
        CheckVersion(object, component);
        node.components.push_back(&object);
    }

    // ---- References ----

    bool Compatible(const std::string& className, const StoredLayout* script, const std::string& wanted) const
    {
        const std::string name = !wanted.empty() && wanted[0] == '$' ? wanted.substr(1) : wanted;
        if (name.empty() || name == "Object")
            return true;
        if (m_Layouts.FindNative(name) != nullptr && !(script != nullptr && m_Layouts.IsScriptClassName(name) && !m_Layouts.NativeDerives("MonoBehaviour", name)))
            return m_Layouts.NativeDerives(className, name);
        return script != nullptr && m_Layouts.ScriptDerives(*script, name);
    }
    bool Compatible(const BuildObject& object, const std::string& wanted) const
    {
        return Compatible(object.ClassName(), object.layout->IsScript() ? object.layout : nullptr, wanted);
    }
    static std::string Describe(const BuildObject& object)
    {
        return object.layout->IsScript() ? object.layout->scriptName : object.ClassName();
    }

    // Nodes whose path ends with the given parts.
    static void FindNodes(Node& from, const std::vector<std::string>& parts, std::vector<Node*>& found)
    {
        Node* at = &from;
        bool match = true;
        for (size_t i = parts.size(); i > 0; --i)
        {
            if (at == nullptr || at->name != parts[i - 1])
            {
                match = false;
                break;
            }
            at = at->parent;
        }
        if (match)
            found.push_back(&from);
        for (Node* child : from.children)
            FindNodes(*child, parts, found);
    }
    static Node* FollowPath(Node* from, const std::vector<std::string>& parts)
    {
        for (const std::string& part : parts)
        {
            if (from == nullptr)
                return nullptr;
            Node* next = nullptr;
            for (Node* child : from->children)
                if (child->name == part)
                {
                    if (next != nullptr)
                        return nullptr;
                    next = child;
                }
            from = next;
        }
        return from;
    }

    std::string Candidates(const std::vector<Node*>& nodes)
    {
        std::string out;
        for (size_t i = 0; i < nodes.size() && i < 4; ++i)
            out += (i ? ", " : "") + nodes[i]->Path();
        return nodes.size() > 4 ? out + ", ..." : out;
    }

    // The object a reference text names, checked against the field's type.
    ReferenceTarget ResolveText(BuildObject& from, const std::string& text, const std::string& pptrType, const std::string& field)
    {
        const std::string wanted = ReferencedTypeName(pptrType);
        const std::string shown = !wanted.empty() && wanted[0] == '$' ? wanted.substr(1) : wanted;
        std::string rest = text;
        BuildFile* file = from.file;
        bool otherFile = false;
        const size_t hash = rest.find('#');
        if (hash != std::string::npos)
        {
            const std::string fileName = rest.substr(0, hash);
            rest = rest.substr(hash + 1);
            auto external = m_Externals.find(fileName);
            if (external != m_Externals.end())
            {
                auto o = external->second.objects.find(rest);
                if (o == external->second.objects.end())
                    Fail(from.file->source, from.label, field, "dangling reference: " + external->second.path + " has no object called " + rest);
                if (!o->second.second.empty() && !Compatible(o->second.second, nullptr, wanted))
                    Fail(from.file->source, from.label, field, "'" + text + "' is a " + o->second.second + ", not a " + shown);
                return ReferenceTarget(external->second.path, o->second.first);
            }
            auto built = m_FilesByName.find(fileName);
            if (built == m_FilesByName.end())
            {
                auto byOutput = m_FilesByOutput.find(fileName);
                if (byOutput == m_FilesByOutput.end())
                    Fail(from.file->source, from.label, field, "dangling reference: no file is called " + fileName);
                file = byOutput->second;
            }
            else
                file = built->second;
            otherFile = file != from.file;
        }
        std::string component;
        const size_t colon = rest.rfind(':');
        if (colon != std::string::npos)
        {
            component = rest.substr(colon + 1);
            rest = rest.substr(0, colon);
        }
        // Plain objects by name.
        std::vector<BuildObject*> plain;
        for (BuildObject& object : file->objects)
            if (object.node == nullptr && ((!object.refName.empty() && object.refName == rest) || (!object.storedName.empty() && object.storedName == rest)))
                plain.push_back(&object);
        // Game objects by path: "." the referring object's own, "./a" below it, "../a" beside it, "/"
        // its tree's root and "/a" below that, else a path's last names, in the referring object's
        // tree first.
        std::vector<Node*> nodes;
        Node* own = otherFile ? nullptr : from.node;
        if (!rest.empty() && rest[0] == '/')
        {
            if (own == nullptr)
                Fail(from.file->source, from.label, field, "'" + text + "' names its tree's root, but " + from.label + " is in no tree");
            Node* found = rest.size() == 1 ? own->Root() : FollowPath(own->Root(), SplitPath(rest.substr(1)));
            if (found == nullptr)
                Fail(from.file->source, from.label, field, "dangling reference: nothing is at '" + text + "'");
            nodes.push_back(found);
        }
        else if (rest == "." || rest.compare(0, 2, "./") == 0 || rest == ".." || rest.compare(0, 3, "../") == 0)
        {
            if (own == nullptr)
                Fail(from.file->source, from.label, field, "'" + text + "' names a game object beside one, but " + from.label + " has none");
            Node* base = rest[1] == '.' ? own->parent : own;
            const std::string tail = rest == "." || rest == ".." ? "" : rest.substr(rest[1] == '.' ? 3 : 2);
            Node* found = tail.empty() ? base : FollowPath(base, SplitPath(tail));
            if (found == nullptr)
                Fail(from.file->source, from.label, field, "dangling reference: nothing is at '" + text + "'");
            nodes.push_back(found);
        }
        else if (!rest.empty())
        {
            const std::vector<std::string> parts = SplitPath(rest);
            if (own != nullptr)
                FindNodes(*own->Root(), parts, nodes);
            if (nodes.empty())
                for (Node& node : file->nodes)
                    if (node.parent == nullptr && (own == nullptr || &node != own->Root()))
                        FindNodes(node, parts, nodes);
        }
        if (nodes.size() + plain.size() == 0)
            Fail(from.file->source, from.label, field, "dangling reference: nothing is called '" + rest + "'" + (otherFile ? " in " + file->externalName : ""));
        if (nodes.size() > 1 || (nodes.size() == 1 && !plain.empty()) || plain.size() > 1)
            Fail(from.file->source, from.label, field,
                 "ambiguous reference '" + text + "': " + (nodes.empty() ? std::to_string(plain.size()) + " objects have this name" : Candidates(nodes)));
        if (!plain.empty())
        {
            BuildObject& target = *plain.front();
            if (!component.empty())
                Fail(from.file->source, from.label, field, "'" + rest + "' is no game object and has no components");
            if (!Compatible(target, wanted))
                Fail(from.file->source, from.label, field, "'" + text + "' is a " + Describe(target) + ", not a " + shown);
            return ReferenceTarget(&target);
        }
        Node& node = *nodes.front();
        const std::string bare = !wanted.empty() && wanted[0] == '$' ? wanted.substr(1) : wanted;
        if (component.empty() && (bare == "GameObject" || bare == "Object" || bare == "EditorExtension"))
            return ReferenceTarget(node.gameObject);
        std::vector<BuildObject*> matches;
        if (component == "GameObject")
            matches.push_back(node.gameObject);
        for (BuildObject* c : node.components)
        {
            if (!component.empty() && component != c->ClassName() &&
                !(c->layout->IsScript() && (component == c->layout->scriptName || component == c->layout->FullScriptName())))
                continue;
            matches.push_back(c);
        }
        if (!component.empty() && matches.empty())
            Fail(from.file->source, from.label, field, "dangling reference: " + node.Path() + " has no " + component);
        std::vector<BuildObject*> fitting;
        for (BuildObject* c : matches)
            if (Compatible(*c, wanted))
                fitting.push_back(c);
        if (fitting.empty())
            Fail(from.file->source, from.label, field,
                 "'" + text + "' " + (component.empty() ? "has no " + shown : "is a " + Describe(*matches.front()) + ", not a " + shown));
        if (fitting.size() > 1)
        {
            std::string classes;
            for (BuildObject* c : fitting)
                classes += (classes.empty() ? "" : ", ") + Describe(*c);
            Fail(from.file->source, from.label, field,
                 "ambiguous reference '" + text + "': " + node.Path() + " has several " + shown + " (" + classes + "; name one as '" + rest +
                     ":" + Describe(*fitting.back()) + "')");
        }
        return ReferenceTarget(fitting.front());
    }

    ReferenceTarget Resolve(BuildObject& from, const Json& value, const std::string& pptrType, const std::string& field)
    {
        if (value.is_object() && value.contains("$object"))
            return ReferenceTarget(m_AllObjects.at(value["$object"].get<size_t>()));
        if (value.is_object() && value.contains("file") && value.contains("id"))
            return ReferenceTarget(value["file"].get<std::string>(), value["id"].get<int64_t>());
        if (value.is_string())
            return ResolveText(from, value.get<std::string>(), pptrType, field);
        Fail(from.file->source, from.label, field,
             "a reference is a name, {\"file\": ..., \"id\": ...}, {\"m_FileID\": ..., \"m_PathID\": ...} or null, not " + value.dump());
    }

    void Encode(BuildObject& object)
    {
        EncodeContext context;
        context.resolver = [this, &object](const Json& value, const std::string& pptrType, const std::string& field) {
            ReferenceTarget target = Resolve(object, value, pptrType, field);
            if (target.object != nullptr && target.object->file == object.file)
            {
                object.sameFileTargets.push_back(target.object);
                if (object.IsBehaviour() && target.object->IsBehaviour() && target.object != &object)
                    object.behaviourTargets.insert(target.object);
            }
            m_Targets.push_back(target);
            ReferenceAnswer answer;
            answer.deferred = true;
            answer.token = int64_t(m_Targets.size() - 1);
            return answer;
        };
        const StoredLayout& layout = *object.layout;
        context.elementDefault = [&layout](const std::string& path) { return layout.ElementDefault(path); };
        try
        {
            object.encoded = EncodeStored(layout.tree, object.fields, layout.defaults.get(), context);
        }
        catch (const FieldError& e)
        {
            Fail(object.file->source, object.label, e.field, e.what());
        }
    }

    // Local IDs in description order (scripts, plain objects, then game objects), behaviours after
    // the behaviours they refer to (a file's objects are read in the order of their IDs, and a
    // behaviour's reference to another holds once that one is read).
    void AssignIDs(BuildFile& file)
    {
        std::vector<BuildObject*> order;
        std::set<int64_t> pinned;
        if (file.bundle)
            pinned.insert(1);
        for (BuildObject& object : file.objects)
        {
            if (object.pinnedID != 0)
            {
                if (!pinned.insert(object.pinnedID).second)
                    Fail(file.source, object.label, "id", "another object of the file has local ID " + std::to_string(object.pinnedID));
                object.pathID = object.pinnedID;
            }
            else
                order.push_back(&object);
        }
        std::stable_sort(order.begin(), order.end(), [](const BuildObject* a, const BuildObject* b) {
            const bool aScript = a->layout->classID == ClassID_MonoScript, bScript = b->layout->classID == ClassID_MonoScript;
            if (aScript != bScript)
                return aScript;
            const bool aNode = a->node != nullptr, bNode = b->node != nullptr;
            if (aNode != bNode)
                return !aNode;
            return !aNode && a->order < b->order;
        });
        // Kahn's order, the earliest ready object first.
        std::map<BuildObject*, size_t> rank;
        for (size_t i = 0; i < order.size(); ++i)
            rank[order[i]] = i;
        std::map<BuildObject*, int> waiting;
        std::map<BuildObject*, std::vector<BuildObject*>> readers;
        for (BuildObject* object : order)
            for (BuildObject* target : object->behaviourTargets)
                if (rank.count(target) != 0)
                {
                    ++waiting[object];
                    readers[target].push_back(object);
                }
        std::priority_queue<std::pair<size_t, BuildObject*>, std::vector<std::pair<size_t, BuildObject*>>, std::greater<>> ready;
        for (BuildObject* object : order)
            if (waiting[object] == 0)
                ready.push({rank[object], object});
        std::vector<BuildObject*> sorted;
        std::set<BuildObject*> placed;
        while (sorted.size() < order.size())
        {
            if (ready.empty())
            {
                // Behaviours referring to each other: the one waiting for the fewest goes first (the
                // engine fills in what a behaviour read before its target left waiting once the
                // whole file is read).
                BuildObject* first = nullptr;
                for (BuildObject* object : order)
                    if (placed.count(object) == 0 && (first == nullptr || waiting[object] < waiting[first]))
                        first = object;
                waiting[first] = 0;
                ready.push({rank[first], first});
            }
            BuildObject* next = ready.top().second;
            ready.pop();
            if (placed.count(next) != 0)
                continue;
            placed.insert(next);
            sorted.push_back(next);
            for (BuildObject* reader : readers[next])
                if (--waiting[reader] == 0)
                    ready.push({rank[reader], reader});
        }
        int64_t id = m_FirstID;
        for (BuildObject* object : sorted)
        {
            while (pinned.count(id) != 0)
                ++id;
            object->pathID = id++;
        }
    }

    void Patch(BuildObject& object)
    {
        for (const PendingReference& pending : object.encoded.references)
        {
            const ReferenceTarget& target = m_Targets.at(size_t(pending.token));
            const bool sameFile = target.object != nullptr && target.object->file == object.file;
            if (m_ExternalsFixed && !sameFile)
            {
                const std::string path = target.object == nullptr ? target.externalPath : target.object->file->externalName;
                if (std::find(object.file->externals.begin(), object.file->externals.end(), path) == object.file->externals.end())
                    Fail(object.file->source, object.label, "", "refers to " + path + ", which the file written elsewhere has no external for");
            }
            if (target.object == nullptr)
                PatchReference(object.encoded.bytes, pending.offset, object.file->ExternalIndex(target.externalPath), target.externalID);
            else if (target.object->file == object.file)
                PatchReference(object.encoded.bytes, pending.offset, 0, target.object->pathID);
            else
                PatchReference(object.encoded.bytes, pending.offset, object.file->ExternalIndex(target.object->file->externalName),
                               target.object->pathID);
        }
    }

    // ---- Writing ----

    // The asset and what it refers to in its file, by local ID.
    static std::vector<int64_t> Preload(BuildObject& asset)
    {
        std::set<BuildObject*> seen;
        std::vector<BuildObject*> stack{&asset};
        while (!stack.empty())
        {
            BuildObject* at = stack.back();
            stack.pop_back();
            if (!seen.insert(at).second)
                continue;
            for (BuildObject* target : at->sameFileTargets)
                stack.push_back(target);
        }
        std::vector<int64_t> ids;
        for (BuildObject* object : seen)
            ids.push_back(object->pathID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    BuildObject& AssetTarget(BuildFile& file, const Json& reference, const std::string& field)
    {
        if (!reference.is_string())
            Fail(file.source, "", field, "an asset is named by a reference text");
        // A stand-in referring object of the file for the lookup.
        BuildObject probe;
        probe.file = &file;
        probe.label = field;
        const ReferenceTarget target = ResolveText(probe, reference.get<std::string>(), "PPtr<Object>", field);
        if (target.object == nullptr || target.object->file != &file)
            Fail(file.source, "", field, "an asset of a bundle is one of its own objects");
        return *target.object;
    }

    void AddListEntry(BuildFile& file, const std::string& label, const Json& list, const std::string& defaultName)
    {
        if (file.listSettings.is_null())
            Fail(file.source, label, "list", "the bundle names no catalogue (\"list\": {\"file\": ..., \"version\": ...})");
        Json entry = list.is_string() ? Json{{"path", list}} : list;
        if (!entry.is_object() || !entry.contains("path"))
            Fail(file.source, label, "list", "a bundle-list entry is a path or {\"name\": ..., \"path\": ...}");
        const std::string path = entry["path"].get<std::string>();
        const std::string name = entry.value("name", defaultName.empty() ? SplitPath(path).back() : defaultName);
        Json full = Json{{"text", entry.value("text", name)},
                         {"path", path},
                         {"bundle", file.bundleName},
                         {"version", file.listSettings.value("version", 1)},
                         {"size", Json{{"of", file.output}}}};
        m_CatalogueEntries[file.listSettings["file"].get<std::string>()].emplace_back(name, full);
    }

    void WriteFile(BuildFile& file, BuiltContent& built)
    {
        SerializedFileWriter writer(file.version, false);
        std::map<const StoredLayout*, int32_t> scriptKeys;
        for (BuildObject& object : file.objects)
        {
            int32_t typeKey = object.layout->classID;
            if (object.layout->IsScript())
            {
                auto [it, added] = scriptKeys.emplace(object.layout, -int32_t(scriptKeys.size()) - 1);
                typeKey = it->second;
            }
            writer.SetType(typeKey, object.layout->tree);
            writer.AddRawObject(object.pathID, int16_t(object.layout->classID), typeKey, object.encoded.bytes);
        }
        if (file.bundle)
        {
            AssetBundleFileContent content;
            content.name = content.bundleName = file.bundleName;
            for (BuildObject& object : file.objects)
                if (!object.asset.empty())
                {
                    content.entries.push_back({object.asset, object.pathID, Preload(object)});
                    if (!object.list.is_null())
                        AddListEntry(file, object.label, object.list, object.node != nullptr ? object.node->name : object.refName);
                }
                else if (!object.list.is_null())
                    Fail(file.source, object.label, "list", "only a bundle asset (\"asset\": ...) is listed");
            for (const auto& [path, asset] : file.explicitAssets)
            {
                BuildObject& target = AssetTarget(file, asset.at("object"), "assets");
                content.entries.push_back({path, target.pathID, Preload(target)});
                if (asset.contains("list"))
                    AddListEntry(file, path, asset["list"], std::string());
            }
            if (!file.mainAsset.is_null())
            {
                BuildObject& main = AssetTarget(file, file.mainAsset, "main");
                content.mainAsset = main.pathID;
                content.mainAssetPreload = Preload(main);
            }
            AddAssetBundleObject(writer, content);
            for (const AssetBundleFileContent::Entry& entry : content.entries)
                file.built.assets.emplace_back(entry.path, entry.pathID);
        }
        else if (!file.explicitAssets.empty() || !file.mainAsset.is_null())
            Fail(file.source, "", "assets", "only a bundle has assets");
        else
            for (BuildObject& object : file.objects)
                if (!object.asset.empty() || !object.list.is_null())
                    Fail(file.source, object.label, "asset", "only a bundle's objects are assets");
        for (const std::string& external : file.externals)
            writer.AddExternal(external);
        file.built.file = writer.Finish();
        if (file.bundle)
        {
            WebStreamOptions stream;
            stream.compressed = file.compressed;
            const std::string bytes = BuildWebStream({{file.externalName, std::string(file.built.file.begin(), file.built.file.end())}}, stream);
            if (bytes.empty())
                Fail(file.source, "", "", "the bundle could not be compressed");
            built.outputs[file.output].assign(bytes.begin(), bytes.end());
        }
        else
            built.outputs[file.output] = file.built.file;
        built.bundles[file.output] = file.built;
    }

    void WritePack(const Document& document)
    {
        const Json& j = document.json;
        std::vector<Game::PackSource> sources;
        for (auto it = j.at("files").begin(); it != j.at("files").end(); ++it)
        {
            Game::PackSource& source = sources.emplace_back();
            source.name = it.key();
            const std::string text = it.value().get<std::string>();
            source.data.assign(text.begin(), text.end());
            source.Compress();
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (!Game::PackCodec::BuildPackBytes(sources, bytes, &error))
            Fail(document.source, "", "files", error);
        for (const std::string& output : Outputs(document, "pack"))
            m_Built.outputs[output] = bytes;
    }

    void WriteCatalogue(const Document& document, BuiltContent& built)
    {
        const Json& j = document.json;
        Game::BundleCatalog catalogue;
        catalogue.version = j.value("version", std::string());
        std::vector<std::pair<std::string, Json>> entries;
        if (j.contains("entries"))
            for (auto it = j["entries"].begin(); it != j["entries"].end(); ++it)
                entries.emplace_back(it.key(), it.value());
        const std::vector<std::string> outputs = Outputs(document, "catalogue");
        for (const auto& listed : m_CatalogueEntries[outputs.front()])
            entries.push_back(listed);
        std::set<std::string> names;
        for (const auto& [name, entry] : entries)
        {
            if (!names.insert(name).second)
                Fail(document.source, name, "", "the list names " + name + " twice (" + entry.value("bundle", std::string()) + " is one)");
            int64_t size = 0;
            const Json sizeValue = entry.value("size", Json(0));
            if (sizeValue.is_object())
            {
                const std::string of = sizeValue.at("of").get<std::string>();
                auto it = built.outputs.find(of);
                if (it == built.outputs.end())
                    Fail(document.source, name, "size", "no output is written at " + of);
                size = int64_t(it->second.size());
            }
            else
                size = sizeValue.get<int64_t>();
            catalogue.Put(name, Game::BundleCatalogEntry(entry.value("text", name), entry.value("path", std::string()),
                                                         entry.value("bundle", std::string()), entry.value("version", int64_t(0)), size));
        }
        std::string text = Game::BundleCatalog::ToText(catalogue);
        if (j.value("encipher", false))
            text = Game::PathUtil::Encipher(text);
        for (const std::string& output : outputs)
            built.outputs[output].assign(text.begin(), text.end());
    }

public:
    BuiltContent m_Built;

private:
    const ContentBuildOptions& m_Options;
    const LayoutCatalogue& m_Layouts;
    std::deque<Document> m_Documents;
    std::deque<BuildFile> m_Files;
    std::map<std::string, BuildFile*> m_FilesByName;
    std::map<std::string, BuildFile*> m_FilesByOutput;
    std::map<const Document*, BuildFile*> m_FileOfDocument;
    std::map<std::string, Template> m_Templates;
    std::map<std::string, Json> m_Values;
    std::map<std::string, Json> m_ExtraRows;
    std::map<std::string, std::map<int64_t, std::string>> m_TextIdSources;
    int64_t m_FirstID = 1;
    bool m_ExternalsFixed = false;
    std::map<std::string, ExternalFile> m_Externals;
    std::vector<Document*> m_Catalogues;
    std::map<std::string, std::vector<std::pair<std::string, Json>>> m_CatalogueEntries;
    std::vector<BuildObject*> m_AllObjects;
    std::map<BuildObject*, size_t> m_Indexes;
    std::vector<ReferenceTarget> m_Targets;
};

// ---- Output folders ----

// Where an output goes: its root's folder (empty: left out) and the path inside it.
bool PlaceOf(const ContentBuildOptions& options, const std::string& output, std::string& folder, std::string& path)
{
    if (output.empty() || output[0] != '@')
    {
        folder = options.output;
        path = output;
        return !folder.empty();
    }
    const size_t slash = output.find('/');
    const std::string root = output.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    path = slash == std::string::npos ? std::string() : output.substr(slash + 1);
    auto it = options.roots.find(root);
    if (it != options.roots.end())
        folder = it->second;
    else
        folder = (fs::path(options.output).parent_path() / root).string();
    return !folder.empty();
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out)
    {
        if (error != nullptr)
            *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Swaps two paths in one step (the new folder takes the old one's place).
bool ExchangePaths(const fs::path& a, const fs::path& b)
{
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}
} // namespace ContentBuildParts

#ifndef ZORVO_CONTENT_TEMPLATES
#define ZORVO_CONTENT_TEMPLATES "Tools/Content/Templates"
#endif

std::string SharedTemplatesFolder() { return ZORVO_CONTENT_TEMPLATES; }

bool BuildContentInMemory(const ContentBuildOptions& options, BuiltContent& built, std::string* error)
{
    using namespace ContentBuildParts;
    try
    {
        const LayoutCatalogue& layouts = options.layouts != nullptr ? *options.layouts : BuiltLayouts();
        Builder builder(options, layouts);
        builder.Run();
        built = std::move(builder.m_Built);
        return true;
    }
    catch (const std::exception& e)
    {
        if (error != nullptr)
            *error = e.what();
        return false;
    }
}

bool AddContentInto(SerializedFileWriter& writer, const ContentBuildOptions& options, int64_t firstLocalID,
                    const std::vector<std::string>& externals, std::vector<std::pair<std::string, int64_t>>& assets, std::string* error)
{
    using namespace ContentBuildParts;
    try
    {
        const LayoutCatalogue& layouts = options.layouts != nullptr ? *options.layouts : BuiltLayouts();
        Builder builder(options, layouts);
        builder.RunInto(writer, firstLocalID, externals, assets);
        return true;
    }
    catch (const std::exception& e)
    {
        if (error != nullptr)
            *error = e.what();
        return false;
    }
}

bool WriteBuiltContent(const ContentBuildOptions& options, const BuiltContent& built, std::string* error)
{
    using namespace ContentBuildParts;
    std::map<std::string, std::vector<std::pair<std::string, const std::vector<uint8_t>*>>> byFolder;
    for (const auto& [output, bytes] : built.outputs)
    {
        std::string folder, path;
        if (!PlaceOf(options, output, folder, path))
            continue;
        if (path.empty() || fs::path(path).is_absolute() || path.find("..") != std::string::npos)
        {
            if (error != nullptr)
                *error = output + ": an output path stays inside its folder";
            return false;
        }
        byFolder[folder].emplace_back(path, &bytes);
    }
    // The data folder is written even when nothing goes into it; no folder: its outputs are left out.
    if (!options.output.empty() && byFolder.count(options.output) == 0)
        byFolder[options.output];
    const std::string suffix = ".part-" + std::to_string(::getpid());
    for (const auto& [folder, files] : byFolder)
    {
        const fs::path target = fs::absolute(fs::path(folder)).lexically_normal();
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        // What an earlier build left when it was stopped.
        for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), ec))
        {
            const std::string name = entry.path().filename().string();
            const std::string prefix = target.filename().string() + ".part-";
            if (name.compare(0, prefix.size(), prefix) == 0)
                fs::remove_all(entry.path(), ec);
        }
        if (options.replace)
        {
            const fs::path temporary = target.string() + suffix;
            fs::remove_all(temporary, ec);
            fs::create_directories(temporary, ec);
            for (const auto& [path, bytes] : files)
                if (!WriteBytes(temporary / path, *bytes, error))
                    return false;
            if (fs::exists(target))
            {
                if (!ExchangePaths(temporary, target))
                {
                    if (error != nullptr)
                        *error = "cannot put " + temporary.string() + " in the place of " + target.string();
                    return false;
                }
                fs::remove_all(temporary, ec);
            }
            else
            {
                fs::rename(temporary, target, ec);
                if (ec)
                {
                    if (error != nullptr)
                        *error = "cannot rename " + temporary.string() + " to " + target.string() + ": " + ec.message();
                    return false;
                }
            }
        }
        else
        {
            fs::create_directories(target, ec);
            for (const auto& [path, bytes] : files)
            {
                const fs::path final = target / path;
                const fs::path temporary = final.string() + suffix;
                if (!WriteBytes(temporary, *bytes, error))
                    return false;
                fs::rename(temporary, final, ec);
                if (ec)
                {
                    if (error != nullptr)
                        *error = "cannot rename " + temporary.string() + " to " + final.string() + ": " + ec.message();
                    return false;
                }
            }
        }
    }
    return true;
}

bool BuildContent(const ContentBuildOptions& options, std::string* error)
{
    BuiltContent built;
    return BuildContentInMemory(options, built, error) && WriteBuiltContent(options, built, error);
}
} // namespace Content
