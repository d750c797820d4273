#pragma once
// An object's stored fields as its type tree lists them, and its fields written by the engine and read
// back in either byte order (the bytes swapped by walking the type tree).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace TestLayouts
{
// "name type flags" of each field below the root (the align flag left out), and the root's version.
inline std::vector<std::string> Fields(Object& object, int& version)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    object.VirtualTransferTypeTree(build);
    version = tree.Root().GetNode().m_Version;
    std::vector<std::string> out;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.Next())
    {
        char text[256];
        std::snprintf(text, sizeof(text), "%s %s %#x", i.Name(), i.Type(), i.MetaFlags() & ~0x4000u);
        out.push_back(text);
    }
    return out;
}

// Reverses the byte order of the stored fields below a type-tree node, from pos; answers the end.
inline size_t SwapStored(TypeTreeIterator node, uint8_t* bytes, size_t pos)
{
    const TypeTreeNode& n = node.GetNode();
    if (n.m_IsArray)
    {
        int32_t count = 0;
        std::memcpy(&count, bytes + pos, 4);
        std::reverse(bytes + pos, bytes + pos + 4);
        pos += 4;
        const TypeTreeIterator element = node.FirstChild().Next();
        for (int32_t i = 0; i < count; ++i)
            pos = SwapStored(element, bytes, pos);
    }
    else if (node.FirstChild().IsNull())
    {
        std::reverse(bytes + pos, bytes + pos + n.m_ByteSize);
        pos += size_t(n.m_ByteSize);
    }
    else
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
            pos = SwapStored(child, bytes, pos);
    if (n.m_MetaFlag & 0x4000)
        pos = (pos + 3) & ~size_t(3);
    return pos;
}

// The object's fields written by the engine, in the other byte order when swap, and read into target.
template<class T>
void RoundTrip(bool swap, T& source, T& target)
{
    dynamic_array<uint8_t> bytes = WriteFields(source);
    if (!swap)
    {
        ReadFields<ReadTransfer>(target, bytes);
        return;
    }
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    source.VirtualTransferTypeTree(build);
    ASSERT_EQ(SwapStored(tree.Root(), bytes.data(), 0), bytes.size());
    ReadFields<SwappedReadTransfer>(target, bytes, kSwapEndianess);
}
} // namespace TestLayouts
