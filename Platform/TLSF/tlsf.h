#pragma once
// Two-level segregated fit allocator: constant-time allocation and free inside one memory block.
// 25 first-level size classes with 32 second-level free lists each; blocks are aligned to 8 bytes,
// larger alignments are served by splitting off a leading gap.
#include <cstddef>

typedef void* tlsf_t;
typedef void* pool_t;

// Makes an instance that manages the whole block (control structure at its start, one pool after
// it). Prints "tlsf_create: Pool size must be at least %d bytes." and answers null when the block
// is too small. The memory must be aligned to 8 bytes.
tlsf_t tlsf_create(void* memory, size_t bytes);
// Smallest block tlsf_create accepts.
size_t TlsfMinimumCreateSize();
// Releases nothing: the caller owns the memory.
void TlsfDestroy(tlsf_t tlsf);
pool_t TlsfGetPool(tlsf_t tlsf);

void* TlsfMalloc(tlsf_t tlsf, size_t size);
void* TlsfMemalign(tlsf_t tlsf, size_t align, size_t size);
// Resizes in place when it can, else moves within the instance; null (and the block untouched)
// when neither works. Size 0 frees and answers null.
void* TlsfRealloc(tlsf_t tlsf, void* ptr, size_t align, size_t size);
void TlsfFree(tlsf_t tlsf, void* ptr);
// Usable size of a block handed out by the instance.
size_t TlsfBlockSize(void* ptr);

// Consistency check of the free lists and bitmaps: 0 when consistent, else the number of faults.
int TlsfCheck(tlsf_t tlsf);
// Physical walk of a pool: 0 when consistent.
int TlsfCheckPool(pool_t pool);

typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);
// Calls the walker for every block of the pool; a null walker prints each block.
void TlsfWalkPool(pool_t pool, tlsf_walker walker, void* user);
