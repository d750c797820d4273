#pragma once
// Calls that run later: after a delay, repeatedly, in a particular pass of the frame, or not before
// the next frame. Every call belongs to an object; when the object is gone at the due time only the
// call's cleanup runs.

#include <cstddef>
#include <new>
#include <set>

#include "Runtime/ObjectModel/GameManager.h"

typedef void (*DelayedCallback)(Object* object, void* userData);
typedef void (*DelayedCallCleanup)(void* userData);
typedef bool (*DelayedCallPredicate)(void* userData, void* predicateData);

enum DelayedCallMode
{
    kDelayedCallFixedClock = 0x1,
    kDelayedCallFrameClock = 0x2, // also selects the per-frame pass
    kDelayedCallNotThisFrame = 0x8,
    kDelayedCallAfterLoading = 0x10,
    kDelayedCallEndOfFrame = 0x20,
    kDelayedCallRunOnClearAll = 0x40,
};

// Freed call nodes kept for reuse, per node type (the manager runs on the main thread only).
constexpr int kDelayedCallFreeNodeLimit = 4096;
template<class T>
struct FreeList
{
    void* head = nullptr;
    int count = 0;
};
template<class T>
FreeList<T>& FreeNodes()
{
    static FreeList<T> list;
    return list;
}

class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, ClassID_DelayedCallManager)
public:
    explicit DelayedCallManager(int memLabel);
    ~DelayedCallManager() override;

    void CleanupBeforeDestroy() override;
    virtual void Update(int passMask); // 26

    void Schedule(DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                  int modeFlags, double delay, float repeatRate);
    void CancelDelayedCalls(int objectInstanceID, DelayedCallback callback, DelayedCallPredicate predicate,
                            void* predicateData);
    void CancelDelayedCallsOfEither(int objectInstanceID, DelayedCallback a, DelayedCallback b);
    bool HasDelayedCall(int objectInstanceID, DelayedCallback callback, DelayedCallPredicate predicate,
                        void* predicateData) const;
    void ClearAll();
    size_t GetCallCount() const { return m_Calls.size(); }

private:
    struct Call
    {
        double time;
        int frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCallback callback;
        DelayedCallCleanup cleanup;
        int objectInstanceID;
        int mode;
        int timeStamp;
    };
    struct EarlierDue
    {
        bool operator()(const Call& a, const Call& b) const { return a.time < b.time; }
    };
    // The calls' tree nodes come from a free list: a coroutine's resumption is one node made and freed
    // every frame, so the list keeps a bounded number of them instead of going back to the allocator.
    template<class T>
    struct NodePool
    {
        typedef T value_type;
        NodePool() = default;
        template<class U>
        NodePool(const NodePool<U>&)
        {
        }
        T* allocate(size_t n);
        void deallocate(T* p, size_t n);
        template<class U>
        bool operator==(const NodePool<U>&) const
        {
            return true;
        }
        template<class U>
        bool operator!=(const NodePool<U>&) const
        {
            return false;
        }
    };
    typedef std::multiset<Call, EarlierDue, NodePool<Call>> Container;

    template<class Match>
    void CancelMatching(Match match);

    Container m_Calls;
    Container::iterator m_Next;
    int m_TimeStamp;
};

template<class T>
T* DelayedCallManager::NodePool<T>::allocate(size_t n)
{
    static_assert(sizeof(T) >= sizeof(void*), "a free node holds the next free node");
    if (n == 1 && FreeNodes<T>().head != nullptr)
    {
        FreeList<T>& list = FreeNodes<T>();
        void* node = list.head;
        list.head = *static_cast<void**>(node);
        --list.count;
        return static_cast<T*>(node);
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
}

template<class T>
void DelayedCallManager::NodePool<T>::deallocate(T* p, size_t n)
{
    FreeList<T>& list = FreeNodes<T>();
    if (n == 1 && list.count < kDelayedCallFreeNodeLimit)
    {
        *reinterpret_cast<void**>(p) = list.head;
        list.head = p;
        ++list.count;
        return;
    }
    ::operator delete(p);
}

// The manager in manager slot 8, or null.
DelayedCallManager* GetDelayedCallManager();
void ScheduleDelayedCall(DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                         int modeFlags, double delay, float repeatRate);
// Destroys the object (DestroyObjectChecked, not forced) after the delay.
void DestroyObjectDelayed(Object* object, double delay);
