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

// The object's type tree lists these fields below its root, whose version is this one.
inline void ExpectFields(Object& object, const std::vector<std::string>& fields, int version)
{
    int rootVersion = 0;
    EXPECT_EQ(Fields(object, rootVersion), fields) << object.GetClassID();
    EXPECT_EQ(rootVersion, version) << object.GetClassID();
}

// Reverses the byte order of the stored fields below a type-tree node, from pos; answers the end. A
// leaf named keptOrder (packed colour words, whose bytes keep their order in either byte order) is
// left as it is.
inline size_t SwapStored(TypeTreeIterator node, uint8_t* bytes, size_t pos, const char* keptOrder = nullptr)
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
            pos = SwapStored(element, bytes, pos, keptOrder);
    }
    else if (node.FirstChild().IsNull())
    {
        if (keptOrder == nullptr || std::strcmp(node.Name(), keptOrder) != 0)
            std::reverse(bytes + pos, bytes + pos + n.m_ByteSize);
        pos += size_t(n.m_ByteSize);
    }
    else
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
            pos = SwapStored(child, bytes, pos, keptOrder);
    if (n.m_MetaFlag & 0x4000)
        pos = (pos + 3) & ~size_t(3);
    return pos;
}

// An object of the class made with its defaults, for the layout tests (the engine started by the caller).
template<class T>
T* MadeWithDefaults(int classID)
{
    T* object = static_cast<T*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault));
    object->ResetToDefaults();
    return object;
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
