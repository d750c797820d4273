#include "Runtime/ObjectModel/CloneObject.h"

#include <algorithm>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/LoadedObjectQueue.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/ScriptComponentBridge.h"
#include "Runtime/ObjectModel/TransformHierarchyAccess.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"

namespace
{
CloneTransformAccess* gCloneTransformAccess = nullptr;

constexpr uint32_t kCloneWriteFlags = kDontReadObjectsFromDiskBeforeWriting;            // 0x4000
constexpr uint32_t kCloneReadFlags = 0x10000000u | kDontReadObjectsFromDiskBeforeWriting; // 0x10004000
constexpr int kMonoBehaviourClassID = 114;

const CloneRemapPair* FindPair(const TempRemapTable& table, int32_t source)
{
    const CloneRemapPair* it = std::lower_bound(table.begin(), table.end(), source,
                                                [](const CloneRemapPair& pair, int32_t id) { return pair.source < id; });
    return it != table.end() && it->source == source ? it : nullptr;
}

void AppendPair(TempRemapTable& table, Object& source, Object& clone)
{
    table.push_back(CloneRemapPair{source.GetInstanceID(), clone.GetInstanceID()});
}

// Pairs go in depth-first: the game object, its components, then its children's subtrees in order.
Zorvo::Component* CloneGameObjectHierarchy(Zorvo::GameObject& source, Zorvo::Component* transform, TempRemapTable& table)
{
    Zorvo::GameObject* clone = static_cast<Zorvo::GameObject*>(
        ProduceObject(ClassID_GameObject, 0, kMemBaseObject, kCreateObjectDefaultNoLock));
    if (clone == nullptr)
        return nullptr;
    AppendPair(table, source, *clone);
    source.CopyForClone(*clone);

    std::vector<Zorvo::ComponentPair>& components = clone->GetComponentContainerInternal();
    components.reserve(size_t(source.GetComponentCount()));
    for (int i = 0; i < source.GetComponentCount(); ++i)
    {
        Zorvo::Component* component = source.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        Zorvo::Component* copy = static_cast<Zorvo::Component*>(ProduceClone(*component));
        if (copy == nullptr)
            continue;
        components.push_back(Zorvo::ComponentPair{source.GetComponentClassIDAtIndex(i), copy});
        copy->SetGameObjectInternal(clone);
        AppendPair(table, *component, *copy);
    }

    if (transform == nullptr)
        return nullptr;
    Zorvo::Component* cloneTransform = clone->GetTransform();
    if (cloneTransform == nullptr || gCloneTransformAccess == nullptr)
        return cloneTransform;
    gCloneTransformAccess->CopyTransformData(*transform, *cloneTransform);
    int childCount = GetTransformChildCount(transform);
    for (int j = 0; j < childCount; ++j)
    {
        Zorvo::Component* child = GetTransformChild(transform, j);
        if (child == nullptr || child->GetGameObjectPtr() == nullptr)
            continue;
        Zorvo::Component* childClone = CloneGameObjectHierarchy(child->GetGameObject(), child, table);
        if (childClone != nullptr)
            gCloneTransformAccess->SetClonedChild(*cloneTransform, *childClone);
    }
    return cloneTransform;
}

Object* FindClone(const TempRemapTable& table, const Object& source)
{
    const CloneRemapPair* pair = FindPair(table, source.GetInstanceID());
    return pair != nullptr ? PPtr<Object>::Deref(pair->clone) : nullptr;
}

void NameClone(Object& clone)
{
    std::string name = clone.GetName();
    name += "(Clone)";
    clone.SetName(name.c_str());
}

Zorvo::Component* RootTransformOf(Object& clone)
{
    Zorvo::GameObject* go = GetGameObjectOf(&clone);
    return go != nullptr ? go->GetTransform() : nullptr;
}
}

void SetCloneTransformAccess(CloneTransformAccess* access)
{
    gCloneTransformAccess = access;
}

CloneTransformAccess* GetCloneTransformAccess()
{
    return gCloneTransformAccess;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, uint32_t)
{
    const CloneRemapPair* pair = FindPair(m_Table, instanceID);
    return pair != nullptr ? pair->clone : instanceID;
}

