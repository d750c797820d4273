#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Threaded/GfxCommands.h"

namespace
{
// Writes commands the way the client does: ids 4-aligned, 8-aligned items rounded up, the skipped
// bytes left as they were (filled with 0xCD here so that a reader that looks at them is caught).
class CommandStreamWriter
{
public:
    void Id(GfxCommand id) { Put(&id, 4, false); }
    template <typename T>
    void Item(const T& value, bool align8 = false)
    {
        Put(&value, sizeof(T), align8);
    }
    void Pointer(const void* p) { Put(&p, 8, true); }
    void Bytes(const void* data, size_t size) { Put(data, size, false, GfxCommandStream::Align4(size)); }
    void String(const std::string& s) { Put(s.c_str(), s.size() + 1, false, GfxCommandStream::StringSlotSize(s.size())); }
    const std::vector<uint8_t>& Data() const { return m_Data; }

private:
    void Put(const void* src, size_t size, bool align8, size_t reserve = 0)
    {
        size_t start = align8 ? GfxCommandStream::Align8(m_Data.size()) : m_Data.size();
        size_t end = start + (reserve ? reserve : size);
        m_Data.resize(end, 0xCD);
        std::memcpy(m_Data.data() + start, src, size);
    }
    std::vector<uint8_t> m_Data;
};

// Reads values at fixed byte offsets, independent of the header's structs.
template <typename T>
T At(const std::vector<uint8_t>& d, size_t offset)
{
    T v;
    std::memcpy(&v, d.data() + offset, sizeof(T));
    return v;
}
} // namespace

TEST(GfxCommandStream, CommandsDecodeAtTheirByteOffsets)
{
    CommandStreamWriter w;
    int blendRecord = 0, stencilRecord = 0, indexMirror = 0, vertexMirror = 0, declaration = 0;

    // 0: Clear, 28 bytes straight behind the id.
    w.Id(kGfxCmd_Clear);
    GfxCmdClear clear{};
    clear.clearFlags = 7;
    clear.color[0] = 0.25f;
    clear.color[3] = 1.0f;
    clear.depth = 0.5f;
    clear.stencil = -3;
    w.Item(clear);

    // 32: SetBlendState; the pointer would start at 36, so it moves to 40.
    w.Id(kGfxCmd_SetBlendState);
    w.Pointer(&blendRecord);

    // 48: SetStencilState; pointer at 56 with no gap, then the reference.
    w.Id(kGfxCmd_SetStencilState);
    w.Pointer(&stencilRecord);
    w.Item(int32_t(0x55));

    // 68: UpdateIndexBuffer; the block starts at 72, then 5 data bytes padded to 8.
    w.Id(kGfxCmd_UpdateIndexBuffer);
    GfxCmdUpdateBuffer update{};
    update.buffer = &indexMirror;
    update.usageMode = 2;
    update.label = 9;
    update.size = int64_t(1) << 33;
    update.flags = 0;
    update.hasData = 1;
    w.Item(update, true);
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    w.Bytes(data, sizeof(data));

    // 112: SetTextureName with an empty name: size word 1 and one 4-byte slot.
    w.Id(kGfxCmd_SetTextureName);
    w.Item(GfxCmdSetTextureName{42, 1});
    w.String("");

    // 128: DrawBuffers; the block moves to 136, one stream record, one range.
    w.Id(kGfxCmd_DrawBuffers);
    GfxCmdDrawBuffers draw{};
    draw.indexBuffer = nullptr;
    draw.streamCount = 1;
    draw.rangeCount = 1;
    draw.declaration = reinterpret_cast<VertexDeclaration*>(&declaration);
    std::memset(draw.channels.bytes, 0x11, sizeof(draw.channels.bytes));
    w.Item(draw, true);
    VertexStreamSource stream;
    stream.buffer = reinterpret_cast<VertexBuffer*>(&vertexMirror);
    stream.stride = 24;
    w.Item(stream, true);
    DrawBuffersRange range;
    range.indexCount = 36;
    range.instanceCount = 2;
    w.Item(range);

    // 244: the end marker of a display list.
    w.Id(kGfxCmd_EndOfDisplayList);

    const std::vector<uint8_t>& d = w.Data();
    ASSERT_EQ(d.size(), 248u);

    EXPECT_EQ(At<uint32_t>(d, 0), 10004u);
    EXPECT_EQ(At<uint32_t>(d, 4), 7u);
    EXPECT_EQ(At<float>(d, 8), 0.25f);
    EXPECT_EQ(At<float>(d, 20), 1.0f);
    EXPECT_EQ(At<float>(d, 24), 0.5f);
    EXPECT_EQ(At<int32_t>(d, 28), -3);

    EXPECT_EQ(At<uint32_t>(d, 32), 10013u);
    EXPECT_EQ(At<uint32_t>(d, 36), 0xCDCDCDCDu) << "the alignment gap is not written";
    EXPECT_EQ(At<void*>(d, 40), &blendRecord);

    EXPECT_EQ(At<uint32_t>(d, 48), 10015u);
    EXPECT_EQ(At<void*>(d, 56), &stencilRecord);
    EXPECT_EQ(At<int32_t>(d, 64), 0x55);

    EXPECT_EQ(At<uint32_t>(d, 68), 10097u);
    EXPECT_EQ(At<void*>(d, 72), &indexMirror);
    EXPECT_EQ(At<int32_t>(d, 80), 2);
    EXPECT_EQ(At<int32_t>(d, 84), 9);
    EXPECT_EQ(At<int64_t>(d, 88), int64_t(1) << 33);
    EXPECT_EQ(At<int32_t>(d, 96), 0);
    EXPECT_EQ(At<uint32_t>(d, 100), 1u);
    EXPECT_EQ(std::memcmp(d.data() + 104, data, 5), 0);

    EXPECT_EQ(At<uint32_t>(d, 112), 10158u);
    EXPECT_EQ(At<int32_t>(d, 116), 42);
    EXPECT_EQ(At<uint32_t>(d, 120), 1u);
    EXPECT_EQ(d[124], 0);

    EXPECT_EQ(At<uint32_t>(d, 128), 10105u);
    EXPECT_EQ(At<void*>(d, 136), nullptr);
    EXPECT_EQ(At<int32_t>(d, 144), 1);
    EXPECT_EQ(At<int32_t>(d, 148), 1);
    EXPECT_EQ(At<void*>(d, 152), &declaration);
    EXPECT_EQ(d[160], 0x11);
    EXPECT_EQ(d[195], 0x11);
    EXPECT_EQ(At<void*>(d, 200), &vertexMirror);
    EXPECT_EQ(At<int32_t>(d, 208), 24);
    EXPECT_EQ(At<int32_t>(d, 216 + 8), 36);  // index count
    EXPECT_EQ(At<int32_t>(d, 216 + 24), 2);  // instance count

    EXPECT_EQ(At<uint32_t>(d, 244), 10110u);
}

