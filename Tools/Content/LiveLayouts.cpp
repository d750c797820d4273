#include "Tools/Content/LiveLayouts.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Runtime.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace Content
{
std::vector<uint8_t> WriteObject(Object& object, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    WriteTransfer write(flags);
    write.GetCache().Init(&sink);
    object.VirtualTransferWrite(write);
    write.GetCache().Finish();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void ReadObject(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags)
{
    MemoryCacheReader source(bytes.data(), bytes.size());
    ReadTransfer read(flags);
    read.GetCache().Init(&source, 0, bytes.size());
    object.VirtualTransferRead(read);
    read.GetCache().End();
}

void TypeTreeOf(Object& object, TypeTree& tree, uint32_t flags)
{
    tree.Reset();
    TypeTreeBuildTransfer build(tree, flags);
    object.VirtualTransferTypeTree(build);
}

Object* ProduceLike(Object& object)
{
    Object* fresh = ProduceObject(object.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    if (fresh == nullptr)
        return nullptr;
    if (object.GetClassID() == ClassID_MonoBehaviour)
    {
        MonoBehaviour& original = static_cast<MonoBehaviour&>(object);
        MonoBehaviour& copy = static_cast<MonoBehaviour&>(*fresh);
        if (original.GetScriptInstanceID() != 0)
            copy.SetScript(original.GetScriptInstanceID());
        else if (original.GetScriptClass() != nullptr)
            copy.RebuildScriptInstance(original.GetScriptClass(), nullptr);
    }
    return fresh;
}

Object* ProduceForLayout(const StoredLayout& layout)
{
    if (!layout.IsScript())
        return ProduceObject(layout.classID, 0, kMemBaseObject, kCreateObjectDefault);
    for (System::ClassInfo* klass : System::RuntimeAllClasses())
    {
        if (klass == nullptr || layout.scriptName != klass->name || layout.scriptNamespace != (klass->namespaze != nullptr ? klass->namespaze : "") ||
            klass->image == nullptr || layout.scriptAssembly != klass->image->name)
            continue;
        Object* object = ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault);
        static_cast<MonoBehaviour*>(object)->RebuildScriptInstance(klass, nullptr);
        return object;
    }
    return nullptr;
}

namespace LiveLayoutParts
{
// An array whose elements are structs: its element path and the nodes from the root's child down to
// its element.
struct ArraySite
{
    std::string path;
    std::vector<size_t> chain;
};

void FindArraySites(TypeTreeIterator node, const std::string& path, std::vector<size_t>& chain, std::vector<ArraySite>& sites)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
    {
        if (IsLeafNode(child) || IsReferenceNode(child) || std::strcmp(child.Type(), "string") == 0)
            continue;
        const std::string childPath = path.empty() ? std::string(child.Name()) : path + "." + child.Name();
        chain.push_back(child.GetIndex());
        TypeTreeIterator array = ArrayChild(child);
        if (array.IsNull())
            FindArraySites(child, childPath, chain, sites);
        else
        {
            TypeTreeIterator element = array.FirstChild().Next();
            if (!element.IsNull() && !IsLeafNode(element) && !IsReferenceNode(element))
            {
                if (array != child)
                    chain.push_back(array.GetIndex());
                chain.push_back(element.GetIndex());
                sites.push_back(ArraySite{childPath + "[]", chain});
                FindArraySites(element, childPath + "[]", chain, sites);
                chain.pop_back();
                if (array != child)
                    chain.pop_back();
            }
        }
        chain.pop_back();
    }
}

// A stored tree holding only the way to one element, which has no fields of its own: read, it leaves
// one new element at each array on the way.
void WayToElement(const TypeTree& full, const ArraySite& site, TypeTree& way, std::vector<uint8_t>& bytes)
{
    way.Reset();
    dynamic_array<TypeTreeNode>& nodes = way.Nodes();
    nodes.clear();
    auto push = [&](const TypeTreeNode& from, uint8_t depth, int32_t byteSize) {
        TypeTreeNode node{};
        node.m_Version = from.m_Version;
        node.m_Depth = depth;
        node.m_IsArray = from.m_IsArray;
        node.m_TypeStrOffset = way.StoreString(full.GetString(from.m_TypeStrOffset));
        node.m_NameStrOffset = way.StoreString(full.GetString(from.m_NameStrOffset));
        node.m_ByteSize = byteSize;
        node.m_Index = int32_t(way.Nodes().size());
        node.m_MetaFlag = 0;
        way.Nodes().push_back(node);
    };
    push(full.Nodes()[0], 0, -1);
    uint8_t depth = 1;
    for (size_t index : site.chain)
    {
        const TypeTreeNode& from = full.Nodes()[index];
        push(from, depth, -1);
        if (from.m_IsArray)
        {
            TypeTreeNode size{};
            size.m_Version = 1;
            size.m_TypeStrOffset = way.StoreString("int");
            size.m_NameStrOffset = way.StoreString("size");
            push(size, uint8_t(depth + 1), 4);
            const int32_t one = 1;
            const uint8_t* raw = reinterpret_cast<const uint8_t*>(&one);
            bytes.insert(bytes.end(), raw, raw + 4);
        }
        ++depth;
    }
    // The reader wants a byte per element left after each count (its elements here take none).
    bytes.insert(bytes.end(), 4 * site.chain.size(), 0);
}

void ReadTolerant(Object& object, const TypeTree& tree, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes.data(), bytes.size());
    TolerantReadTransfer transfer;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    transfer.GetCache().Init(&source, 0, bytes.size());
    object.VirtualTransferTolerantRead(transfer);
    transfer.GetCache().End();
}
} // namespace LiveLayoutParts
using namespace LiveLayoutParts;

