#include "Runtime/Threads/AtomicContainers.h"

#include <cstring>
#include <new>

#include "Runtime/Memory/MemoryManager.h"

// The thread checker does not see the 16-byte swap as a release or the half-word loads as an
// acquire: tell it.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define HEAD_RELEASE(head) __tsan_release((void*)(head))
#define HEAD_ACQUIRE(head) __tsan_acquire((void*)(head))
#else
#define HEAD_RELEASE(head) ((void)0)
#define HEAD_ACQUIRE(head) ((void)0)
#endif

static_assert(sizeof(AtomicNode) == 32, "queue nodes are 32 bytes");
static_assert(sizeof(AtomicHead) == 16, "heads are swapped as 16 bytes");

bool AtomicCompareExchangeHead(AtomicHead* head, AtomicHead expected, AtomicHead desired)
{
    unsigned __int128 expectedBits, desiredBits;
    memcpy(&expectedBits, &expected, 16);
    memcpy(&desiredBits, &desired, 16);
    HEAD_RELEASE(head);
    bool swapped = __sync_bool_compare_and_swap(reinterpret_cast<unsigned __int128*>(head), expectedBits, desiredBits);
    HEAD_ACQUIRE(head);
    return swapped;
}

uint64_t AtomicLoadHeadTag(const AtomicHead* head)
{
    uint64_t tag = __atomic_load_n(&head->tag, __ATOMIC_ACQUIRE);
    HEAD_ACQUIRE(head);
    return tag;
}

AtomicHead AtomicLoadHead(const AtomicHead* head)
{
    AtomicHead value;
    value.tag = __atomic_load_n(&head->tag, __ATOMIC_ACQUIRE);
    value.pointer = __atomic_load_n(&head->pointer, __ATOMIC_ACQUIRE);
    HEAD_ACQUIRE(head);
    return value;
}

void AtomicStoreHead(AtomicHead* head, AtomicHead value)
{
    AtomicHead current = AtomicLoadHead(head);
    while (!AtomicCompareExchangeHead(head, current, value))
        current = AtomicLoadHead(head);
}

// --- stack

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    for (;;)
    {
        AtomicHead head = AtomicLoadHead(&m_Head);
        last->SetNext(static_cast<AtomicNode*>(head.pointer));
        if (AtomicCompareExchangeHead(&m_Head, head, AtomicHead{first, head.tag + 1}))
            return;
    }
}

AtomicNode* AtomicStack::Pop()
{
    for (;;)
    {
        AtomicHead head = AtomicLoadHead(&m_Head);
        AtomicNode* top = static_cast<AtomicNode*>(head.pointer);
        if (top == nullptr)
            return nullptr;
        // top may have been taken and reused meanwhile: the tag check of the swap rejects that
        AtomicNode* next = top->Next();
        if (AtomicCompareExchangeHead(&m_Head, head, AtomicHead{next, head.tag + 1}))
            return top;
    }
}

AtomicNode* AtomicStack::PopAll()
{
    for (;;)
    {
        AtomicHead head = AtomicLoadHead(&m_Head);
        if (head.pointer == nullptr)
            return nullptr;
        if (AtomicCompareExchangeHead(&m_Head, head, AtomicHead{nullptr, head.tag + 1}))
            return static_cast<AtomicNode*>(head.pointer);
    }
}

bool AtomicStack::IsEmpty() const
{
    return AtomicLoadHead(&m_Head).pointer == nullptr;
}

AtomicStack* CreateAtomicStack()
{
    void* memory = ZORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicStack), 16);
    if (memory == nullptr)
        return nullptr;
    AtomicStack* stack = new (memory) AtomicStack;
    stack->m_Head = AtomicHead{nullptr, 0};
    return stack;
}

void DestroyAtomicStack(AtomicStack* stack)
{
    ZORVO_FREE(kMemThread, stack);
}

// --- queue

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    last->SetNext(nullptr);
    AtomicNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_ACQ_REL);
    previous->SetNext(first);
}

AtomicNode* AtomicQueue::Dequeue()
{
    for (;;)
    {
        AtomicHead head = AtomicLoadHead(&m_Head);
        AtomicNode* front = static_cast<AtomicNode*>(head.pointer);
        AtomicNode* next = front->Next();
        if (next == nullptr)
            return nullptr;
        // Read the payload before the swap: once the head moves on, next is the dummy and another
        // thread may dequeue past it and overwrite its payload.
        void* payload0 = next->GetData(0);
        void* payload1 = next->GetData(1);
        void* payload2 = next->GetData(2);
        if (AtomicCompareExchangeHead(&m_Head, head, AtomicHead{next, head.tag + 1}))
        {
            front->SetData(0, payload0);
            front->SetData(1, payload1);
            front->SetData(2, payload2);
            return front;
        }
    }
}

bool AtomicQueue::IsEmpty() const
{
    AtomicNode* front = static_cast<AtomicNode*>(AtomicLoadHead(&m_Head).pointer);
    return front->Next() == nullptr;
}

AtomicQueue* CreateAtomicQueue()
{
    void* memory = ZORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueue), 16);
    void* dummyMemory = ZORVO_MALLOC_ALIGNED(kMemThread, sizeof(AtomicNode), 16);
    if (memory == nullptr || dummyMemory == nullptr)
    {
        ZORVO_FREE(kMemThread, memory);
        ZORVO_FREE(kMemThread, dummyMemory);
        return nullptr;
    }
    AtomicNode* dummy = static_cast<AtomicNode*>(dummyMemory);
    memset(dummy, 0, sizeof(AtomicNode));
    AtomicQueue* queue = new (memory) AtomicQueue;
    queue->m_Head = AtomicHead{dummy, 0};
    queue->m_Tail = dummy;
    return queue;
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    if (queue == nullptr)
        return;
    ZORVO_FREE(kMemThread, queue->m_Head.pointer);
    ZORVO_FREE(kMemThread, queue);
}
