// Reads any bytes as a stored type tree (the first byte picks the format version and byte order),
// then walks the tree and compares it with itself.
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"

namespace
{
size_t Walk(TypeTreeIterator it, int depth)
{
    size_t count = 1;
    (void)it.Type();
    (void)it.Name();
    if (depth > 300)
        return count;
    for (TypeTreeIterator child = it.FirstChild(); !child.IsNull(); child = child.Next())
    {
        count += Walk(child, depth + 1);
        (void)child.Parent();
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly();
    if (size < 1)
        return 0;
    static const uint32_t kVersions[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    uint32_t version = kVersions[(data[0] >> 1) % 14];
    bool swap = data[0] & 1;
    TypeTree tree;
    size_t consumed = 0;
    if (ReadTypeTreeFromMetadata(tree, data + 1, size - 1, version, swap, consumed))
    {
        Walk(tree.Root(), 0);
        TypeTreeIsEqual(tree.Root(), tree.Root());
        FindTypeTreeChildByPath(tree.Root(), "m_Name.Array.data");
        TypeTreeIterator last = tree.Root().Last();
        (void)last;
    }
    return 0;
}
