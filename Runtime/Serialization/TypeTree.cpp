#include "Runtime/Serialization/TypeTree.h"

#include <cstring>

#include "Runtime/Serialization/CommonStrings.h"

TypeTree::TypeTree(MemLabelIdentifier label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    Reset();
}

TypeTree::TypeTree(const TypeTree& other)
    : m_Nodes(other.m_Nodes), m_StringBuffer(other.m_StringBuffer), m_ByteOffsets(other.m_ByteOffsets)
{
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    m_Nodes = other.m_Nodes;
    m_StringBuffer = other.m_StringBuffer;
    m_ByteOffsets = other.m_ByteOffsets;
    return *this;
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    TypeTreeNode root = {1, 0, 0, 0, 0, -1, -1, 0};
    m_Nodes.push_back(root);
}

void TypeTree::SetByteOffset(size_t node, int32_t offset)
{
    if (m_ByteOffsets.size() <= node)
        m_ByteOffsets.resize(node + 1, -1);
    m_ByteOffsets[node] = offset;
}

uint32_t TypeTree::StoreString(const char* text)
{
    if (const char* common = GetCommonStringTable().Find(text))
        return uint32_t(common - GetCommonStringBlock()) | kCommonStringBit;
    size_t length = std::strlen(text);
    const char* buffer = m_StringBuffer.data();
    size_t size = m_StringBuffer.size();
    for (size_t offset = 0; offset < size;)
    {
        const char* s = buffer + offset;
        size_t n = strnlen(s, size - offset);
        if (n == length && std::memcmp(s, text, length) == 0)
            return uint32_t(offset);
        offset += n + 1;
    }
    uint32_t offset = uint32_t(size);
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    return offset;
}

const char* TypeTree::GetString(uint32_t reference) const
{
    if (reference & kCommonStringBit)
    {
        const char* text = CommonStringAt(reference & ~kCommonStringBit);
        return text != nullptr ? text : "";
    }
    // Only terminated strings of the buffer are handed out.
    if (reference < m_StringBuffer.size() && std::memchr(m_StringBuffer.data() + reference, 0, m_StringBuffer.size() - reference))
        return m_StringBuffer.data() + reference;
    return "";
}

TypeTreeIterator TypeTree::Root() const { return TypeTreeIterator(this, 0); }

TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    size_t next = m_Index + 1;
    if (next < nodes.size() && nodes[next].m_Depth == nodes[m_Index].m_Depth + 1)
        return TypeTreeIterator(m_Tree, next);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    uint8_t depth = nodes[m_Index].m_Depth;
    for (size_t i = m_Index + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Depth <= depth)
            return nodes[i].m_Depth == depth ? TypeTreeIterator(m_Tree, i) : TypeTreeIterator();
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    if (m_Tree == nullptr)
        return TypeTreeIterator();
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->Nodes();
    uint8_t depth = nodes[m_Index].m_Depth;
    if (depth == 0)
        return TypeTreeIterator();
    for (size_t i = m_Index; i-- > 0;)
    {
        if (nodes[i].m_Depth == depth - 1)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    TypeTreeIterator child = FirstChild();
    if (child.IsNull())
        return child;
    for (TypeTreeIterator next = child.Next(); !next.IsNull(); next = next.Next())
        child = next;
    return child;
}

static bool SameName(const TypeTree* ta, uint32_t a, const TypeTree* tb, uint32_t b)
{
    if ((a & kCommonStringBit) && (b & kCommonStringBit))
        return a == b;
    return std::strcmp(ta->GetString(a), tb->GetString(b)) == 0;
}

bool TypeTreeIsEqual(TypeTreeIterator a, TypeTreeIterator b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    const TypeTreeNode& na = a.GetNode();
    const TypeTreeNode& nb = b.GetNode();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version ||
        (na.m_MetaFlag & kAlignBytesFlag) != (nb.m_MetaFlag & kAlignBytesFlag))
        return false;
    if (!SameName(a.GetTree(), na.m_NameStrOffset, b.GetTree(), nb.m_NameStrOffset) ||
        !SameName(a.GetTree(), na.m_TypeStrOffset, b.GetTree(), nb.m_TypeStrOffset))
        return false;
    TypeTreeIterator ca = a.FirstChild();
    TypeTreeIterator cb = b.FirstChild();
    while (!ca.IsNull() && !cb.IsNull())
    {
        if (!TypeTreeIsEqual(ca, cb))
            return false;
        ca = ca.Next();
        cb = cb.Next();
    }
    return ca.IsNull() && cb.IsNull();
}

TypeTreeIterator FindTypeTreeChildByPath(TypeTreeIterator it, const char* path)
{
    if (it.IsNull() || path == nullptr)
        return TypeTreeIterator();
    const char* dot = std::strchr(path, '.');
    size_t length = dot != nullptr ? size_t(dot - path) : std::strlen(path);
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.Next())
    {
        const char* name = child.Name();
        if (std::strlen(name) == length && std::memcmp(name, path, length) == 0)
            return dot != nullptr ? FindTypeTreeChildByPath(child, dot + 1) : child;
    }
    return TypeTreeIterator();
}
