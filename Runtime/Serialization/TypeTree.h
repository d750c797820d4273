#pragma once
// Type trees: the flat, pre-order description of a class's serialized fields. Nodes are 24 bytes in
// the layout that data files store; names are references into the common-string block (bit 31 set)
// or into the tree's own string buffer.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/DynamicArray.h"

// Meta flags of a field.
enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    kHideInEditorMask = 0x1,
    kStrongPPtrMask = 0x40,
    kDontAnimate = 0x100,
    kIgnoreWithTransferFlagMask = 0x1000,
    kAlignBytesFlag = 0x4000,
    kAnyChildUsesAlignBytesFlag = 0x8000,
    kTransferUsingFlowMappingStyle = 0x10000,
};

// Transfer flags, given to a transfer when it is made.
enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    kReadWriteFromSerializedFile = 0x1,
    kIgnoreTaggedFieldsFlag = 0x20,
    kSwapEndianess = 0x200,
    kBuildTypeTreeForComparison = 0x2000,
    kDontReadObjectsFromDiskBeforeWriting = 0x4000, // components leave out their owner; in-memory copies
    kLoadingFromMainThreadReadMode = 0x800000,
    kIsBuiltinResourcesFile = 0x1000000,
};

#pragma pack(push, 1)
struct TypeTreeNode
{
    int16_t m_Version;
    uint8_t m_Depth;
    uint8_t m_IsArray;
    uint32_t m_TypeStrOffset;
    uint32_t m_NameStrOffset;
    int32_t m_ByteSize;
    int32_t m_Index;
    uint32_t m_MetaFlag;
};
#pragma pack(pop)
static_assert(sizeof(TypeTreeNode) == 24, "data files store nodes in exactly this layout");

class TypeTreeIterator;

class TypeTree
{
public:
    explicit TypeTree(MemLabelIdentifier label = kMemTypeTree);
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);

    // Back to one node: version 1, depth 0, byte size -1, index -1, no names.
    void Reset();

    dynamic_array<TypeTreeNode>& Nodes()
    {
        ForgetLayoutMatches();
        return m_Nodes;
    }
    const dynamic_array<TypeTreeNode>& Nodes() const { return m_Nodes; }
    dynamic_array<char>& StringBuffer()
    {
        ForgetLayoutMatches();
        return m_StringBuffer;
    }
    const dynamic_array<char>& StringBuffer() const { return m_StringBuffer; }
    dynamic_array<int32_t>& ByteOffsets() { return m_ByteOffsets; }

    // Offset of a node's field inside the native object (missing entries read as -1).
    int32_t GetByteOffset(size_t node) const { return node < m_ByteOffsets.size() ? m_ByteOffsets[node] : -1; }
    void SetByteOffset(size_t node, int32_t offset);

    // Name reference for a text: common string | bit 31, an equal string of the buffer, else appended.
    uint32_t StoreString(const char* text);
    // The text of a reference, or "" for a reference outside the table and buffer.
    const char* GetString(uint32_t reference) const;

    TypeTreeIterator Root() const;

    MemLabelIdentifier GetMemoryLabel() const { return m_Nodes.get_memory_label(); }

    // Whether a node's subtree equals the tree of a layout (an ID from NewTypeTreeLayoutID()), worked
    // out once and remembered in a small table (readers on several threads may share a tree): 1 or 0,
    // -1 when not known. Changing the tree forgets every answer.
    int FindLayoutMatch(size_t node, uint32_t layout) const;
    void RememberLayoutMatch(size_t node, uint32_t layout, bool equal) const;

private:
    void ForgetLayoutMatches() const;

    enum { kLayoutMatchSlots = 64 };
    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
    mutable std::atomic<uint64_t> m_LayoutMatches[kLayoutMatchSlots];
    mutable std::atomic<bool> m_HasLayoutMatches{false};
};

// A new layout ID for the layout-match table (one per requested type).
uint32_t NewTypeTreeLayoutID();

// A (tree, node index) pair; a null tree means no node.
class TypeTreeIterator
{
public:
    TypeTreeIterator() : m_Tree(nullptr), m_Index(0) {}
    TypeTreeIterator(const TypeTree* tree, size_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    explicit operator bool() const { return m_Tree != nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    size_t GetIndex() const { return m_Index; }
    const TypeTreeNode& GetNode() const { return m_Tree->Nodes()[m_Index]; }

    TypeTreeIterator FirstChild() const;
    TypeTreeIterator Next() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator Last() const;

    const char* Type() const { return m_Tree->GetString(GetNode().m_TypeStrOffset); }
    const char* Name() const { return m_Tree->GetString(GetNode().m_NameStrOffset); }
    int32_t ByteSize() const { return GetNode().m_ByteSize; }
    uint32_t MetaFlags() const { return GetNode().m_MetaFlag; }
    bool IsArray() const { return GetNode().m_IsArray != 0; }

    bool operator==(const TypeTreeIterator& other) const { return m_Tree == other.m_Tree && m_Index == other.m_Index; }
    bool operator!=(const TypeTreeIterator& other) const { return !(*this == other); }

private:
    const TypeTree* m_Tree;
    size_t m_Index;
};

// Recursive equality: byte size, version, names, the 0x4000 bit and the children in order.
bool TypeTreeIsEqual(TypeTreeIterator a, TypeTreeIterator b);
// The same but for the two roots' names (and their own alignment, which concerns what follows them):
// whether data stored under a is laid out as b describes.
bool TypeTreeLayoutIsEqual(TypeTreeIterator a, TypeTreeIterator b);
// Child path "a.b.c" below the iterator, or a null iterator.
TypeTreeIterator FindTypeTreeChildByPath(TypeTreeIterator it, const char* path);
