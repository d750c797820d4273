#pragma once
// The allocator that the compressed web-stream reader hands its LZMA decoders. Decoders that ask for
// exactly 8 MiB (the usual dictionary) share one cached block, one decoder at a time; every other
// request is an ordinary allocation.

#include <cstddef>
#include <cstdint>

struct CompressedStreamAllocatorRecord
{
    void* (*allocate)(const CompressedStreamAllocatorRecord* record, uint64_t size);
    void (*free)(const CompressedStreamAllocatorRecord* record, void* pointer);
};

void* CompressedStreamAlloc(const CompressedStreamAllocatorRecord* record, uint64_t size);
void CompressedStreamFree(const CompressedStreamAllocatorRecord* record, void* pointer);
// Frees the cached block (an engine cleanup). A block that a decoder still holds is freed by that
// decoder's free instead, exactly once.
void ReleaseCompressedStreamBlock(void* = nullptr);

extern const CompressedStreamAllocatorRecord CompressedStreamAllocator;
// The web-stream reader's name for the same record.
#define LzmaDecoderAllocator CompressedStreamAllocator

constexpr uint64_t kCompressedStreamBlockSize = 8388608;

// For tests: the cached block (null when none) and whether a decoder holds it.
void* GetCompressedStreamCachedBlock();
bool IsCompressedStreamBlockInUse();
