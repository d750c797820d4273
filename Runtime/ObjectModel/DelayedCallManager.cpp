#include "Runtime/ObjectModel/DelayedCallManager.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"

namespace
{
FrameTimeSource* gFrameTimeSource = nullptr;

double FixedTime() { return gFrameTimeSource != nullptr ? gFrameTimeSource->GetFixedTime() : 0.0; }
double FrameTime() { return gFrameTimeSource != nullptr ? gFrameTimeSource->GetFrameTime() : 0.0; }
double ActiveTime() { return gFrameTimeSource != nullptr ? gFrameTimeSource->GetActiveTime() : 0.0; }
int FrameCount() { return gFrameTimeSource != nullptr ? gFrameTimeSource->GetFrameCount() : 0; }
} // namespace

void SetFrameTimeSource(FrameTimeSource* source) { gFrameTimeSource = source; }
FrameTimeSource* GetFrameTimeSource() { return gFrameTimeSource; }

IMPLEMENT_OBJECT_CLASS(DelayedCallManager)

DelayedCallManager::DelayedCallManager(int memLabel) : GlobalGameManager(memLabel), m_TimeStamp(0)
{
    m_LateNext = m_Late.end();
}

DelayedCallManager::~DelayedCallManager() {}

void DelayedCallManager::CleanupBeforeDestroy()
{
    ClearAll();
    GlobalGameManager::CleanupBeforeDestroy();
}

void DelayedCallManager::Insert(Call& call)
{
    call.order = ++m_Order;
    CountModes(call.mode, 1);
    // An entry taken out of the queue keeps its due time, so the queue stays in due order.
    if (GoesToQueueEnd(call.time))
    {
        PushQueued(call);
        ++m_QueueLive;
        return;
    }
    if (m_HeldTreePos != nullptr)
        LookUpHeldTreePos();
    m_Late.insert(call);
    m_TreeChanged = true;
}

void DelayedCallManager::PushQueued(const Call& call)
{
    if (m_QueueEnd - m_QueueBegin == m_RingSize)
    {
        // Full: a ring twice as long, every entry at its position's place in it.
        std::vector<Call> ring(std::max<size_t>(64, m_Ring.size() * 2));
        const size_t mask = ring.size() - 1;
        for (size_t pos = m_QueueBegin; pos < m_QueueEnd; ++pos)
            ring[pos & mask] = Queued(pos);
        m_Ring.swap(ring);
        m_RingMask = mask;
        m_RingSize = m_Ring.size();
    }
    NoteQueuedFrame(m_QueueEnd, call.frame);
    Queued(m_QueueEnd++) = call;
}

void DelayedCallManager::PopEmptyFront()
{
    size_t begin = m_QueueBegin;
    while (begin < m_QueueEnd && Queued(begin).callback == nullptr)
        ++begin;
    m_QueueBegin = begin;
}

std::vector<DelayedCallManager::Call> DelayedCallManager::TakeQueued()
{
    std::vector<Call> live;
    live.reserve(m_QueueLive);
    for (size_t pos = m_QueueBegin; pos < m_QueueEnd; ++pos)
        if (Queued(pos).callback != nullptr)
            live.push_back(Queued(pos));
    m_QueueBegin = m_QueueEnd;
    m_QueueLive = 0;
    return live;
}

void DelayedCallManager::DropEmptyEntries()
{
    if (m_InPass || m_Walks != 0)
        return;
    const size_t span = m_QueueEnd - m_QueueBegin;
    if (span < 16 || m_QueueLive * 2 >= span)
        return;
    // The live entries move down over the empty ones in place, keeping their order (no pass or walk
    // holds a position now). The last entry's due time decides whether later calls go to the queue
    // or the tree, and so whether a cancel under way meets a call its clean-up makes: under 64
    // entries it stays, even empty, so that both go as before empty entries were dropped this early.
    const size_t last = span < 64 ? m_QueueEnd - 1 : SIZE_MAX;
    size_t write = m_QueueBegin;
    for (size_t pos = m_QueueBegin; pos < m_QueueEnd; ++pos)
        if (Queued(pos).callback != nullptr || pos == last)
        {
            if (write != pos)
                Queued(write) = Queued(pos);
            ++write;
        }
    // Entries only move down, in order: those at or after m_FrameOrderedFrom still came from there.
    m_QueueEnd = write;
}

void DelayedCallManager::CountWideMode(int mode, int delta)
{
    m_WideModeCalls += delta;
    for (unsigned bits = (unsigned)mode; bits != 0; bits &= bits - 1)
        m_WideModeBitCounts[__builtin_ctz(bits)] += delta;
}

