#pragma once
// The stored layouts of every class that can be stored: per native class, and per script class (a
// behaviour of that script, stored as a MonoBehaviour), its type tree as a data file holds it, the
// values of a new object and the value of a new element of each of its arrays of structs. The
// content build reads them instead of making objects, so that content can be built in any process;
// content-tool writes them from the running engine (LiveLayouts.h) when the tree is built.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Runtime/Serialization/TypeTree.h"

namespace Content
{
using Json = nlohmann::ordered_json;

struct StoredLayout
{
    std::string className; // the native class ("MonoBehaviour" for a script)
    int classID = 0;
    // A script class: its name, namespace and assembly, and the names of the script classes it
    // derives from, nearest first.
    std::string scriptName;
    std::string scriptNamespace;
    std::string scriptAssembly;
    std::vector<std::string> scriptBases;
    TypeTree tree;
    std::unique_ptr<Json> defaults;
    std::map<std::string, Json> elementDefaults;

    StoredLayout();
    ~StoredLayout();
    StoredLayout(StoredLayout&&) noexcept;
    StoredLayout& operator=(StoredLayout&&) noexcept;

    bool IsScript() const { return !scriptName.empty(); }
    // "ZorvoEngine.UI.Image", "LoginWindow".
    std::string FullScriptName() const;
    // The stored version of the class (its root node's).
    int Version() const { return tree.Nodes().empty() ? 1 : tree.Nodes()[0].m_Version; }
    const Json* ElementDefault(const std::string& arrayPath) const;
};

// A native class of the registry, producible or not (references name abstract bases).
struct NativeClass
{
    int classID = 0;
    std::string base;
};

class LayoutCatalogue
{
public:
    LayoutCatalogue();
    ~LayoutCatalogue();
    LayoutCatalogue(LayoutCatalogue&&) noexcept;
    LayoutCatalogue& operator=(LayoutCatalogue&&) noexcept;

    void Add(StoredLayout layout);
    void AddNative(const std::string& name, int classID, const std::string& base);
    // A managed class that is no behaviour script but may be named by references (engine wrappers
    // such as "Transform" name their native classes; others their bases).
    void AddScriptClass(const std::string& name, const std::vector<std::string>& bases);

    // The layout of a native class by name, or null.
    const StoredLayout* FindClass(const std::string& name) const;
    // The layout of a script class by its name or "Namespace.Name"; null when none; several
    // classes of the name: the error names them.
    const StoredLayout* FindScript(const std::string& name, std::string* error = nullptr) const;
    const NativeClass* FindNative(const std::string& name) const;
    const NativeClass* FindNative(int classID) const;
    // Whether a native class is the class base or derives from it.
    bool NativeDerives(const std::string& name, const std::string& base) const;
    // Whether a script class (a layout of this catalogue) is named base or derives from it.
    bool ScriptDerives(const StoredLayout& script, const std::string& base) const;
    bool IsScriptClassName(const std::string& name) const;

    const std::vector<std::unique_ptr<StoredLayout>>& Layouts() const { return m_Layouts; }
    const std::map<std::string, NativeClass>& Natives() const { return m_Natives; }

    Json ToJson() const;
    static LayoutCatalogue FromJson(const Json& json);
    // Raises ContentError when the file cannot be read.
    static LayoutCatalogue Load(const std::string& path);
    bool Save(const std::string& path, std::string* error) const;

private:
    std::vector<std::unique_ptr<StoredLayout>> m_Layouts;
    std::map<std::string, const StoredLayout*> m_Classes;
    std::multimap<std::string, const StoredLayout*> m_Scripts;
    std::map<std::string, NativeClass> m_Natives;
    std::map<int, std::string> m_NativeNames;
    std::map<std::string, std::vector<std::string>> m_OtherScriptClasses;
};

// The catalogue this build's content-tool wrote (loaded on first use, kept for the run). Raises
// ContentError when it is missing.
const LayoutCatalogue& BuiltLayouts();
// The path of that file.
std::string BuiltLayoutsPath();

// Tree nodes as JSON and back: [version, depth, isArray, type, name, byteSize, index, metaFlags].
Json TypeTreeToJson(const TypeTree& tree);
void TypeTreeFromJson(const Json& nodes, TypeTree& tree);
} // namespace Content
