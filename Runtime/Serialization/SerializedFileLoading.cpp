#include "Runtime/Serialization/SerializedFileLoading.h"

#include <mutex>
#include <string>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/CacheWriter.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"

static int ObjectClassID(Object& object)
{
    int cached = object.GetCachedClassID();
    return cached != 0 ? cached : object.GetClassID();
}

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options)
{
    tree.Reset();
    const ClassInfo* info = FindClassInfo(ObjectClassID(object));
    size_t size = info != nullptr && info->size > 0 ? size_t(info->size) : 0;
    TypeTreeBuildTransfer transfer(tree, options, &object, size);
    object.VirtualTransferTypeTree(transfer);
}

const TypeTree* SerializedDataFile::ReadObject(int64_t localIdentifier, ObjectReadMode readMode, bool persistent, Object& object, bool& didTolerantRead,
                                               bool* sizeMismatch)
{
    didTolerantRead = false;
    if (sizeMismatch != nullptr)
        *sizeMismatch = false;
    const ObjectTableEntry* entry = FindEntry(localIdentifier);
    if (entry == nullptr)
        return nullptr;
    TypeTableEntry& type = m_Types[entry->typeKey];
    int classID = ObjectClassID(object);
    if (m_HasTypeTrees && classID == entry->typeKey && type.differs == -1)
    {
        TypeTree current;
        GenerateTypeTree(object, current, m_Options | kBuildTypeTreeForComparison);
        type.differs = type.tree != nullptr && TypeTreeIsEqual(type.tree->Root(), current.Root()) ? 0 : 1;
    }
    uint32_t flags = m_Options | (m_Swap ? (kSwapEndianess | kReadWriteFromSerializedFile) : kReadWriteFromSerializedFile);
    if (readMode == kObjectReadFromMainThread)
        flags |= kLoadingFromMainThreadReadMode;
    object.SetIsPersistent(persistent);
    size_t start = size_t(m_BaseOffset) + entry->byteStart;
    size_t size = entry->byteSize;
    MemLabelIdentifier label = object.GetMemoryLabel();

    if (type.tree != nullptr && type.differs != 0)
    {
        TolerantReadTransfer transfer;
        transfer.SetupRead(type.tree->Root(), start, size, flags, label);
        transfer.GetCache().Init(m_Reader, start, size);
        object.ResetToDefaults();
        object.VirtualTransferTolerantRead(transfer);
        size_t consumed = transfer.GetCache().End() - start;
        if (sizeMismatch != nullptr && transfer.GetCache().IsOutOfBounds())
            *sizeMismatch = true;
        if (consumed > size)
        {
            ReportSerializationSizeMismatch(classID, int(size), int(consumed), object);
            if (sizeMismatch != nullptr)
                *sizeMismatch = true;
        }
        didTolerantRead = true;
    }
    else
    {
        size_t consumed;
        bool outOfBounds = false;
        if (m_Swap)
        {
            // Big-endian objects cannot take data from resource images.
            SwappedReadTransfer transfer(flags, label);
            transfer.GetCache().Init(m_Reader, start, size);
            object.VirtualTransferReadSwapped(transfer);
            consumed = transfer.GetCache().End() - start;
            outOfBounds = transfer.GetCache().IsOutOfBounds();
        }
        else
        {
            ReadTransfer transfer(flags, label);
            transfer.GetCache().Init(m_Reader, start, size);
            transfer.GetCache().SetResourceImages(m_ResourceImages);
            object.VirtualTransferRead(transfer);
            consumed = transfer.GetCache().End() - start;
            outOfBounds = transfer.GetCache().IsOutOfBounds();
        }
        if (sizeMismatch != nullptr && outOfBounds)
            *sizeMismatch = true;
        if (consumed != size)
        {
            ReportSerializationSizeMismatch(classID, int(size), int(consumed), object);
            if (sizeMismatch != nullptr)
                *sizeMismatch = true;
        }
    }
    if (m_Options & kSerializedFileIsBuiltinResources)
        object.SetHideFlags(0x3F);
    return type.tree;
}

void ReportSerializationSizeMismatch(int classID, int expectedBytes, int bytesRead, Object& object)
{
    std::string message;
    if (classID == ClassID_MonoBehaviour)
    {
        // Scripts are not loaded by this module; the behaviour's script cannot be named here.
        message = FormatString("A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but expected %d "
                               "bytes)\nDid you #ifdef ZORVO_EDITOR a section of your serialized properties in any of your scripts?",
                               "script unknown or not yet loaded", bytesRead, expectedBytes);
    }
    else
    {
        const char* name = ClassIDToName(classID);
        message = FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)", name != nullptr ? name : "",
                               bytesRead, expectedBytes);
    }
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeError, object.GetInstanceID());
}

void WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t options)
{
    bytes.clear();
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer(options, -2);
    transfer.GetCache().Init(&sink);
    object.VirtualTransferWrite(transfer);
    size_t position = transfer.GetCache().GetPosition();
    if (!transfer.GetCache().Finish() || position != bytes.size())
        LogMessage("Error while writing serialized data.", 0, __FILE__, __LINE__, kModeError, 0);
}

void ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t options)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer(options, object.GetMemoryLabel());
    transfer.GetCache().Init(&source, 0, bytes.size());
    object.VirtualTransferRead(transfer);
    if (transfer.GetCache().End() > bytes.size())
        LogMessage("Error while reading serialized data.", 0, __FILE__, __LINE__, kModeError, 0);
}

void CopySerializedObject(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        LogMessage("Source and Destination Types do not match", 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    if (source.HasPerInstanceTypeTree())
    {
        TypeTree a(kMemTempAlloc);
        TypeTree b(kMemTempAlloc);
        GenerateTypeTree(source, a, kDontReadObjectsFromDiskBeforeWriting);
        GenerateTypeTree(destination, b, kDontReadObjectsFromDiskBeforeWriting);
        if (!TypeTreeIsEqual(a.Root(), b.Root()))
        {
            LogMessage("Source and Destination Types do not match", 0, __FILE__, __LINE__, kModeError, 0);
            return;
        }
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, kDontReadObjectsFromDiskBeforeWriting);
    ReadObjectFromBytes(destination, bytes, kDontReadObjectsFromDiskBeforeWriting);
    destination.PostLoad(kPostLoadCreated);
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return instanceID;
    Object* object = DerefInstanceID(instanceID);
    if (object != nullptr && m_IDs->insert(instanceID).second)
    {
        PPtrRemapTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(this);
        object->VirtualTransferRemapPPtrs(transfer);
    }
    return instanceID;
}

void CollectReferencedObjects(Object& object, std::set<int>& instanceIDs)
{
    IDCollectorFunctor collector(&instanceIDs);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
}