bool DelayedCallManager::AnyCallMatches(int passMask) const
{
    for (unsigned word = 0; word < kModeValues / 64; ++word)
        for (uint64_t present = m_ModesPresent[word]; present != 0; present &= present - 1)
            if (((word * 64 + __builtin_ctzll(present)) & (unsigned)passMask) != 0)
                return true;
    if (m_WideModeCalls != 0)
        for (unsigned bits = (unsigned)passMask; bits != 0; bits &= bits - 1)
            if (m_WideModeBitCounts[__builtin_ctz(bits)] != 0)
                return true;
    return false;
}

void DelayedCallManager::ClearModeCounts()
{
    std::fill(std::begin(m_ModeCounts), std::end(m_ModeCounts), 0);
    std::fill(std::begin(m_ModesPresent), std::end(m_ModesPresent), 0);
    std::fill(std::begin(m_WideModeBitCounts), std::end(m_WideModeBitCounts), 0);
    m_WideModeCalls = 0;
}

DelayedCallManager::Call* DelayedCallManager::LiveQueued(size_t& pos)
{
    if (pos < m_QueueBegin)
        pos = m_QueueBegin;
    while (pos < m_QueueEnd && Queued(pos).callback == nullptr)
        ++pos;
    return pos < m_QueueEnd ? &Queued(pos) : nullptr;
}

[[gnu::always_inline]] inline void DelayedCallManager::FillCall(Call& call, DelayedCallback callback, int objectInstanceID,
                                                             void* userData, DelayedCallCleanup cleanup, int modeFlags,
                                                             double time, float repeatRate, int frame) const
{
    call.time = time;
    call.frame = frame;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectInstanceID = objectInstanceID;
    call.mode = modeFlags;
    call.timeStamp = m_TimeStamp;
    call.skipPass = m_TimeStamp - 1;
}

// Both schedule forms make the call here, each with its own arguments folded in.
[[gnu::always_inline]] inline void DelayedCallManager::ScheduleAt(DelayedCallback callback, int objectInstanceID, void* userData,
                                           DelayedCallCleanup cleanup, int modeFlags, double time, float repeatRate)
{
    const int frame = (modeFlags & kDelayedCallNotThisFrame) ? FrameCount() + 1 : -1;
    // Equal due times keep the order of scheduling. A call that goes to the queue's end while the
    // ring has room is made in its place.
    if (GoesToQueueEnd(time) && m_QueueEnd - m_QueueBegin < m_RingSize)
    {
        NoteQueuedFrame(m_QueueEnd, frame);
        Call& call = Queued(m_QueueEnd++);
        FillCall(call, callback, objectInstanceID, userData, cleanup, modeFlags, time, repeatRate, frame);
        call.order = ++m_Order;
        ++m_QueueLive;
        CountModes(modeFlags, 1);
        return;
    }
    InsertMade(callback, objectInstanceID, userData, cleanup, modeFlags, time, repeatRate, frame);
}

// Out of line, so that a call made in its place in the queue needs no room for a copy.
[[gnu::noinline]] void DelayedCallManager::InsertMade(DelayedCallback callback, int objectInstanceID, void* userData,
                                                      DelayedCallCleanup cleanup, int modeFlags, double time,
                                                      float repeatRate, int frame)
{
    Call call;
    FillCall(call, callback, objectInstanceID, userData, cleanup, modeFlags, time, repeatRate, frame);
    Insert(call);
}

