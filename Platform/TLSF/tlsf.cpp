#include "Platform/TLSF/tlsf.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Utilities/Log.h"

namespace
{
// Configuration: 8-byte granularity, 32 second-level lists, blocks up to 4 GB.
constexpr int kAlignSizeLog2 = 3;
constexpr size_t kAlignSize = size_t(1) << kAlignSizeLog2;
constexpr int kSlIndexCountLog2 = 5;
constexpr int kSlIndexCount = 1 << kSlIndexCountLog2;
constexpr int kFlIndexMax = 32;
constexpr int kFlIndexShift = kSlIndexCountLog2 + kAlignSizeLog2;
constexpr int kFlIndexCount = kFlIndexMax - kFlIndexShift + 1; // 25
constexpr size_t kSmallBlockSize = size_t(1) << kFlIndexShift;

// A block header. prev_phys is stored in the last word of the previous block and is only valid
// while that block is free; the free-list links exist only in free blocks.
struct BlockHeader
{
    BlockHeader* prevPhys;
    size_t size; // payload size; bit 0: this block is free, bit 1: the previous block is free
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

constexpr size_t kBlockFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kBlockHeaderOverhead = sizeof(size_t);
constexpr size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
constexpr size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
constexpr size_t kBlockSizeMax = size_t(1) << kFlIndexMax;
constexpr size_t kPoolOverhead = 2 * kBlockHeaderOverhead;

struct Control
{
    BlockHeader blockNull; // empty list marker
    uint32_t flBitmap;
    uint32_t slBitmap[kFlIndexCount];
    BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
};

int Ffs(uint32_t word) { return word ? __builtin_ctz(word) : -1; }
int Fls(size_t word) { return word ? 63 - __builtin_clzll(word) : -1; }

size_t BlockSize(const BlockHeader* block) { return block->size & ~(kBlockFreeBit | kPrevFreeBit); }
void BlockSetSize(BlockHeader* block, size_t size) { block->size = size | (block->size & (kBlockFreeBit | kPrevFreeBit)); }
bool BlockIsLast(const BlockHeader* block) { return BlockSize(block) == 0; }
bool BlockIsFree(const BlockHeader* block) { return (block->size & kBlockFreeBit) != 0; }
void BlockSetFree(BlockHeader* block) { block->size |= kBlockFreeBit; }
void BlockSetUsed(BlockHeader* block) { block->size &= ~kBlockFreeBit; }
bool BlockIsPrevFree(const BlockHeader* block) { return (block->size & kPrevFreeBit) != 0; }
void BlockSetPrevFree(BlockHeader* block) { block->size |= kPrevFreeBit; }
void BlockSetPrevUsed(BlockHeader* block) { block->size &= ~kPrevFreeBit; }

BlockHeader* BlockFromPtr(const void* ptr) { return (BlockHeader*)((char*)ptr - kBlockStartOffset); }
void* BlockToPtr(const BlockHeader* block) { return (void*)((char*)block + kBlockStartOffset); }
BlockHeader* OffsetToBlock(const void* ptr, ptrdiff_t offset) { return (BlockHeader*)((char*)ptr + offset); }

BlockHeader* BlockNext(const BlockHeader* block)
{
    return OffsetToBlock(BlockToPtr(block), (ptrdiff_t)(BlockSize(block) - kBlockHeaderOverhead));
}
BlockHeader* BlockLinkNext(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    next->prevPhys = block;
    return next;
}
void BlockMarkAsFree(BlockHeader* block)
{
    BlockHeader* next = BlockLinkNext(block);
    BlockSetPrevFree(next);
    BlockSetFree(block);
}
void BlockMarkAsUsed(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    BlockSetPrevUsed(next);
    BlockSetUsed(block);
}

constexpr size_t AlignUp(size_t x, size_t align) { return (x + (align - 1)) & ~(align - 1); }
size_t AlignDown(size_t x, size_t align) { return x - (x & (align - 1)); }
void* AlignPtr(const void* ptr, size_t align) { return (void*)AlignUp((uintptr_t)ptr, align); }

// 0 when the request cannot be served at all.
size_t AdjustRequestSize(size_t size, size_t align)
{
    if (size == 0 || size > kBlockSizeMax)
        return 0;
    size_t aligned = AlignUp(size, align);
    if (aligned >= kBlockSizeMax)
        return 0;
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

void MappingInsert(size_t size, int* fli, int* sli)
{
    int fl, sl;
    if (size < kSmallBlockSize)
    {
        fl = 0;
        sl = (int)(size / (kSmallBlockSize / kSlIndexCount));
    }
    else
    {
        fl = Fls(size);
        sl = (int)(size >> (fl - kSlIndexCountLog2)) ^ (1 << kSlIndexCountLog2);
        fl -= (kFlIndexShift - 1);
    }
    *fli = fl;
    *sli = sl;
}

// Rounds the size up to the next list so that any block found there is large enough.
void MappingSearch(size_t size, int* fli, int* sli)
{
    if (size >= kSmallBlockSize)
    {
        size_t round = (size_t(1) << (Fls(size) - kSlIndexCountLog2)) - 1;
        size += round;
    }
    MappingInsert(size, fli, sli);
}

BlockHeader* SearchSuitableBlock(Control* control, int* fli, int* sli)
{
    int fl = *fli;
    int sl = *sli;
    if (fl >= kFlIndexCount)
        return nullptr;
    uint32_t slMap = control->slBitmap[fl] & (~0u << sl);
    if (!slMap)
    {
        uint32_t flMap = (fl + 1 < 32) ? control->flBitmap & (~0u << (fl + 1)) : 0;
        if (!flMap)
            return nullptr;
        fl = Ffs(flMap);
        *fli = fl;
        slMap = control->slBitmap[fl];
    }
    sl = Ffs(slMap);
    *sli = sl;
    return control->blocks[fl][sl];
}

void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->blockNull)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (!control->slBitmap[fl])
                control->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->blockNull;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->flBitmap |= (1u << fl);
    control->slBitmap[fl] |= (1u << sl);
}

void BlockRemove(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

bool BlockCanSplit(BlockHeader* block, size_t size)
{
    return BlockSize(block) >= sizeof(BlockHeader) + size;
}

// Splits off the part of the block past size; answers the remainder (marked free, not listed).
BlockHeader* BlockSplit(BlockHeader* block, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(BlockToPtr(block), (ptrdiff_t)(size - kBlockHeaderOverhead));
    size_t remainSize = BlockSize(block) - (size + kBlockHeaderOverhead);
    BlockSetSize(remaining, remainSize);
    BlockSetSize(block, size);
    BlockMarkAsFree(remaining);
    return remaining;
}

BlockHeader* BlockAbsorb(BlockHeader* prev, BlockHeader* block)
{
    prev->size += BlockSize(block) + kBlockHeaderOverhead;
    BlockLinkNext(prev);
    return prev;
}

BlockHeader* BlockMergePrev(Control* control, BlockHeader* block)
{
    if (BlockIsPrevFree(block))
    {
        BlockHeader* prev = block->prevPhys;
        BlockRemove(control, prev);
        block = BlockAbsorb(prev, block);
    }
    return block;
}

BlockHeader* BlockMergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    if (BlockIsFree(next))
    {
        BlockRemove(control, next);
        block = BlockAbsorb(block, next);
    }
    return block;
}

void BlockTrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (BlockCanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        BlockLinkNext(block);
        BlockSetPrevFree(remaining);
        BlockInsert(control, remaining);
    }
}

void BlockTrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (BlockCanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        BlockSetPrevUsed(remaining);
        remaining = BlockMergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

BlockHeader* BlockTrimFreeLeading(Control* control, BlockHeader* block, size_t size)
{
    BlockHeader* remaining = block;
    if (BlockCanSplit(block, size))
    {
        remaining = BlockSplit(block, size - kBlockHeaderOverhead);
        BlockSetPrevFree(remaining);
        BlockLinkNext(block);
        BlockInsert(control, block);
    }
    return remaining;
}

BlockHeader* BlockLocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl = 0, sl = 0;
    MappingSearch(size, &fl, &sl);
    if (fl >= kFlIndexCount)
        return nullptr;
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block == nullptr || block == &control->blockNull)
        return nullptr;
    RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* BlockPrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    BlockTrimFree(control, block, size);
    BlockMarkAsUsed(block);
    return BlockToPtr(block);
}

void ControlConstruct(Control* control)
{
    control->blockNull.nextFree = &control->blockNull;
    control->blockNull.prevFree = &control->blockNull;
    control->flBitmap = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (int j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->blockNull;
    }
}

constexpr size_t ControlSize() { return AlignUp(sizeof(Control), kAlignSize) ; }
}

size_t TlsfMinimumCreateSize()
{
    return ControlSize() + kPoolOverhead + kBlockSizeMin;
}

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    if (memory == nullptr || ((uintptr_t)memory % kAlignSize) != 0 || bytes < TlsfMinimumCreateSize())
    {
        ConsolePrintf("tlsf_create: Pool size must be at least %d bytes.\n", (int)TlsfMinimumCreateSize());
        return nullptr;
    }
    Control* control = (Control*)memory;
    ControlConstruct(control);

    void* pool = (char*)memory + ControlSize();
    size_t poolBytes = AlignDown(bytes - ControlSize() - kPoolOverhead, kAlignSize);
    if (poolBytes >= kBlockSizeMax)
        poolBytes = AlignDown(kBlockSizeMax - kAlignSize, kAlignSize);

    // The first block's header starts one word before the pool so that its prevPhys field (never
    // read: the previous block is marked used) lies in the control structure's tail.
    BlockHeader* block = OffsetToBlock(pool, -(ptrdiff_t)kBlockHeaderOverhead);
    block->size = 0;
    BlockSetSize(block, poolBytes);
    BlockSetFree(block);
    BlockSetPrevUsed(block);
    BlockInsert(control, block);

    // Zero-sized sentinel closing the pool.
    BlockHeader* next = BlockLinkNext(block);
    next->size = 0;
    BlockSetUsed(next);
    BlockSetPrevFree(next);
    return control;
}

