#include "Runtime/Serialization/TypeTree.h"

#include <cstring>

#include "Runtime/Serialization/CommonStrings.h"

TypeTree::TypeTree(MemLabelIdentifier label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    for (std::atomic<uint64_t>& slot : m_LayoutMatches)
        slot.store(0, std::memory_order_relaxed);
    Reset();
}

TypeTree::TypeTree(const TypeTree& other)
    : m_Nodes(other.m_Nodes), m_StringBuffer(other.m_StringBuffer), m_ByteOffsets(other.m_ByteOffsets)
{
    for (std::atomic<uint64_t>& slot : m_LayoutMatches)
        slot.store(0, std::memory_order_relaxed);
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    ForgetLayoutMatches();
    m_Nodes = other.m_Nodes;
    m_StringBuffer = other.m_StringBuffer;
    m_ByteOffsets = other.m_ByteOffsets;
    return *this;
}

// A slot holds node | layout << 32 | answer << 62 | 1 << 63 (0: empty), one word so that a reader on
// another thread sees a whole entry or none.
namespace
{
constexpr uint64_t kLayoutMatchValid = uint64_t(1) << 63;
constexpr uint64_t kLayoutMatchEqual = uint64_t(1) << 62;
constexpr uint32_t kLayoutIDMask = (1u << 30) - 1;
std::atomic<uint32_t> gNextLayoutID{1};

inline uint64_t LayoutMatchKey(size_t node, uint32_t layout) { return uint64_t(uint32_t(node)) | uint64_t(layout & kLayoutIDMask) << 32; }
} // namespace

uint32_t NewTypeTreeLayoutID() { return gNextLayoutID.fetch_add(1, std::memory_order_relaxed) & kLayoutIDMask; }

// Four ways per set: a key may sit in any slot of its set.
inline size_t LayoutMatchSet(size_t node, uint32_t layout)
{
    return size_t((uint32_t(node) * 0x9E3779B1u ^ layout * 0x85EBCA77u) >> 28) * 4;
}

int TypeTree::FindLayoutMatch(size_t node, uint32_t layout) const
{
    const uint64_t key = LayoutMatchKey(node, layout);
    const size_t set = LayoutMatchSet(node, layout) % kLayoutMatchSlots;
    for (size_t way = 0; way < 4; ++way)
    {
        const uint64_t entry = m_LayoutMatches[set + way].load(std::memory_order_acquire);
        if ((entry & kLayoutMatchValid) != 0 && (entry & ~(kLayoutMatchValid | kLayoutMatchEqual)) == key)
            return (entry & kLayoutMatchEqual) != 0 ? 1 : 0;
    }
    return -1;
}

void TypeTree::RememberLayoutMatch(size_t node, uint32_t layout, bool equal) const
{
    const uint64_t key = LayoutMatchKey(node, layout);
    const uint64_t entry = key | kLayoutMatchValid | (equal ? kLayoutMatchEqual : 0);
    const size_t set = LayoutMatchSet(node, layout) % kLayoutMatchSlots;
    // An empty way, else the one the key picks.
    size_t target = set + (key * 0x9E3779B97F4A7C15ull >> 62);
    for (size_t way = 0; way < 4; ++way)
        if ((m_LayoutMatches[set + way].load(std::memory_order_relaxed) & kLayoutMatchValid) == 0)
        {
            target = set + way;
            break;
        }
    m_LayoutMatches[target].store(entry, std::memory_order_release);
    m_HasLayoutMatches.store(true, std::memory_order_release);
}

void TypeTree::ForgetLayoutMatches() const
{
    if (!m_HasLayoutMatches.load(std::memory_order_acquire))
        return;
    for (std::atomic<uint64_t>& slot : m_LayoutMatches)
        slot.store(0, std::memory_order_relaxed);
    m_HasLayoutMatches.store(false, std::memory_order_release);
}

void TypeTree::Reset()
{
    ForgetLayoutMatches();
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

// withRoot: the roots' names and alignment are compared too (always for the children).
static bool SameTree(TypeTreeIterator a, TypeTreeIterator b, bool withRoot)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    const TypeTreeNode& na = a.GetNode();
    const TypeTreeNode& nb = b.GetNode();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version)
        return false;
    if (withRoot && ((na.m_MetaFlag & kAlignBytesFlag) != (nb.m_MetaFlag & kAlignBytesFlag) ||
                     !SameName(a.GetTree(), na.m_NameStrOffset, b.GetTree(), nb.m_NameStrOffset)))
        return false;
    if (!SameName(a.GetTree(), na.m_TypeStrOffset, b.GetTree(), nb.m_TypeStrOffset))
        return false;
    TypeTreeIterator ca = a.FirstChild();
    TypeTreeIterator cb = b.FirstChild();
    while (!ca.IsNull() && !cb.IsNull())
    {
        if (!SameTree(ca, cb, true))
            return false;
        ca = ca.Next();
        cb = cb.Next();
    }
    return ca.IsNull() && cb.IsNull();
}

bool TypeTreeIsEqual(TypeTreeIterator a, TypeTreeIterator b) { return SameTree(a, b, true); }

bool TypeTreeLayoutIsEqual(TypeTreeIterator a, TypeTreeIterator b) { return SameTree(a, b, false); }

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
