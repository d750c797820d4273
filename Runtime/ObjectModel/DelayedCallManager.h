#pragma once
// Calls that run later: after a delay, repeatedly, in a particular pass of the frame, or not before
// the next frame. Every call belongs to an object; when the object is gone at the due time only the
// call's cleanup runs.

#include <cstddef>
#include <cstdint>
#include <new>
#include <set>
#include <vector>

#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"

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

// Names one call made at the queue's end, so that it can be taken out again without a search: its
// scheduling order (0: none, the call went elsewhere) and its queue position when made.
struct DelayedCallTicket
{
    uint64_t order = 0;
    size_t pos = 0;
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

    // Answers a ticket for the call when it went to the queue.
    DelayedCallTicket Schedule(DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                               int modeFlags, double delay, float repeatRate);
    // Schedule with mode 0xA (frame clock, not this frame), delay 0 and no repeat: a coroutine's
    // resumption in the next frame.
    void ScheduleNextFrame(DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup);
    void CancelDelayedCalls(int objectInstanceID, DelayedCallback callback, DelayedCallPredicate predicate,
                            void* predicateData);
    void CancelDelayedCallsOfEither(int objectInstanceID, DelayedCallback a, DelayedCallback b);
    // For a caller that knows the ticket's call to be the object's only one with the callback: takes it
    // out as CancelDelayedCalls would (its clean-up run). False, with nothing done, when it is no longer
    // queued (run, cancelled, or never queued); the caller then cancels by search.
    bool CancelTicketed(const DelayedCallTicket& ticket, int objectInstanceID, DelayedCallback callback);
    bool HasDelayedCall(int objectInstanceID, DelayedCallback callback, DelayedCallPredicate predicate,
                        void* predicateData) const;
    void ClearAll();
    size_t GetCallCount() const { return m_Queue.live + m_Lane.live + m_Late.size(); }
    // Whether next-frame calls go to their own lane (the default) or to the queue with the others;
    // either way every call runs and is cancelled in the same order.
    void SetNextFrameLane(bool on) { m_LaneOn = on; }

private:
    struct Call
    {
        double time;
        uint64_t order; // scheduling order: equal due times run in it
        int frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCallback callback; // null: an entry of the queue that was taken out
        DelayedCallCleanup cleanup;
        int objectInstanceID;
        int mode;
        int timeStamp;
        int skipPass; // a repeat's copy that this pass must not meet again (see Update)
    };
    static bool Earlier(const Call& a, const Call& b)
    {
        return a.time < b.time || (a.time == b.time && a.order < b.order);
    }
    struct EarlierDue
    {
        bool operator()(const Call& a, const Call& b) const { return Earlier(a, b); }
    };
    // The calls' tree nodes come from a free list, so that calls made and freed over and over do not
    // go back to the allocator each time.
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
    typedef std::multiset<Call, EarlierDue, NodePool<Call>> Tree;