void TlsfDestroy(tlsf_t)
{
}

pool_t TlsfGetPool(tlsf_t tlsf)
{
    return (char*)tlsf + ControlSize();
}

void* TlsfMalloc(tlsf_t tlsf, size_t size)
{
    Control* control = (Control*)tlsf;
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    BlockHeader* block = BlockLocateFree(control, adjust);
    return BlockPrepareUsed(control, block, adjust);
}

void* TlsfMemalign(tlsf_t tlsf, size_t align, size_t size)
{
    Control* control = (Control*)tlsf;
    if (align < kAlignSize)
        align = kAlignSize;
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    // A leading gap must be big enough to become a free block of its own.
    const size_t gapMinimum = sizeof(BlockHeader);
    size_t alignedSize = adjust;
    if (align > kAlignSize)
    {
        alignedSize = AdjustRequestSize(adjust + align + gapMinimum, align);
        if (alignedSize == 0)
            return nullptr;
    }
    BlockHeader* block = BlockLocateFree(control, alignedSize);
    if (block != nullptr)
    {
        void* ptr = BlockToPtr(block);
        void* aligned = AlignPtr(ptr, align);
        size_t gap = (size_t)((char*)aligned - (char*)ptr);
        if (gap != 0 && gap < gapMinimum)
        {
            size_t gapRemain = gapMinimum - gap;
            size_t offset = gapRemain > align ? gapRemain : align;
            aligned = AlignPtr((char*)aligned + offset, align);
            gap = (size_t)((char*)aligned - (char*)ptr);
        }
        if (gap != 0)
            block = BlockTrimFreeLeading(control, block, gap);
    }
    return BlockPrepareUsed(control, block, adjust);
}

