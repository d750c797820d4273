#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& tree, uint32_t flags, const void* objectBegin, size_t objectSize)
    : m_Flags(flags), m_Tree(tree), m_Current(-1), m_Parents(kMemTempAlloc), m_ObjectBegin(static_cast<const char*>(objectBegin)),
      m_ObjectSize(objectSize), m_ScriptBegin(nullptr), m_ScriptSize(0), m_Index(0)
{
}

const char* TypeTreeBuildTransfer::CommonString_Array() { return GetCommonStringBlock() + 49; }
const char* TypeTreeBuildTransfer::CommonString_data() { return GetCommonStringBlock() + 106; }

void TypeTreeBuildTransfer::BeginField(const char* name, const char* typeName, const void* data, uint32_t metaFlags)
{
    dynamic_array<TypeTreeNode>& nodes = m_Tree.Nodes();
    int index;
    if (m_Current < 0)
    {
        if (nodes.empty())
            m_Tree.Reset();
        index = 0;
        nodes[0].m_MetaFlag = metaFlags;
    }
    else
    {
        TypeTreeNode node = {1, uint8_t(nodes[m_Current].m_Depth + 1), 0, 0, 0, -1, -1, 0};
        // Children take their parent's meta flags but not its alignment: an aligned array's elements
        // are not each aligned.
        node.m_MetaFlag = (metaFlags | nodes[m_Current].m_MetaFlag) & ~uint32_t(kAnyChildUsesAlignBytesFlag | kAlignBytesFlag);
        nodes.push_back(node);
        index = int(nodes.size() - 1);
    }
    TypeTreeNode& node = nodes[index];
    node.m_TypeStrOffset = m_Tree.StoreString(typeName);
    node.m_NameStrOffset = m_Tree.StoreString(name);
    node.m_ByteSize = 0;
    if ((node.m_MetaFlag & kIgnoreWithTransferFlagMask) && (m_Flags & kIgnoreTaggedFieldsFlag))
        node.m_Index = -1;
    else
        node.m_Index = m_Index++;

    if (data != nullptr && m_ObjectBegin != nullptr)
    {
        int64_t d = static_cast<const char*>(data) - m_ObjectBegin;
        int64_t e = m_ScriptBegin != nullptr ? static_cast<const char*>(data) - m_ScriptBegin : -1;
        if (d >= 0 && uint64_t(d) < m_ObjectSize)
            m_Tree.SetByteOffset(size_t(index), int32_t(d));
        else if (e >= 0 && uint64_t(e) < m_ScriptSize)
            m_Tree.SetByteOffset(size_t(index), int32_t(uint32_t(e) | 0x80000000u));
    }
    if (m_Current >= 0)
        m_Parents.push_back(m_Current);
    m_Current = index;
}

void TypeTreeBuildTransfer::EndField()
{
    if (m_Current < 0)
        return;
    if (m_Parents.empty())
    {
        m_Current = -1;
        return;
    }
    dynamic_array<TypeTreeNode>& nodes = m_Tree.Nodes();
    int parent = m_Parents.back();
    m_Parents.pop_back();
    TypeTreeNode& closed = nodes[m_Current];
    TypeTreeNode& up = nodes[parent];
    if (up.m_ByteSize == -1 || closed.m_ByteSize == -1)
        up.m_ByteSize = -1;
    else
        up.m_ByteSize += closed.m_ByteSize;
    if (closed.m_MetaFlag & kAnyChildUsesAlignBytesFlag)
        up.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
    m_Current = parent;
}

void TypeTreeBuildTransfer::BeginArray(const char* name, const char* typeName, const void* size, uint32_t metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    m_Tree.Nodes()[m_Current].m_IsArray = 1;
    BeginField(GetCommonStringBlock() + 795, CommonString::gLiteral_int, size, 0);
    SetByteSize(4);
    EndField();
}

void TypeTreeBuildTransfer::EndArray()
{
    SetByteSize(-1);
    EndField();
}

void TypeTreeBuildTransfer::SetVersion(int version)
{
    if (m_Current >= 0)
        m_Tree.Nodes()[m_Current].m_Version = int16_t(version);
}

void TypeTreeBuildTransfer::AddMetaFlagsToCurrentNode(uint32_t flags)
{
    if (m_Current >= 0)
        m_Tree.Nodes()[m_Current].m_MetaFlag |= flags;
}

void TypeTreeBuildTransfer::SetByteSize(int32_t size)
{
    if (m_Current >= 0)
        m_Tree.Nodes()[m_Current].m_ByteSize = size;
}

void TypeTreeBuildTransfer::Align()
{
    if (m_Current < 0)
        return;
    TypeTreeIterator last = TypeTreeIterator(&m_Tree, size_t(m_Current)).Last();
    if (last.IsNull())
        return;
    m_Tree.Nodes()[last.GetIndex()].m_MetaFlag |= kAlignBytesFlag;
    m_Tree.Nodes()[m_Current].m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuildTransfer::TransferTypelessData(uint32_t& size, const char* name, uint32_t metaFlags)
{
    BeginArray(name, GetCommonStringBlock() + 894, &size, metaFlags);
    BeginField(CommonString_data(), CommonString::gLiteral_UInt8, nullptr, metaFlags);
    SetByteSize(1);
    EndField();
    SetByteSize(-1);
    EndField();
    Align();
}

void TypeTreeBuildTransfer::TransferPPtr(int32_t& instanceID)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    BeginField("m_FileID", CommonString::gLiteral_int, nullptr, kHideInEditorMask);
    SetByteSize(4);
    EndField();
    BeginField("m_PathID", CommonString::gLiteral_SInt64, nullptr, kHideInEditorMask);
    SetByteSize(8);
    EndField();
    (void)fileID;
    (void)pathID;
}
