#pragma once
// Builds a class's type tree from its field list: one node per field with type name, field name,
// byte size, version, meta flags and the field's offset inside the object.
#include "Runtime/Serialization/CommonStrings.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TypeTree.h"

class TypeTreeBuildTransfer : public UnversionedTransfer<false, false, true, false>
{
public:
    TypeTreeBuildTransfer(TypeTree& tree, uint32_t flags, const void* objectBegin = nullptr, size_t objectSize = 0);

    void SetScriptData(const void* begin, size_t size)
    {
        m_ScriptBegin = static_cast<const char*>(begin);
        m_ScriptSize = size;
    }

    uint32_t GetFlags() const { return m_Flags; }
    memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(memory::Allocator* allocator) { m_Allocator = allocator; }
    bool IsSerializingForFile() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }

    void BeginField(const char* name, const char* typeName, const void* data, uint32_t metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* typeName, const void* size, uint32_t metaFlags);
    void EndArray();
    void SetVersion(int version);
    void Align();
    void SetByteSize(int32_t size);

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        BeginField(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndField();
        if (metaFlags & kAlignBytesFlag)
            Align();
    }
    // Opens a node with an explicit type name (references, script classes).
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, uint32_t metaFlags = 0)
    {
        BeginField(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndField();
        if (metaFlags & kAlignBytesFlag)
            Align();
    }

    template<class T>
    void TransferBasicData(T&) { SetByteSize(int32_t(sizeof(T))); }

    template<class Container>
    void TransferSTLStyleArray(Container& data, uint32_t metaFlags = 0)
    {
        int32_t size = 0;
        BeginArray(CommonString_Array(), CommonString_Array(), &size, metaFlags);
        typename Container::value_type sample = typename Container::value_type();
        Transfer(sample, CommonString_data());
        EndArray();
    }
    template<class Map>
    void TransferSTLStyleMap(Map& data, uint32_t metaFlags = 0)
    {
        int32_t size = 0;
        BeginArray(CommonString_Array(), CommonString_Array(), &size, metaFlags);
        std::pair<typename Map::key_type, typename Map::mapped_type> sample{};
        Transfer(sample, CommonString_data());
        EndArray();
    }
    template<class String>
    void TransferEngineString(String& data)
    {
        int32_t size = 0;
        BeginArray(CommonString_Array(), CommonString_Array(), &size, 0);
        char sample = 0;
        Transfer(sample, CommonString_data());
        // A string's "Array" node is hidden from the editor; its "size" and "data" children are not.
        AddMetaFlagsToCurrentNode(kHideInEditorMask);
        EndArray();
    }
    // ORs flags into the open node only: children built before keep theirs, and since it is called
    // after them, none inherits it.
    void AddMetaFlagsToCurrentNode(uint32_t flags);
    void TransferTypelessData(uint32_t& size, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessDataBody(uint32_t, void*) {}

    // A persistent object reference: "m_FileID" int and "m_PathID" SInt64 under the caller's node.
    void TransferPPtr(int32_t& instanceID);

    TypeTree& GetTypeTree() { return m_Tree; }

private:
    static const char* CommonString_Array();
    static const char* CommonString_data();

    uint32_t m_Flags;
    TypeTree& m_Tree;
    int m_Current; // node index, -1 before the first field
    dynamic_array<int> m_Parents;
    const char* m_ObjectBegin;
    size_t m_ObjectSize;
    const char* m_ScriptBegin;
    size_t m_ScriptSize;
    int m_Index;
    memory::Allocator* m_Allocator = nullptr;
};

// The wrapper of the object's type-tree slot: the root node is "Base", typed by the class name.
template<class ObjectType, class Body>
void TransferBaseTypeTree(TypeTreeBuildTransfer& transfer, ObjectType& object, Body&& body)
{
    transfer.BeginField(GetCommonStringBlock() + 55, object.GetClassName(), &object, 0);
    body(transfer);
    transfer.EndField();
}