    // The calls in due order are sorted sequences merged: a queue of calls that were due no earlier
    // than every call before them when made (almost all: next-frame resumptions, and delays made in
    // order), appended at its end and taken from its front, and a tree of the others. The queue's
    // next-frame calls (mode 0xA, no delay, no repeat: a coroutine's resumption) are kept in a lane
    // of their own: the queue and the lane together are the one queue, in order of scheduling, and
    // every call goes where it would go, and runs and is cancelled when it would, were they one.
    // Each is a ring whose positions count on for ever: taking calls from the front moves none,
    // and a position stays valid while the front goes. Entries taken out from the middle stay as
    // empty entries until they reach the front.
    struct CallRing
    {
        std::vector<Call> items; // a power of two long, or empty
        size_t mask = 0;
        size_t size = 0;
        size_t begin = 0; // position of the first entry that may be live
        size_t end = 0;   // one past the last entry
        size_t live = 0;
        Call& operator[](size_t pos) { return items[pos & mask]; }
        const Call& operator[](size_t pos) const { return items[pos & mask]; }
        bool Empty() const { return begin == end; }
        bool HasRoom() const { return end - begin < size; }
        // Twice as long, every entry at its position's place.
        void Grow();
        // The first live entry at or after the position (moved up to it), or null.
        Call* Live(size_t& pos);
        // The first position whose entry is due after the call.
        size_t After(const Call& call) const;
        // Drops the empty entries but the one given, keeping the order.
        void Compact(const Call* keep);
        // Takes the live entries out, in order.
        void TakeLive(std::vector<Call>& into);
    };
    static constexpr int kLaneMode = kDelayedCallFrameClock | kDelayedCallNotThisFrame;
    Call& Queued(size_t pos) { return m_Queue[pos]; }
    const Call& Queued(size_t pos) const { return m_Queue[pos]; }
    // The last entry of the queue and the lane taken together (the later made of their last), or null.
    const Call* LastQueued() const
    {
        const bool queue = !m_Queue.Empty();
        if (m_Lane.Empty())
            return queue ? &m_Queue[m_Queue.end - 1] : nullptr;
        if (queue && m_Queue[m_Queue.end - 1].order > m_Lane[m_Lane.end - 1].order)
            return &m_Queue[m_Queue.end - 1];
        return &m_Lane[m_Lane.end - 1];
    }
    // Whether a call due at the time goes to the queue's end (no queued call is due after it).
    bool GoesToQueueEnd(double time) const
    {
        const Call* last = LastQueued();
        return last == nullptr || time >= last->time;
    }
    // The lane's next call that this pass runs, from the position on (moved up to it), or null.
    // Lane calls are in order of due time and frame: the first due later ends the search.
    Call* NextLaneCall(size_t& pos, double now, int frame)
    {
        if (pos < m_Lane.begin)
            pos = m_Lane.begin;
        for (; pos < m_Lane.end; ++pos)
        {
            Call& call = m_Lane[pos];
            if (call.callback == nullptr)
                continue;
            if (call.time > now || call.frame > frame)
                return nullptr;
            if (call.timeStamp != m_TimeStamp)
                return &call;
        }
        return nullptr;
    }
    DelayedCallTicket ScheduleAt(DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                                 int modeFlags, double time, float repeatRate);
    // Writes what every call holds but its order; FillCall also what a call of the queue or the
    // tree may hold (a repeat), which lane calls never do.
    void WriteCall(Call& call, DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                   int modeFlags, double time, int frame) const;
    void FillCall(Call& call, DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                  int modeFlags, double time, float repeatRate, int frame) const;
    void InsertMade(DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                    int modeFlags, double time, float repeatRate, int frame);
    // Gives the call its scheduling order and puts it in the queue or the tree.
    void Insert(Call& call);
    void PushQueued(const Call& call);
    // Called for every entry put at the queue's end, at its position.
    void NoteQueuedFrame(size_t pos, int frame)
    {
        if (frame < m_LastQueuedFrame)
            m_FrameOrderedFrom = pos;
        m_LastQueuedFrame = frame;
    }
    // Moves the queue's and the lane's fronts past the empty entries before the first live call of
    // either.
    void PopEmptyFront()
    {
        if ((m_Queue.Empty() || m_Queue[m_Queue.begin].callback != nullptr) &&
            (m_Lane.Empty() || m_Lane[m_Lane.begin].callback != nullptr))
            return;
        PopEmptyEntriesAtFront();
    }
    void PopEmptyEntriesAtFront();
    // Drops the queue's and the lane's empty entries once they outnumber the live ones, outside any
    // pass or walk (which hold positions): cancelling calls while none runs leaves them behind.
    void DropEmptyEntries()
    {
        const size_t span = (m_Queue.end - m_Queue.begin) + (m_Lane.end - m_Lane.begin);
        if (span < 16 || (m_Queue.live + m_Lane.live) * 2 >= span || m_InPass || m_Walks != 0)
            return;
        CompactEntries(span);
    }
    void CompactEntries(size_t span);
    Call* LiveQueued(size_t& pos) { return m_Queue.Live(pos); }
    // Live calls per mode value, with a mark per value that has any, so that a pass whose mask no
    // call shares is over at once. Modes with bits beyond the defined flags are counted per bit.
    void CountModes(int mode, int delta)
    {
        if ((unsigned)mode < kModeValues)
        {
            int& count = m_ModeCounts[mode];
            if (count == 0 || count + delta == 0)
                m_ModesPresent[mode >> 6] ^= uint64_t(1) << (mode & 63);
            count += delta;
            return;
        }
        CountWideMode(mode, delta);
    }
    void CountWideMode(int mode, int delta);
    bool AnyCallMatches(int passMask) const;
    void ClearModeCounts();
    // The object of the call a pass ran last: runs of calls share their object (a behaviour's
    // coroutines), and its lookup holds while no object has left the registry.
    using LastObject = RegistryLookup;
    // Runs the lane's calls from the position on, in a row, while they come before the queue's next
    // call (made before the order number) and nothing else comes between them: no call entered the
    // tree and no pass ran meanwhile (calls made meanwhile wait for the next pass). Answers the last
    // call's due time and order.
    [[gnu::noinline]] Call RunLaneCalls(size_t& lanePos, uint64_t before, double now, int frame, LastObject& last);
    // Takes the call at the ring's position out (its entry stays, empty; the position moves past it)
    // and runs it: its callback when its object is there, then its clean-up. Answers the call's due
    // time and order.
    static Call RunTaken(CallRing& ring, size_t& pos, LastObject& last);
    // Looks up the held tree positions not yet looked up; called before the tree changes.
    void LookUpHeldTreePos();
    // Takes the call out of the tree; the pass's and the walks' next tree positions move past it.
    void EraseLate(Tree::iterator call);
    // Visits every call in due order from the queue position and the tree position on; visit
    // answers whether to take the call out.
    template<class Visit>
    void ForEachInOrder(Visit visit, size_t pos, size_t lanePos, Tree::iterator it);
    // Takes the call at the ring's position out (cancelled: not run) and runs its clean-up.
    void CancelQueued(CallRing& ring, size_t pos);
    // Takes out, in due order, the object's calls with callback a or b that the predicate (if any)
    // accepts.
    void CancelMatching(int objectInstanceID, DelayedCallback a, DelayedCallback b, DelayedCallPredicate predicate,
                        void* predicateData);
    // Takes every call out, then runs the callbacks of those that run on a clear and every clean-up.
    void ClearRound();
    // Takes every call out of the rings and the tree, leaving nothing scheduled.
    void TakeAll(std::vector<Call>& queued, std::vector<Call>& lane, Tree& late);