TEST(GfxCommandStream, BatchAndReadbackBlocksPlaceTheirPointers)
{
    // 10039: the index pointer at 168 and the counts around it; 10041: the colour in the last word.
    const uint16_t indices[3] = {0, 1, 2};
    GfxCmdDynamicBatchMesh mesh{};
    mesh.firstVertex = 3;
    mesh.vertexCount = 4;
    mesh.indices = indices;
    mesh.indexCount = 3;
    mesh.flags = 0x80;
    GfxCmdDynamicBatchSpriteMesh sprite{};
    sprite.vertices = indices;
    sprite.vertexCount = 5;
    sprite.indices = indices + 1;
    sprite.indexCount = 6;
    sprite.color = ColorRGBA32(1, 2, 3, 4);
    bool result = false;
    GfxCmdReadbackImage readback{};
    readback.left = 10;
    readback.destY = 60;
    readback.result = &result;

    CommandStreamWriter w;
    w.Id(kGfxCmd_DynamicBatchMesh);
    w.Item(mesh, true);       // 8..192
    w.Id(kGfxCmd_DynamicBatchSpriteMesh); // 192
    w.Item(sprite, true);     // 200..296
    w.Id(kGfxCmd_ReadbackImage); // 296
    w.Item(readback, true);   // 304..344
    const std::vector<uint8_t>& d = w.Data();
    ASSERT_EQ(d.size(), 344u);

    EXPECT_EQ(At<uint32_t>(d, 8 + 160), 3u);
    EXPECT_EQ(At<uint32_t>(d, 8 + 164), 4u);
    EXPECT_EQ(At<const void*>(d, 8 + 168), indices);
    EXPECT_EQ(At<uint32_t>(d, 8 + 176), 3u);
    EXPECT_EQ(At<uint32_t>(d, 8 + 180), 0x80u);

    EXPECT_EQ(At<uint32_t>(d, 192), 10041u);
    EXPECT_EQ(At<const void*>(d, 200 + 64), indices);
    EXPECT_EQ(At<uint32_t>(d, 200 + 72), 5u);
    EXPECT_EQ(At<const void*>(d, 200 + 80), indices + 1);
    EXPECT_EQ(At<uint32_t>(d, 200 + 88), 6u);
    EXPECT_EQ(At<uint32_t>(d, 200 + 92), 0x04030201u);

    EXPECT_EQ(At<uint32_t>(d, 296), 10083u);
    EXPECT_EQ(At<int32_t>(d, 304 + 8), 10);
    EXPECT_EQ(At<int32_t>(d, 304 + 28), 60);
    EXPECT_EQ(At<bool*>(d, 304 + 32), &result);
}

TEST(GfxCommandStream, SizesOfStringsAndStreamedBlocks)
{
    struct Case
    {
        size_t value, expected;
    };
    // Strings: terminator included, rounded up to 4, at least 4.
    for (Case c : {Case{0, 4}, Case{3, 4}, Case{4, 8}, Case{7, 8}, Case{8, 12}})
        EXPECT_EQ(GfxCommandStream::StringSlotSize(c.value), c.expected) << c.value;
    // Streamed: size word, chunks padded to 4, a marker behind each chunk.
    for (Case c : {Case{0, 4}, Case{1, 12}, Case{4096, 4 + 4096 + 4}, Case{4097, 4 + 4100 + 8}, Case{5000, 5012}})
        EXPECT_EQ(GfxCommandStream::StreamedSize(c.value), c.expected) << c.value;
}

TEST(GfxCommandStream, ReservedIdsAreExactlyTheUnwrittenOnes)
{
    for (uint32_t id : {10002u, 10072u, 10093u, 10111u, 10116u, 10122u, 10130u, 10152u, 10153u})
        EXPECT_TRUE(IsReservedGfxCommand(id)) << id;
    for (uint32_t id : {10001u, 10003u, 10071u, 10073u, 10110u, 10117u, 10121u, 10131u, 10151u, 10154u, 10163u})
        EXPECT_FALSE(IsReservedGfxCommand(id)) << id;
}