StoredLayout LayoutOfObject(Object& object, const std::function<Object*()>& makeFresh, bool keepReferences)
{
    StoredLayout layout;
    layout.className = object.GetClassName();
    layout.classID = object.GetClassID();
    TypeTreeOf(object, layout.tree);
    *layout.defaults = DecodeStored(layout.tree, WriteObject(object), keepReferences);
    std::vector<ArraySite> sites;
    std::vector<size_t> chain;
    FindArraySites(layout.tree.Root(), "", chain, sites);
    for (const ArraySite& site : sites)
    {
        Object* scratch = makeFresh ? makeFresh() : nullptr;
        if (scratch == nullptr)
            break;
        TypeTree way;
        std::vector<uint8_t> bytes;
        WayToElement(layout.tree, site, way, bytes);
        ReadTolerant(*scratch, way, bytes);
        TypeTree scratchTree;
        TypeTreeOf(*scratch, scratchTree);
        const Json values = DecodeStored(scratchTree, WriteObject(*scratch), keepReferences);
        DeleteObject(scratch);
        if (const Json* element = ValueAtArrayPath(values, site.path))
            layout.elementDefaults[site.path] = *element;
    }
    return layout;
}

void FillObject(Object& object, const Json& description, const ReferenceResolver& resolver)
{
    StoredLayout layout = LayoutOfObject(object, [&object] { return ProduceLike(object); });
    EncodeContext context;
    context.resolver = resolver;
    context.elementDefault = [&layout](const std::string& path) { return layout.ElementDefault(path); };
    // References the resolver cannot answer at once are not for a live object.
    const EncodedObject encoded = EncodeStored(layout.tree, description, layout.defaults.get(), context);
    if (!encoded.references.empty())
        throw FieldError("", "a live object's references must be known when it is filled");
    ReadObject(object, encoded.bytes);
}

namespace LiveLayoutParts
{
std::vector<std::string> BaseNames(const System::ClassInfo* klass)
{
    std::vector<std::string> names;
    for (const System::ClassInfo* base = klass->parent; base != nullptr; base = base->parent)
        names.push_back(base->name);
    return names;
}
} // namespace LiveLayoutParts
using namespace LiveLayoutParts;

LayoutCatalogue BuildLiveLayouts(std::vector<std::string>* problems)
{
    LayoutCatalogue catalogue;
    for (int classID = 0; classID < kClassCount; ++classID)
    {
        const ClassInfo* info = FindClassInfo(classID);
        if (info == nullptr || info->name == nullptr)
            continue;
        catalogue.AddNative(info->name, classID, info->base != nullptr ? info->base->name : "");
        if (info->factory == nullptr || info->isAbstract || classID == ClassID_MonoBehaviour)
            continue;
        Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
        {
            if (problems != nullptr)
                problems->push_back(std::string(info->name) + ": cannot be produced");
            continue;
        }
        catalogue.Add(LayoutOfObject(*object, [classID] { return ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault); }, false));
        DeleteObject(object);
    }

    const KnownScriptingClasses& known = GetKnownScriptingClasses();
    for (System::ClassInfo* klass : System::RuntimeAllClasses())
    {
        if (klass == nullptr || klass->IsGeneric() || klass->IsInterface() || klass->IsValueType())
            continue;
        const bool behaviour = known.monoBehaviour != nullptr && klass->IsSubclassOf(known.monoBehaviour, false);
        const bool scriptable = known.scriptableObject != nullptr && klass->IsSubclassOf(known.scriptableObject, false);
        if (!behaviour && !scriptable)
        {
            // Engine-side wrappers and other engine object classes: named by references.
            const std::vector<std::string> bases = BaseNames(klass);
            for (const std::string& base : bases)
                if (base == "Object" && std::strcmp(klass->namespaze, "System") != 0)
                {
                    catalogue.AddScriptClass(klass->name, bases);
                    break;
                }
            continue;
        }
        if (klass->IsAbstract() || klass == known.monoBehaviour || klass == known.scriptableObject)
        {
            catalogue.AddScriptClass(klass->name, BaseNames(klass));
            continue;
        }
        Object* object = ProduceObject(ClassID_MonoBehaviour, 0, kMemBaseObject, kCreateObjectDefault);
        MonoBehaviour& behaviourObject = static_cast<MonoBehaviour&>(*object);
        behaviourObject.RebuildScriptInstance(klass, nullptr);
        if (behaviourObject.GetInstance() == nullptr)
        {
            if (problems != nullptr)
                problems->push_back(klass->FullName() + ": no script instance");
            DeleteObject(object);
            continue;
        }
        StoredLayout layout = LayoutOfObject(*object, [&behaviourObject] { return ProduceLike(behaviourObject); }, false);
        layout.scriptName = klass->name;
        layout.scriptNamespace = klass->namespaze != nullptr ? klass->namespaze : "";
        layout.scriptAssembly = klass->image != nullptr ? klass->image->name : "";
        layout.scriptBases = BaseNames(klass);
        catalogue.Add(std::move(layout));
        DeleteObject(object);
    }
    return catalogue;
}
} // namespace Content
