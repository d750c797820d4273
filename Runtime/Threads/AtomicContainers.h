#pragma once
// Lock-free LIFO and FIFO of intrusive nodes. The heads pair a pointer with a 64-bit tag that every
// successful change increments, updated together by one 16-byte compare-and-swap, so a node that
// was taken and put back between a reader's load and its swap is never mistaken for the old state.
#include <cstddef>
#include <cstdint>

// A node: the next pointer and three payload words (32 bytes). Fields are touched through the
// accessors because other threads may read a recycled node while it is being reused.
struct AtomicNode
{
    AtomicNode* _next;
    void* data[3];

    AtomicNode* Next() const { return __atomic_load_n(&_next, __ATOMIC_ACQUIRE); }
    void SetNext(AtomicNode* next) { __atomic_store_n(&_next, next, __ATOMIC_RELEASE); }
    void* GetData(int index) const { return __atomic_load_n(&data[index], __ATOMIC_RELAXED); }
    void SetData(int index, void* value) { __atomic_store_n(&data[index], value, __ATOMIC_RELAXED); }
};

struct alignas(16) AtomicHead
{
    void* pointer;
    uint64_t tag;
};

// 16-byte compare-and-swap of a head (full barrier).
bool AtomicCompareExchangeHead(AtomicHead* head, AtomicHead expected, AtomicHead desired);
// A snapshot of the head (the two words may be from different moments; a later swap checks).
AtomicHead AtomicLoadHead(const AtomicHead* head);
// The tag alone (acquire).
uint64_t AtomicLoadHeadTag(const AtomicHead* head);
// Sets the head unconditionally.
void AtomicStoreHead(AtomicHead* head, AtomicHead value);

class AtomicStack
{
public:
    void Push(AtomicNode* node);
    // Pushes a chain already linked from first to last.
    void PushAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Pop();
    // Takes the whole chain.
    AtomicNode* PopAll();
    bool IsEmpty() const;

private:
    friend AtomicStack* CreateAtomicStack();
    AtomicHead m_Head;
};

AtomicStack* CreateAtomicStack();
void DestroyAtomicStack(AtomicStack* stack);

class AtomicQueue
{
public:
    void Enqueue(AtomicNode* node);
    // Enqueues a chain already linked from first to last.
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    // Null when empty. Otherwise the returned node carries the payload of the element that was
    // first in line, and that element's own node stays behind as the queue's new dummy.
    AtomicNode* Dequeue();
    bool IsEmpty() const;

private:
    friend AtomicQueue* CreateAtomicQueue();
    friend void DestroyAtomicQueue(AtomicQueue* queue);
    AtomicHead m_Head; // front (the dummy) and tag
    AtomicNode* m_Tail;
};

AtomicQueue* CreateAtomicQueue();
void DestroyAtomicQueue(AtomicQueue* queue);