void TlsfFree(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = (Control*)tlsf;
    BlockHeader* block = BlockFromPtr(ptr);
    BlockMarkAsFree(block);
    block = BlockMergePrev(control, block);
    block = BlockMergeNext(control, block);
    BlockInsert(control, block);
}

void* TlsfRealloc(tlsf_t tlsf, void* ptr, size_t align, size_t size)
{
    Control* control = (Control*)tlsf;
    if (ptr != nullptr && size == 0)
    {
        TlsfFree(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return TlsfMemalign(tlsf, align, size);

    BlockHeader* block = BlockFromPtr(ptr);
    BlockHeader* next = BlockNext(block);
    size_t current = BlockSize(block);
    size_t combined = current + BlockSize(next) + kBlockHeaderOverhead;
    size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    bool aligned = align <= kAlignSize || ((uintptr_t)ptr % align) == 0;
    if (!aligned || (adjust > current && (!BlockIsFree(next) || adjust > combined)))
    {
        void* moved = TlsfMemalign(tlsf, align, size);
        if (moved != nullptr)
        {
            memcpy(moved, ptr, current < size ? current : size);
            TlsfFree(tlsf, ptr);
        }
        return moved;
    }
    if (adjust > current)
    {
        BlockMergeNext(control, block);
        BlockMarkAsUsed(block);
    }
    BlockTrimUsed(control, block, adjust);
    return ptr;
}

size_t TlsfBlockSize(void* ptr)
{
    return ptr ? BlockSize(BlockFromPtr(ptr)) : 0;
}

int TlsfCheck(tlsf_t tlsf)
{
    Control* control = (Control*)tlsf;
    int status = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        for (int j = 0; j < kSlIndexCount; ++j)
        {
            uint32_t flMap = control->flBitmap & (1u << i);
            uint32_t slList = control->slBitmap[i];
            uint32_t slMap = slList & (1u << j);
            BlockHeader* block = control->blocks[i][j];
            if (!flMap && slMap)
                ++status; // second-level bit without first-level bit
            if (!slMap)
            {
                if (block != &control->blockNull)
                    ++status; // list should be empty
                continue;
            }
            if (!slList)
                ++status;
            if (block == &control->blockNull)
                ++status; // bit set but list empty
            for (; block != &control->blockNull; block = block->nextFree)
            {
                if (!BlockIsFree(block))
                    ++status;
                if (BlockIsPrevFree(block))
                    ++status; // two free blocks in a row should have merged
                if (BlockIsFree(BlockNext(block)))
                    ++status;
                if (!BlockIsPrevFree(BlockNext(block)))
                    ++status;
                if (BlockSize(block) < kBlockSizeMin)
                    ++status;
                int fli, sli;
                MappingInsert(BlockSize(block), &fli, &sli);
                if (fli != i || sli != j)
                    ++status;
            }
        }
    }
    return status;
}

namespace
{
struct CheckPoolState
{
    int prevFree;
    int status;
};

void CheckPoolWalker(void* ptr, size_t size, int used, void* user)
{
    CheckPoolState* state = (CheckPoolState*)user;
    BlockHeader* block = BlockFromPtr(ptr);
    if (state->prevFree != (BlockIsPrevFree(block) ? 1 : 0))
        ++state->status;
    if (size != BlockSize(block))
        ++state->status;
    state->prevFree = used ? 0 : 1;
}

void PrintWalker(void* ptr, size_t size, int used, void*)
{
    ConsolePrintf("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", (unsigned int)size, (void*)BlockFromPtr(ptr));
}
}

void TlsfWalkPool(pool_t pool, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = PrintWalker;
    BlockHeader* block = OffsetToBlock(pool, -(ptrdiff_t)kBlockHeaderOverhead);
    while (block != nullptr && !BlockIsLast(block))
    {
        walker(BlockToPtr(block), BlockSize(block), !BlockIsFree(block), user);
        block = BlockNext(block);
    }
}

int TlsfCheckPool(pool_t pool)
{
    CheckPoolState state = {0, 0};
    TlsfWalkPool(pool, CheckPoolWalker, &state);
    return state.status;
}