// ---- Block writer -------------------------------------------------------------------------------

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelIdentifier label)
    : m_Label(label)
    , m_Length(0)
    , m_LockCount(0)
    , m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        ZORVO_FREE(m_Label, block);
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        ZORVO_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    if (count > m_Blocks.capacity())
        m_Blocks.reserve(std::max(count, m_Blocks.capacity() * 2));
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(m_Label, kBlockSize, 16)));
}

bool BlockMemoryCacheWriter::FinishWriting(size_t length)
{
    m_Length = length;
    ResizeBlocks(length / kBlockSize + 1);
    return true;
}

void BlockMemoryCacheWriter::LockBlock(size_t block, uint8_t*& begin, uint8_t*& end)
{
    ResizeBlocks(std::max(m_Blocks.size(), block + 1));
    begin = m_Blocks[block];
    end = begin + kBlockSize;
    ++m_LockCount;
}

void BlockMemoryCacheWriter::UnlockBlock(size_t)
{
    --m_LockCount;
}

// ---- Cloning ------------------------------------------------------------------------------------

Object* ProduceClone(Object& source)
{
    Object* clone = ProduceObject(source.GetClassID(), 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    if (clone != nullptr && source.IsDerivedFrom(kMonoBehaviourClassID))
    {
        if (ScriptComponentBridge* bridge = GetScriptComponentBridge())
        {
            Zorvo::Component& behaviour = static_cast<Zorvo::Component&>(source);
            bridge->SetScript(static_cast<Zorvo::Component&>(*clone), nullptr, bridge->GetScriptClass(behaviour));
        }
    }
    return clone;
}

Object* CloneObjectImpl(Object& source, TempRemapTable& table)
{
    Zorvo::GameObject* island = GetGameObjectOf(&source);
    {
        ObjectRegistryLock lock;
        if (island != nullptr)
            CloneGameObjectHierarchy(*island, island->GetTransform(), table);
        else if (Object* clone = ProduceClone(source))
            AppendPair(table, source, *clone);
    }
    std::sort(table.begin(), table.end(), [](const CloneRemapPair& a, const CloneRemapPair& b) { return a.source < b.source; });

    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(kCloneWriteFlags, true);
    remap.SetGenerateIDFunctor(&functor);

    for (const CloneRemapPair& pair : table)
    {
        Object* original = PPtr<Object>::Deref(pair.source);
        Object* clone = PPtr<Object>::Deref(pair.clone);
        if (original == nullptr || clone == nullptr)
            continue;
        int classID = original->GetClassID();
        if (classID == ClassID_GameObject || classID == ClassID_Transform)
            continue;

        WriteTransfer write(kCloneWriteFlags);
        write.GetCache().Init(&writer);
        original->VirtualTransferWrite(write);
        write.GetCache().Finish();

        ReadTransfer read(kCloneReadFlags, MemLabelIdentifier(clone->GetMemoryLabel()));
        MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetLength(), BlockMemoryCacheWriter::kBlockSize);
        read.GetCache().Init(&reader, 0, writer.GetLength());
        clone->VirtualTransferRead(read);
        read.GetCache().End();

        clone->VirtualTransferRemapPPtrs(remap);
    }
    return FindClone(table, source);
}

void AwakeClonedObjects(TempRemapTable& table)
{
    LoadedObjectQueue queue;
    queue.Reserve(table.size());
    for (const CloneRemapPair& pair : table)
    {
        Object* clone = PPtr<Object>::Deref(pair.clone);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    queue.PostLoadSorted(kPostLoadCreated, false);
}

Object* CloneObject(Object& source)
{
    TempRemapTable table(kMemTempAlloc);
    table.reserve(64);
    Object* clone = CloneObjectImpl(source, table);
    if (clone != nullptr)
        NameClone(*clone);
    AwakeClonedObjects(table);
    return clone;
}

Object* CloneObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table(kMemTempAlloc);
    table.reserve(64);
    Object* clone = CloneObjectImpl(source, table);
    if (clone != nullptr)
    {
        NameClone(*clone);
        Zorvo::Component* root = RootTransformOf(*clone);
        if (root != nullptr && gCloneTransformAccess != nullptr)
            gCloneTransformAccess->PlaceClonedRoot(*root, position, rotation);
    }
    AwakeClonedObjects(table);
    return clone;
}