void DelayedCallManager::Schedule(DelayedCallback callback, int objectInstanceID, void* userData,
                                  DelayedCallCleanup cleanup, int modeFlags, double delay, float repeatRate)
{
    if (callback == nullptr)
    {
        // Nothing could ever run: only the cleanup is owed.
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    double base = DBL_MAX;
    if (modeFlags & kDelayedCallFixedClock)
        base = std::min(base, FixedTime());
    if (modeFlags & kDelayedCallFrameClock)
        base = std::min(base, FrameTime());
    if ((modeFlags & (kDelayedCallFixedClock | kDelayedCallFrameClock)) == 0)
        base = ActiveTime();
    ScheduleAt(callback, objectInstanceID, userData, cleanup, modeFlags, delay + base, repeatRate);
}

void DelayedCallManager::ScheduleNextFrame(DelayedCallback callback, int objectInstanceID, void* userData,
                                           DelayedCallCleanup cleanup)
{
    if (callback == nullptr)
    {
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    // As Schedule with mode 0xA, delay 0 and no repeat.
    ScheduleAt(callback, objectInstanceID, userData, cleanup, kDelayedCallFrameClock | kDelayedCallNotThisFrame,
               0.0 + std::min(DBL_MAX, FrameTime()), 0.0f);
}

void DelayedCallManager::Update(int passMask)
{
    double now = ActiveTime();
    int frame = FrameCount();
    ++m_TimeStamp;
    // A pass that no call's flags match runs nothing: it only counts.
    if (!AnyCallMatches(passMask))
        return;

    // Two cursors, one per sequence; the pass takes whichever call is due first.
    // Cleared however the pass ends (a callback may throw).
    struct PassFlag
    {
        bool& flag;
        bool outer;
        explicit PassFlag(bool& f) : flag(f), outer(!f) { flag = true; }
        ~PassFlag()
        {
            if (outer)
                flag = false;
        }
    } passFlag(m_InPass);
    size_t pos = m_QueueBegin;
    Tree::iterator lateIt = m_Late.begin();
    m_TreeChanged = false;
    // Calls entered into the queue during the pass were made in it and wait for the next pass, so
    // the scan below ends where the queue ended as the pass began; unless a repeat's copy (which
    // keeps its stamp) went in, or a nested pass changed the stamp: then it goes to the end.
    const int stamp = m_TimeStamp;
    size_t scanEnd = m_QueueEnd;
    int lastID = 0;
    Object* lastObject = nullptr;
    uint64_t lastRemovals = 0;
    for (;;)
    {
        Call* queued;
        if (lateIt == m_Late.end())
        {
            // Only the queue is left: pass over what this pass leaves without the general step. The
            // scan stops at the queue's next live entry (or its end), which is then the pass's next.
            if (pos < m_QueueBegin)
                pos = m_QueueBegin;
            const size_t end = std::min(scanEnd, m_QueueEnd);
            for (; pos < end; ++pos)
            {
                const Call& e = Queued(pos);
                if (e.callback == nullptr)
                    continue;
                if (e.time > now)
                    break;
                if (e.frame > frame)
                {
                    // Every entry from here on waits for a later frame too.
                    if (pos >= m_FrameOrderedFrom)
                    {
                        pos = end;
                        break;
                    }
                    continue;
                }
                if ((e.mode & passMask) != 0 && e.timeStamp != m_TimeStamp && e.skipPass != m_TimeStamp)
                    break;
            }
            // The general step may have passed the scan's end over calls made in this pass.
            if (pos >= end)
                break;
            queued = &Queued(pos);
            if (queued->time > now)
                break;
            if (!queued->repeat)
            {
                // The scan stopped at a call this pass runs, and the tree holds nothing before it:
                // the call runs once, and its successor is the queue's next entry.
                const DelayedCallback callback = queued->callback;
                const DelayedCallCleanup cleanup = queued->cleanup;
                void* const userData = queued->userData;
                const int objectInstanceID = queued->objectInstanceID;
                Call key;
                key.time = queued->time;
                key.order = queued->order;
                queued->callback = nullptr;
                --m_QueueLive;
                CountModes(queued->mode, -1);
                ++pos;
                m_LateNext = m_Late.end();
                // Runs of calls share their object (a behaviour's coroutines): its lookup holds while
                // no object has left the registry.
                const uint64_t removals = GetRegistryRemovalCount();
                if (objectInstanceID != lastID || removals != lastRemovals || lastObject == nullptr)
                {
                    lastObject = FindObjectInRegistry(objectInstanceID);
                    lastID = objectInstanceID;
                    lastRemovals = removals;
                }
                if (Object* object = lastObject)
                    callback(object, userData);
                if (cleanup != nullptr)
                    cleanup(userData);
                if (m_TimeStamp != stamp)
                    scanEnd = SIZE_MAX;
                lateIt = m_LateNext;
                if (m_TreeChanged)
                {
                    lateIt = m_Late.upper_bound(key);
                    m_TreeChanged = false;
                }
                continue;
            }
        }
        else
            queued = LiveQueued(pos);
        const bool fromQueue = queued != nullptr && (lateIt == m_Late.end() || Earlier(*queued, *lateIt));
        if (!fromQueue && lateIt == m_Late.end())
            break;
        const Call& entry = fromQueue ? *queued : *lateIt;
        if (entry.time > now)
            break;
        // The pass's next call: the successor in due order.
        size_t nextPos = fromQueue ? pos + 1 : pos;
        m_LateNext = fromQueue ? lateIt : std::next(lateIt);
        if ((entry.mode & passMask) == 0 || entry.timeStamp == m_TimeStamp || entry.frame > frame ||
            entry.skipPass == m_TimeStamp)
        {
            pos = nextPos;
            lateIt = m_LateNext;
            continue;
        }

        const Call call = entry;
        if (fromQueue)
        {
            queued->callback = nullptr;
            --m_QueueLive;
        }
        else
            EraseLate(lateIt);
        CountModes(call.mode, -1);
        Object* object = FindObjectInRegistry(call.objectInstanceID);
        if (object != nullptr && call.repeat)
        {
            Call copy = call;
            copy.time += copy.repeatRate;
            if (copy.mode & kDelayedCallNotThisFrame)
                copy.frame = FrameCount() + 1;
            // The copy is met again in this pass only when it goes after the pass's next call.
            size_t seekPos = nextPos;
            const Call* nextQueued = LiveQueued(seekPos);
            Tree::iterator seekIt = m_Late.upper_bound(call);
            const Call* next = nullptr;
            if (nextQueued != nullptr && (seekIt == m_Late.end() || Earlier(*nextQueued, *seekIt)))
                next = nextQueued;
            else if (seekIt != m_Late.end())
                next = &*seekIt;
            const bool meetAgain = next != nullptr && copy.time >= next->time;
            copy.skipPass = meetAgain ? m_TimeStamp - 1 : m_TimeStamp;
            Insert(copy);
            scanEnd = SIZE_MAX;
            copy.callback(object, copy.userData);
        }
        else
        {
            if (object != nullptr)
                call.callback(object, call.userData);
            if (call.cleanup != nullptr)
                call.cleanup(call.userData);
        }
        if (m_TimeStamp != stamp)
            scanEnd = SIZE_MAX;
        // Callbacks may have cancelled calls (m_LateNext was kept valid) or entered calls into the
        // tree before it: then the tree is searched again from the call just run.
        pos = nextPos;
        lateIt = m_LateNext;
        if (m_TreeChanged)
        {
            lateIt = m_Late.upper_bound(call);
            m_TreeChanged = false;
        }
    }
    m_LateNext = m_Late.end();
    PopEmptyFront();
}

void DelayedCallManager::LookUpHeldTreePos()
{
    for (HeldTreePos* held = m_HeldTreePos; held != nullptr; held = held->outer)
        if (held->after != nullptr)
        {
            held->it = m_Late.upper_bound(*held->after);
            held->after = nullptr;
        }
}

void DelayedCallManager::EraseLate(Tree::iterator call)
{
    if (m_LateNext == call)
        ++m_LateNext;
    LookUpHeldTreePos();
    for (HeldTreePos* held = m_HeldTreePos; held != nullptr; held = held->outer)
        if (held->it == call)
            ++held->it;
    m_Late.erase(call);
}

template<class Visit>
void DelayedCallManager::ForEachInOrder(Visit visit, size_t pos, Tree::iterator start)
{
    // The walk's next tree position, kept valid while clean-ups take calls out of the tree.
    TreePosHold hold(m_HeldTreePos, start, nullptr);
    Tree::iterator& it = hold.held.it;
    for (;;)
    {
        Call* queued = LiveQueued(pos);
        if (queued != nullptr && (it == m_Late.end() || Earlier(*queued, *it)))
        {
            ++pos;
            if (!visit(*queued))
                continue;
            const Call call = *queued;
            queued->callback = nullptr;
            --m_QueueLive;
            CountModes(call.mode, -1);
            if (call.cleanup != nullptr)
                call.cleanup(call.userData);
            continue;
        }
        if (it == m_Late.end())
            break;
        Tree::iterator erase = it++;
        if (!visit(*erase))
            continue;
        DelayedCallCleanup cleanup = erase->cleanup;
        void* userData = erase->userData;
        CountModes(erase->mode, -1);
        EraseLate(erase);
        if (cleanup != nullptr)
            cleanup(userData);
    }
}

void DelayedCallManager::CancelMatching(int objectInstanceID, DelayedCallback a, DelayedCallback b,
                                        DelayedCallPredicate predicate, void* predicateData)
{
    struct Walk
    {
        int& walks;
        explicit Walk(int& w) : walks(w) { ++walks; }
        ~Walk() { --walks; }
    };
    // Only calls of the object with one of the callbacks can match: the predicate is asked of those
    // alone.
    auto candidate = [&](const Call& call) {
        return call.objectInstanceID == objectInstanceID && (call.callback == a || call.callback == b);
    };
    auto match = [&](const Call& call) {
        return candidate(call) && (predicate == nullptr || predicate(call.userData, predicateData));
    };
    {
        Walk walk(m_Walks);
        bool treeHasCandidates = false;
        for (const Call& call : m_Late)
            if (candidate(call))
            {
                treeHasCandidates = true;
                break;
            }
        if (treeHasCandidates)
            ForEachInOrder(match, m_QueueBegin, m_Late.begin());
        else
        {
            // The tree holds none of the calls sought: the walk in due order meets them in queue
            // order, so the queue alone is walked, in place, while the tree stays as it is (else the
            // walk in due order goes on from where it would be).
            size_t pos = m_QueueBegin;
            for (;;)
            {
                // Most entries are other objects' or empty: passed over without leaving the loop.
                const Call* const ring = m_Ring.data();
                const size_t mask = m_RingMask, end = m_QueueEnd;
                while (pos < end && (!candidate(ring[pos & mask]) || ring[pos & mask].callback == nullptr))
                    ++pos;
                if (pos >= end)
                    break;
                const Call call = Queued(pos++);
                // The walk in due order would be at the first tree call after this one, looked up
                // if the predicate or the clean-up changes the tree.
                TreePosHold hold(m_HeldTreePos, m_Late.end(), &call);
                if (predicate != nullptr && !predicate(call.userData, predicateData))
                    continue;
                Queued(pos - 1).callback = nullptr;
                --m_QueueLive;
                CountModes(call.mode, -1);
                if (call.cleanup != nullptr)
                    call.cleanup(call.userData);
                if (hold.held.after == nullptr)
                {
                    ForEachInOrder(match, pos, hold.held.it);
                    break;
                }
                // A clean-up's own cancelling may have moved the front past the position.
                if (pos < m_QueueBegin)
                    pos = m_QueueBegin;
            }
        }
    }
    PopEmptyFront(); // also inside a pass: its queue positions stay valid
    DropEmptyEntries();
}

void DelayedCallManager::CancelDelayedCalls(int objectInstanceID, DelayedCallback callback,
                                            DelayedCallPredicate predicate, void* predicateData)
{
    CancelMatching(objectInstanceID, callback, callback, predicate, predicateData);
}

void DelayedCallManager::CancelDelayedCallsOfEither(int objectInstanceID, DelayedCallback a, DelayedCallback b)
{
    CancelMatching(objectInstanceID, a, b, nullptr, nullptr);
}

bool DelayedCallManager::HasDelayedCall(int objectInstanceID, DelayedCallback callback, DelayedCallPredicate predicate,
                                        void* predicateData) const
{
    auto matches = [&](const Call& call) {
        return call.callback != nullptr && call.objectInstanceID == objectInstanceID && call.callback == callback &&
               (predicate == nullptr || predicate(call.userData, predicateData));
    };
    for (size_t pos = m_QueueBegin; pos < m_QueueEnd; ++pos)
        if (matches(Queued(pos)))
            return true;
    for (const Call& call : m_Late)
        if (matches(call))
            return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    // Taken out first: the calls run here may schedule or cancel others.
    std::vector<Call> queue = TakeQueued();
    Tree late;
    late.swap(m_Late);
    ClearModeCounts();
    m_LateNext = m_Late.end();
    for (HeldTreePos* held = m_HeldTreePos; held != nullptr; held = held->outer)
    {
        held->it = m_Late.end();
        held->after = nullptr;
    }
    size_t i = 0;
    Tree::iterator it = late.begin();
    for (;;)
    {
        const Call* call;
        if (i < queue.size() && (it == late.end() || Earlier(queue[i], *it)))
            call = &queue[i++];
        else if (it != late.end())
            call = &*it++;
        else
            break;
        if (call->mode & kDelayedCallRunOnClearAll)
        {
            if (Object* object = FindObjectInRegistry(call->objectInstanceID))
                call->callback(object, call->userData);
        }
        if (call->cleanup != nullptr)
            call->cleanup(call->userData);
    }
}

DelayedCallManager* GetDelayedCallManagerOfSubclass(Object* manager)
{
    return dynamic_object_cast<DelayedCallManager>(manager);
}

void ScheduleDelayedCall(DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                         int modeFlags, double delay, float repeatRate)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager != nullptr)
        manager->Schedule(callback, objectInstanceID, userData, cleanup, modeFlags, delay, repeatRate);
    else if (cleanup != nullptr)
        cleanup(userData); // nothing can run it: release what it carries
}

namespace
{
void DestroyDelayed(Object* object, void*) { DestroyObjectChecked(object, false); }
} // namespace

void DestroyObjectDelayed(Object* object, double delay)
{
    if (object == nullptr)
        return;
    ScheduleDelayedCall(&DestroyDelayed, object->GetInstanceID(), nullptr, nullptr,
                        kDelayedCallFixedClock | kDelayedCallFrameClock | kDelayedCallRunOnClearAll, delay, 0.0f);
}
