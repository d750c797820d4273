#pragma once
// Runs an object's field list through the transfer kinds over memory: the write kind into bytes,
// a read kind back, and the tolerant read of stored fields with their type tree.

#include "Runtime/Serialization/StreamedBinaryTransfer.h"

// Runs what transferFields gives the write kind into bytes of the label given and answers them.
template<class F>
dynamic_array<uint8_t> WriteThrough(uint32_t flags, MemLabelIdentifier label, F&& transferFields)
{
    dynamic_array<uint8_t> bytes(label);
    MemoryCacheWriter sink(bytes);
    WriteTransfer write(flags);
    write.GetCache().Init(&sink);
    transferFields(write);
    write.GetCache().Finish();
    return bytes;
}

// Runs a field list through the write kind and answers the bytes (of the label given).
template<class T>
dynamic_array<uint8_t> WriteFields(T& object, uint32_t flags = 0, MemLabelIdentifier label = kMemDynamicArray)
{
    return WriteThrough(flags, label, [&object](WriteTransfer& write) { object.Transfer(write); });
}

// Runs a record through the write kind under a "Base" node, as a stored file's object, and answers the
// bytes (temporary label).
template<class T>
dynamic_array<uint8_t> WriteBase(T& record)
{
    return WriteThrough(0, kMemTempAlloc, [&record](WriteTransfer& write) { write.Transfer(record, "Base"); });
}

// Runs an object's stored fields (its class's own list, as VirtualTransferWrite gives it) through the
// write kind and answers the bytes.
template<class O>
dynamic_array<uint8_t> WriteObjectFields(O& object, uint32_t flags = 0)
{
    return WriteThrough(flags, kMemTempAlloc, [&object](WriteTransfer& write) { object.VirtualTransferWrite(write); });
}

// Runs a field list through a read kind over the bytes.
template<class Transfer = ReadTransfer, class T>
void ReadFields(T& object, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
{
    MemoryCacheReader source(bytes);
    Transfer read(flags);
    read.GetCache().Init(&source, 0, bytes.size());
    object.Transfer(read);
}

#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// Stored data of a field list: its type tree (root "Base") and its bytes.
struct StoredFields
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
};

// Wraps an object so that its field list runs under a "Base" node typed by the given name.
template<class T>
struct BaseNode
{
    T& object;
    const char* typeName;
};

template<class T>
StoredFields StoreFields(T& data)
{
    StoredFields stored;
    TypeTreeBuildTransfer build(stored.tree, 0);
    build.Transfer(data, "Base");
    stored.bytes = WriteBase(data);
    return stored;
}

// Reads stored fields into an object through the tolerant read, as its slot does ("Base" node
// opened with the class name).
template<class T>
void ReadFieldsTolerant(T& object, const StoredFields& stored)
{
    MemoryCacheReader source(stored.bytes);
    TolerantReadTransfer transfer;
    transfer.SetupRead(stored.tree.Root(), 0, stored.bytes.size(), 0, kMemTempAlloc);
    transfer.GetCache().Init(&source, 0, stored.bytes.size());
    TransferBaseTolerantRead(transfer, object, [&object](TolerantReadTransfer& t) { object.Transfer(t); });
}
