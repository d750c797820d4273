#pragma once
// Calls that run later: after a delay, repeatedly, in a particular pass of the frame, or not before
// the next frame. Every call belongs to an object; when the object is gone at the due time only the
// call's cleanup runs.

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
    typedef std::multiset<Call, EarlierDue> Container;

    template<class Match>
    void CancelMatching(Match match);

    Container m_Calls;
    Container::iterator m_Next;
    int m_TimeStamp;
};

// The manager in manager slot 8, or null.
DelayedCallManager* GetDelayedCallManager();
void ScheduleDelayedCall(DelayedCallback callback, int objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                         int modeFlags, double delay, float repeatRate);
// Destroys the object (DestroyObjectChecked, not forced) after the delay.
void DestroyObjectDelayed(Object* object, double delay);
