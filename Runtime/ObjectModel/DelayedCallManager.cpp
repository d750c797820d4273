#include "Runtime/ObjectModel/DelayedCallManager.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"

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
    m_Next = m_Calls.end();
}

DelayedCallManager::~DelayedCallManager() {}

void DelayedCallManager::CleanupBeforeDestroy()
{
    ClearAll();
    GlobalGameManager::CleanupBeforeDestroy();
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

    Call call;
    call.time = delay + base;
    call.frame = (modeFlags & kDelayedCallNotThisFrame) ? FrameCount() + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectInstanceID = objectInstanceID;
    call.mode = modeFlags;
    call.timeStamp = m_TimeStamp;
    // Equal due times keep the order of insertion: multiset inserts after equal keys. The hint at the
    // end places a call that is due no earlier than the last one without searching the tree (the
    // common case: next-frame resumptions); any other call goes after its equals as before.
    m_Calls.insert(m_Calls.end(), call);
}

void DelayedCallManager::Update(int passMask)
{
    double now = ActiveTime();
    int frame = FrameCount();
    ++m_TimeStamp;

    Container::iterator it = m_Calls.begin();
    while (it != m_Calls.end() && it->time <= now)
    {
        m_Next = it;
        ++m_Next;
        const Call& call = *it;
        if ((call.mode & passMask) == 0 || call.timeStamp == m_TimeStamp || call.frame > frame)
        {
            it = m_Next;
            continue;
        }

        Object* object = FindObjectInRegistry(call.objectInstanceID);
        if (object != nullptr && call.repeat)
        {
            Call copy = call;
            copy.time += copy.repeatRate;
            if (copy.mode & kDelayedCallNotThisFrame)
                copy.frame = FrameCount() + 1;
            m_Calls.insert(m_Calls.end(), copy);
            if (m_Next == it)
                ++m_Next;
            m_Calls.erase(it);
            copy.callback(object, copy.userData);
        }
        else
        {
            DelayedCallback callback = call.callback;
            DelayedCallCleanup cleanup = call.cleanup;
            void* userData = call.userData;
            if (m_Next == it)
                ++m_Next;
            m_Calls.erase(it);
            if (object != nullptr)
                callback(object, userData);
            if (cleanup != nullptr)
                cleanup(userData);
        }
        // Callbacks may have cancelled entries; m_Next was kept valid.
        it = m_Next;
    }
    m_Next = m_Calls.end();
}

template<class Match>
void DelayedCallManager::CancelMatching(Match match)
{
    for (Container::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        if (!match(*it))
        {
            ++it;
            continue;
        }
        Container::iterator erase = it++;
        if (m_Next == erase)
            m_Next = it;
        DelayedCallCleanup cleanup = erase->cleanup;
        void* userData = erase->userData;
        m_Calls.erase(erase);
        if (cleanup != nullptr)
            cleanup(userData);
    }
}

void DelayedCallManager::CancelDelayedCalls(int objectInstanceID, DelayedCallback callback,
                                            DelayedCallPredicate predicate, void* predicateData)
{
    CancelMatching([&](const Call& call) {
        return call.objectInstanceID == objectInstanceID && call.callback == callback &&
               (predicate == nullptr || predicate(call.userData, predicateData));
    });
}

void DelayedCallManager::CancelDelayedCallsOfEither(int objectInstanceID, DelayedCallback a, DelayedCallback b)
{
    CancelMatching([&](const Call& call) {
        return call.objectInstanceID == objectInstanceID && (call.callback == a || call.callback == b);
    });
}

bool DelayedCallManager::HasDelayedCall(int objectInstanceID, DelayedCallback callback, DelayedCallPredicate predicate,
                                        void* predicateData) const
{
    for (const Call& call : m_Calls)
        if (call.objectInstanceID == objectInstanceID && call.callback == callback &&
            (predicate == nullptr || predicate(call.userData, predicateData)))
            return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    // Taken out first: the calls run here may schedule or cancel others.
    Container calls;
    calls.swap(m_Calls);
    m_Next = m_Calls.end();
    for (const Call& call : calls)
    {
        if (call.mode & kDelayedCallRunOnClearAll)
        {
            if (Object* object = FindObjectInRegistry(call.objectInstanceID))
                call.callback(object, call.userData);
        }
        if (call.cleanup != nullptr)
            call.cleanup(call.userData);
    }
}

DelayedCallManager* GetDelayedCallManager()
{
    return dynamic_object_cast<DelayedCallManager>(GetManagerFromSlot(kDelayedCallManager));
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
