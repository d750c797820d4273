#include "Runtime/ObjectModel/DelayedCallManager.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/RegistryRemovals.h"
#include "Runtime/Utilities/Log.h"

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
        ++m_Queue.live;
        return;
    }
    if (m_HeldTreePos != nullptr)
        LookUpHeldTreePos();
    m_Late.insert(call);
    m_TreeChanged = true;
}

void DelayedCallManager::CallRing::Grow()
{
    std::vector<Call> ring(std::max<size_t>(64, items.size() * 2));
    const size_t newMask = ring.size() - 1;
    for (size_t pos = begin; pos < end; ++pos)
        ring[pos & newMask] = (*this)[pos];
    items.swap(ring);
    mask = newMask;
    size = items.size();
}

DelayedCallManager::Call* DelayedCallManager::CallRing::Live(size_t& pos)
{
    if (pos < begin)
        pos = begin;
    while (pos < end && (*this)[pos].callback == nullptr)
        ++pos;
    return pos < end ? &(*this)[pos] : nullptr;
}

size_t DelayedCallManager::CallRing::After(const Call& call) const
{
    // The ring is in due order, its empty entries too.
    size_t low = begin, high = end;
    while (low < high)
    {
        const size_t mid = low + (high - low) / 2;
        if (!Earlier(call, (*this)[mid]))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void DelayedCallManager::CallRing::Compact(const Call* keep)
{
    // The live entries move down over the empty ones in place, keeping their order.
    size_t write = begin;
    for (size_t pos = begin; pos < end; ++pos)
    {
        const Call& call = (*this)[pos];
        if (call.callback != nullptr || &call == keep)
        {
            if (write != pos)
                (*this)[write] = call;
            ++write;
        }
    }
    end = write;
}

void DelayedCallManager::CallRing::TakeLive(std::vector<Call>& into)
{
    for (size_t pos = begin; pos < end; ++pos)
        if ((*this)[pos].callback != nullptr)
            into.push_back((*this)[pos]);
    begin = end;
    live = 0;
}

void DelayedCallManager::PushQueued(const Call& call)
{
    if (!m_Queue.HasRoom())
        m_Queue.Grow();
    NoteQueuedFrame(m_Queue.end, call.frame);
    Queued(m_Queue.end++) = call;
}

void DelayedCallManager::PopEmptyEntriesAtFront()
{
    if (m_Lane.Empty())
    {
        while (m_Queue.begin < m_Queue.end && m_Queue[m_Queue.begin].callback == nullptr)
            ++m_Queue.begin;
        return;
    }
    size_t queued = m_Queue.begin, lane = m_Lane.begin;
    while (queued < m_Queue.end && m_Queue[queued].callback == nullptr)
        ++queued;
    while (lane < m_Lane.end && m_Lane[lane].callback == nullptr)
        ++lane;
    const uint64_t queuedFirst = queued < m_Queue.end ? m_Queue[queued].order : UINT64_MAX;
    const uint64_t laneFirst = lane < m_Lane.end ? m_Lane[lane].order : UINT64_MAX;
    // One queue: the empty entries made after the first live call of the other stay.
    if (queuedFirst <= laneFirst)
    {
        m_Queue.begin = queued;
        while (m_Lane.begin < lane && m_Lane[m_Lane.begin].order < queuedFirst)
            ++m_Lane.begin;
    }
    else
    {
        m_Lane.begin = lane;
        while (m_Queue.begin < queued && m_Queue[m_Queue.begin].order < laneFirst)
            ++m_Queue.begin;
    }
}

void DelayedCallManager::CompactEntries(size_t span)
{
    // No pass or walk holds a position now. The last entry's due time decides whether later calls
    // go to the queue or the tree, and so whether a cancel under way meets a call its clean-up
    // makes: under 64 entries it stays, even empty, so that both go as before empty entries were
    // dropped this early.
    const Call* last = span < 64 ? LastQueued() : nullptr;
    m_Queue.Compact(last);
    if (!m_Lane.Empty())
        m_Lane.Compact(last);
    // Entries only move down, in order: those at or after m_FrameOrderedFrom still came from there.
}

void DelayedCallManager::CountWideMode(int mode, int delta)
{
    m_WideModeCalls += delta;
    for (unsigned bits = (unsigned)mode; bits != 0; bits &= bits - 1)
        m_WideModeBitCounts[__builtin_ctz(bits)] += delta;
}

bool DelayedCallManager::AnyCallMatches(int passMask) const
{
    if (m_Lane.live != 0 && (passMask & kLaneMode) != 0)
        return true;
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

[[gnu::always_inline]] inline void DelayedCallManager::WriteCall(Call& call, DelayedCallback callback, int objectInstanceID,
                                                              void* userData, DelayedCallCleanup cleanup, int modeFlags,
                                                              double time, int frame) const
{
    call.time = time;
    call.frame = frame;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectInstanceID = objectInstanceID;
    call.mode = modeFlags;
    call.timeStamp = m_TimeStamp;
}

[[gnu::always_inline]] inline void DelayedCallManager::FillCall(Call& call, DelayedCallback callback, int objectInstanceID,
                                                             void* userData, DelayedCallCleanup cleanup, int modeFlags,
                                                             double time, float repeatRate, int frame) const
{
    WriteCall(call, callback, objectInstanceID, userData, cleanup, modeFlags, time, frame);
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.skipPass = m_TimeStamp - 1;
}

// Both schedule forms make the call here, each with its own arguments folded in.
[[gnu::always_inline]] inline DelayedCallTicket DelayedCallManager::ScheduleAt(DelayedCallback callback, int objectInstanceID,
                                                                            void* userData, DelayedCallCleanup cleanup,
                                                                            int modeFlags, double time, float repeatRate)
{
    const int frame = (modeFlags & kDelayedCallNotThisFrame) ? FrameCount() + 1 : -1;
    // Equal due times keep the order of scheduling. A call that goes to the queue's end while the
    // ring has room is made in its place.
    if (GoesToQueueEnd(time) && m_Queue.HasRoom())
    {
        NoteQueuedFrame(m_Queue.end, frame);
        const size_t pos = m_Queue.end++;
        Call& call = Queued(pos);
        FillCall(call, callback, objectInstanceID, userData, cleanup, modeFlags, time, repeatRate, frame);
        call.order = ++m_Order;
        ++m_Queue.live;
        CountModes(modeFlags, 1);
        return DelayedCallTicket{call.order, pos};
    }
    InsertMade(callback, objectInstanceID, userData, cleanup, modeFlags, time, repeatRate, frame);
    // Made at the queue's end after all (the ring grew), or in the tree.
    if (!m_Queue.Empty() && m_Queue[m_Queue.end - 1].order == m_Order)
        return DelayedCallTicket{m_Order, m_Queue.end - 1};
    return DelayedCallTicket{};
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

DelayedCallTicket DelayedCallManager::Schedule(DelayedCallback callback, int objectInstanceID, void* userData,
                                               DelayedCallCleanup cleanup, int modeFlags, double delay, float repeatRate)
{
    if (callback == nullptr)
    {
        // Nothing could ever run: only the cleanup is owed.
        if (cleanup != nullptr)
            cleanup(userData);
        return DelayedCallTicket{};
    }
    if (modeFlags == kLaneMode && delay == 0.0 && repeatRate == 0.0f)
    {
        ScheduleNextFrame(callback, objectInstanceID, userData, cleanup);
        return DelayedCallTicket{};
    }
    double base = DBL_MAX;
    if (modeFlags & kDelayedCallFixedClock)
        base = std::min(base, FixedTime());
    if (modeFlags & kDelayedCallFrameClock)
        base = std::min(base, FrameTime());
    if ((modeFlags & (kDelayedCallFixedClock | kDelayedCallFrameClock)) == 0)
        base = ActiveTime();
    return ScheduleAt(callback, objectInstanceID, userData, cleanup, modeFlags, delay + base, repeatRate);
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
    const double time = 0.0 + std::min(DBL_MAX, FrameTime());
    if (!m_LaneOn)
    {
        ScheduleAt(callback, objectInstanceID, userData, cleanup, kLaneMode, time, 0.0f);
        return;
    }
    const int frame = FrameCount() + 1;
    // The lane stays in order of due time (as the queue it is part of) and of frame. Mostly the
    // queue is empty and the lane's last call the one to follow.
    const bool follows = m_Queue.Empty() && !m_Lane.Empty()
                             ? time >= m_Lane[m_Lane.end - 1].time && frame >= m_Lane[m_Lane.end - 1].frame
                             : GoesToQueueEnd(time) && (m_Lane.Empty() || frame >= m_Lane[m_Lane.end - 1].frame);
    if (!follows)
        return InsertMade(callback, objectInstanceID, userData, cleanup, kLaneMode, time, 0.0f, frame);
    if (!m_Lane.HasRoom()) [[unlikely]]
        m_Lane.Grow();
    // Lane calls never repeat and are never counted by mode: only what the lane reads is written.
    Call& call = m_Lane[m_Lane.end++];
    WriteCall(call, callback, objectInstanceID, userData, cleanup, kLaneMode, time, frame);
    call.order = ++m_Order;
    ++m_Lane.live;
}

[[gnu::always_inline]] inline DelayedCallManager::Call DelayedCallManager::RunTaken(CallRing& ring, size_t& pos,
                                                                                  LastObject& last)
{
    Call& entry = ring[pos];
    const DelayedCallback callback = entry.callback;
    const DelayedCallCleanup cleanup = entry.cleanup;
    void* const userData = entry.userData;
    const int objectInstanceID = entry.objectInstanceID;
    Call key;
    key.time = entry.time;
    key.order = entry.order;
    entry.callback = nullptr;
    --ring.live;
    ++pos;
    if (Object* object = last.Find(objectInstanceID))
        callback(object, userData);
    if (cleanup != nullptr)
        cleanup(userData);
    return key;
}

DelayedCallManager::Call DelayedCallManager::RunLaneCalls(size_t& lanePos, uint64_t before, double now, int frame,
                                                          LastObject& last)
{
    const int passes = m_TimeStamp;
    m_LateNext = m_Late.end();
    for (;;)
    {
        const Call key = RunTaken(m_Lane, lanePos, last);
        if (m_TreeChanged || m_TimeStamp != passes || lanePos < m_Lane.begin || lanePos >= m_Lane.end)
            return key;
        const Call& next = m_Lane[lanePos];
        if (next.callback == nullptr || next.order > before || next.time > now || next.frame > frame ||
            next.timeStamp == passes)
            return key;
    }
}

void DelayedCallManager::Update(int passMask)
{
    double now = ActiveTime();
    int frame = FrameCount();
    ++m_TimeStamp;
    // A pass that no call's flags match runs nothing: it only counts.
    if (!AnyCallMatches(passMask))
        return;

    // One cursor per sequence; the pass takes whichever call is due first.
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
    size_t pos = m_Queue.begin;
    size_t lanePos = m_Lane.begin;
    const bool laneRuns = (passMask & kLaneMode) != 0;
    Tree::iterator lateIt = m_Late.begin();
    m_TreeChanged = false;
    // Calls entered into the queue during the pass were made in it and wait for the next pass, so
    // the scan below ends where the queue ended as the pass began; unless a repeat's copy (which
    // keeps its stamp) went in, or a nested pass changed the stamp: then it goes to the end.
    size_t scanEnd = m_Queue.end;
    LastObject last;
    // After a call ran, the pass goes on from the call: callbacks may have cancelled calls
    // (m_LateNext was kept valid) or entered calls into the tree before the next tree position, and
    // then the tree is searched again from the call. A nested pass counts the passes on, and the
    // calls the cursors passed over because they were made in this pass (or are a repeat's copy for
    // it) are then met again from the call on: every cursor goes back there, the tree's too (the
    // nested pass leaves m_LateNext at the tree's end).
    auto resume = [&](const Call& ran, int passes) __attribute__((always_inline)) {
        const bool nested = m_TimeStamp != passes;
        if (nested) [[unlikely]]
        {
            scanEnd = SIZE_MAX;
            pos = std::min(pos, m_Queue.After(ran));
            lanePos = std::min(lanePos, m_Lane.After(ran));
        }
        lateIt = m_LateNext;
        if (m_TreeChanged || nested)
        {
            lateIt = m_Late.upper_bound(ran);
            m_TreeChanged = false;
        }
    };
    // Runs a call that does not repeat, taken from the queue (counted) or the lane at the position.
    auto runOnce = [&](size_t& at, CallRing& ring, bool counted) __attribute__((always_inline)) {
        const int passes = m_TimeStamp;
        if (counted)
            CountModes(ring[at].mode, -1);
        m_LateNext = lateIt;
        resume(RunTaken(ring, at, last), passes);
    };
    for (;;)
    {
        // The lane's next call this pass runs, if any; it goes first when made before the others'.
        Call* const lane = laneRuns ? NextLaneCall(lanePos, now, frame) : nullptr;
        Call* queued;
        if (lateIt == m_Late.end())
        {
            // Only the queue is left: pass over what this pass leaves without the general step. The
            // scan stops at the queue's next live entry (or its end), which is then the pass's next.
            if (pos < m_Queue.begin)
                pos = m_Queue.begin;
            const size_t end = std::min(scanEnd, m_Queue.end);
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
            queued = pos < end && Queued(pos).time <= now ? &Queued(pos) : nullptr;
            if (lane != nullptr && (queued == nullptr || lane->order < queued->order))
            {
                // Lane calls made before the queue's next run in a row while nothing comes between
                // them: no call entered the tree after the one run, and no pass ran meanwhile (calls
                // made meanwhile wait for the next pass; any other case goes the general way).
                const int passes = m_TimeStamp;
                const Call key = RunLaneCalls(lanePos, queued != nullptr ? queued->order : UINT64_MAX, now, frame, last);
                resume(key, passes);
                continue;
            }
            if (queued == nullptr)
                break;
            if (!queued->repeat)
            {
                // The scan stopped at a call this pass runs, and the tree holds nothing before it:
                // the call runs once, and its successor is the queue's next entry.
                runOnce(pos, m_Queue, true);
                continue;
            }
        }
        else
            queued = LiveQueued(pos);
        const bool fromQueue = queued != nullptr && (lateIt == m_Late.end() || Earlier(*queued, *lateIt));
        const Call* const next = fromQueue ? queued : lateIt != m_Late.end() ? &*lateIt : nullptr;
        if (lane != nullptr && (next == nullptr || Earlier(*lane, *next)))
        {
            runOnce(lanePos, m_Lane, false);
            continue;
        }
        if (next == nullptr)
            break;
        const Call& entry = *next;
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
        const int passes = m_TimeStamp;
        if (fromQueue)
        {
            queued->callback = nullptr;
            --m_Queue.live;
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
            // The copy is met again in this pass only when it goes after the pass's next call (of
            // the queue and the lane, or the tree).
            size_t seekPos = nextPos, seekLane = m_Lane.After(call);
            const Call* nextQueued = LiveQueued(seekPos);
            if (const Call* nextLane = m_Lane.Live(seekLane))
                if (nextQueued == nullptr || nextLane->order < nextQueued->order)
                    nextQueued = nextLane;
            Tree::iterator seekIt = m_Late.upper_bound(call);
            const Call* seek = nullptr;
            if (nextQueued != nullptr && (seekIt == m_Late.end() || Earlier(*nextQueued, *seekIt)))
                seek = nextQueued;
            else if (seekIt != m_Late.end())
                seek = &*seekIt;
            const bool meetAgain = seek != nullptr && copy.time >= seek->time;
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
        pos = nextPos;
        resume(call, passes);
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

void DelayedCallManager::CancelQueued(CallRing& ring, size_t pos)
{
    Call& entry = ring[pos];
    const DelayedCallCleanup cleanup = entry.cleanup;
    void* const userData = entry.userData;
    entry.callback = nullptr;
    --ring.live;
    if (&ring == &m_Queue) // lane calls are not counted by mode
        CountModes(entry.mode, -1);
    if (cleanup != nullptr)
        cleanup(userData);
}

template<class Visit>
void DelayedCallManager::ForEachInOrder(Visit visit, size_t pos, size_t lanePos, Tree::iterator start)
{
    // The walk's next tree position, kept valid while clean-ups take calls out of the tree.
    TreePosHold hold(m_HeldTreePos, start, nullptr);
    Tree::iterator& it = hold.held.it;
    for (;;)
    {
        Call* queued = m_Queue.Live(pos);
        Call* const lane = m_Lane.Live(lanePos);
        const bool fromLane = lane != nullptr && (queued == nullptr || lane->order < queued->order);
        if (fromLane)
            queued = lane;
        if (queued != nullptr && (it == m_Late.end() || Earlier(*queued, *it)))
        {
            const size_t at = fromLane ? lanePos++ : pos++;
            // The visit may have grown the ring: the entry is found again at its position.
            if (visit(*queued))
                CancelQueued(fromLane ? m_Lane : m_Queue, at);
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
    // The next candidate of the ring at or after the position (moved up to it), or null. Most
    // entries are other objects' or empty: passed over without leaving the loop.
    auto nextCandidate = [&](CallRing& ring, size_t& pos) -> const Call* {
        if (pos < ring.begin)
            pos = ring.begin;
        const Call* const items = ring.items.data();
        const size_t mask = ring.mask, end = ring.end;
        while (pos < end && (!candidate(items[pos & mask]) || items[pos & mask].callback == nullptr))
            ++pos;
        return pos < end ? &items[pos & mask] : nullptr;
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
            ForEachInOrder(match, m_Queue.begin, m_Lane.begin, m_Late.begin());
        else
        {
            // The tree holds none of the calls sought: the walk in due order meets them in the order
            // of the queue and the lane, so those alone are walked, in place, while the tree stays as
            // it is (else the walk in due order goes on from where it would be).
            size_t pos = m_Queue.begin, lanePos = m_Lane.begin;
            for (;;)
            {
                const Call* const queued = nextCandidate(m_Queue, pos);
                const Call* const lane = m_Lane.live != 0 ? nextCandidate(m_Lane, lanePos) : nullptr;
                const bool fromLane = lane != nullptr && (queued == nullptr || lane->order < queued->order);
                if (!fromLane && queued == nullptr)
                    break;
                CallRing& ring = fromLane ? m_Lane : m_Queue;
                const size_t at = fromLane ? lanePos++ : pos++;
                const Call call = ring[at];
                // The walk in due order would be at the first tree call after this one, looked up
                // if the predicate or the clean-up changes the tree.
                TreePosHold hold(m_HeldTreePos, m_Late.end(), &call);
                if (predicate != nullptr && !predicate(call.userData, predicateData))
                    continue;
                CancelQueued(ring, at);
                if (hold.held.after == nullptr)
                {
                    ForEachInOrder(match, pos, lanePos, hold.held.it);
                    break;
                }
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

bool DelayedCallManager::CancelTicketed(const DelayedCallTicket& ticket, int objectInstanceID, DelayedCallback callback)
{
    if (ticket.order == 0 || m_Queue.Empty())
        return false;
    // Queue entries leave at the front and move only down, in order (dropped empty entries), and the
    // queue is in order of scheduling: the call is at its position or found below it by its order.
    size_t pos = ticket.pos;
    if (pos < m_Queue.begin || pos >= m_Queue.end || m_Queue[pos].order != ticket.order)
    {
        size_t low = m_Queue.begin, high = std::min(m_Queue.end, ticket.pos + 1);
        while (low < high)
        {
            const size_t mid = low + (high - low) / 2;
            if (m_Queue[mid].order < ticket.order)
                low = mid + 1;
            else
                high = mid;
        }
        pos = low;
    }
    if (pos < m_Queue.begin || pos >= m_Queue.end)
        return false;
    const Call& call = m_Queue[pos];
    if (call.order != ticket.order || call.callback != callback || call.objectInstanceID != objectInstanceID)
        return false;
    CancelQueued(m_Queue, pos);
    PopEmptyFront(); // also inside a pass: its queue positions stay valid
    DropEmptyEntries();
    return true;
}

bool DelayedCallManager::HasDelayedCall(int objectInstanceID, DelayedCallback callback, DelayedCallPredicate predicate,
                                        void* predicateData) const
{
    auto matches = [&](const Call& call) {
        return call.callback != nullptr && call.objectInstanceID == objectInstanceID && call.callback == callback &&
               (predicate == nullptr || predicate(call.userData, predicateData));
    };
    for (const CallRing* ring : {&m_Queue, &m_Lane})
        for (size_t pos = ring->begin; pos < ring->end; ++pos)
            if (matches((*ring)[pos]))
                return true;
    for (const Call& call : m_Late)
        if (matches(call))
            return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    // Taken out first: the calls run here may schedule or cancel others. What their callbacks and
    // clean-ups schedule meanwhile is cleared the same way in another round, so that nothing is left
    // waiting after the clear (nor leaks with the manager).
    // A clean-up or callback that schedules again every round would keep the clear going for ever
    // (at shutdown: a hang); after a fixed number of rounds what is still scheduled is dropped unrun.
    constexpr int kMaxClearRounds = 64;
    int rounds = 0;
    do
        ClearRound();
    while (GetCallCount() != 0 && ++rounds < kMaxClearRounds);
    if (GetCallCount() != 0)
    {
        ErrorString("Delayed calls kept being scheduled while all were cleared; " + std::to_string(GetCallCount()) +
                    " dropped without their callbacks or clean-ups.");
        std::vector<Call> queued, lane;
        Tree late;
        TakeAll(queued, lane, late);
    }
}

void DelayedCallManager::TakeAll(std::vector<Call>& queued, std::vector<Call>& lane, Tree& late)
{
    queued.reserve(m_Queue.live);
    lane.reserve(m_Lane.live);
    m_Queue.TakeLive(queued);
    m_Lane.TakeLive(lane);
    late.swap(m_Late);
    ClearModeCounts();
    m_LateNext = m_Late.end();
    for (HeldTreePos* held = m_HeldTreePos; held != nullptr; held = held->outer)
    {
        held->it = m_Late.end();
        held->after = nullptr;
    }
}

void DelayedCallManager::ClearRound()
{
    std::vector<Call> queued, lane, queue;
    Tree late;
    TakeAll(queued, lane, late);
    queue.reserve(queued.size() + lane.size());
    std::merge(queued.begin(), queued.end(), lane.begin(), lane.end(), std::back_inserter(queue),
               [](const Call& x, const Call& y) { return x.order < y.order; });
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