    CallRing m_Queue;
    CallRing m_Lane; // calls of mode kLaneMode only, never counted in m_ModeCounts
    bool m_LaneOn = true;
    // From this position on, every queue entry's earliest frame is no smaller than the one before it:
    // a pass that meets an entry there that waits for a later frame has nothing more to run in the
    // queue (next-frame resumptions made during a frame are met again by its later passes).
    size_t m_FrameOrderedFrom = 0;
    int m_LastQueuedFrame = INT32_MIN;
    static constexpr unsigned kModeValues = 128;
    int m_ModeCounts[kModeValues] = {};
    uint64_t m_ModesPresent[kModeValues / 64] = {};
    int m_WideModeBitCounts[32] = {};
    int m_WideModeCalls = 0;
    Tree m_Late;
    uint64_t m_Order = 0;
    // The running pass's next tree position, kept valid when calls are taken out during the pass;
    // m_TreeChanged: a call entered the tree during the pass.
    Tree::iterator m_LateNext;
    bool m_TreeChanged = false;
    // The next tree positions of the walks under way, innermost first, kept valid when calls are
    // taken out of the tree meanwhile. A position not yet looked up (after set: the first tree call
    // after that call) is looked up before the tree changes.
    struct HeldTreePos
    {
        Tree::iterator it;
        const Call* after;
        HeldTreePos* outer;
    };
    HeldTreePos* m_HeldTreePos = nullptr;
    // Holds a walk's next tree position for its scope.
    struct TreePosHold
    {
        HeldTreePos*& innermost;
        HeldTreePos held;
        TreePosHold(HeldTreePos*& walks, Tree::iterator it, const Call* after)
            : innermost(walks), held{it, after, walks}
        {
            innermost = &held;
        }
        ~TreePosHold() { innermost = held.outer; }
    };
    // A pass runs, and walks of ForEachInOrder under way: queue positions are held.
    bool m_InPass = false;
    int m_Walks = 0;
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
DelayedCallManager* GetDelayedCallManagerOfSubclass(Object* manager);
inline DelayedCallManager* GetDelayedCallManager()
{
    // Every coroutine resumption asks: the manager's own class needs no walk up the class tree.
    Object* manager = GetManagerFromSlot(kDelayedCallManager);
    if (manager != nullptr && manager->GetCachedClassID() == ClassID_DelayedCallManager)
        return static_cast<DelayedCallManager*>(manager);
    return GetDelayedCallManagerOfSubclass(manager);
}
void ScheduleDelayedCall(DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                         int modeFlags, double delay, float repeatRate);
// ScheduleDelayedCall with mode 0xA, delay 0 and no repeat.
inline void ScheduleNextFrameDelayedCall(DelayedCallback callback, int objectInstanceID, void* userData,
                                         DelayedCallCleanup cleanup)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->ScheduleNextFrame(callback, objectInstanceID, userData, cleanup);
    else if (cleanup != nullptr)
        cleanup(userData);
}
// Destroys the object (DestroyObjectChecked, not forced) after the delay.
void DestroyObjectDelayed(Object* object, double delay);
