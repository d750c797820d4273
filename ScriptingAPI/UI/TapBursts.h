#pragma once
// Taps at a person's speed. Someone who finds the game slow taps one spot again and again: a burst
// is a run of taps, each begun within kBurstGap seconds of the one before (by the platform's own
// event times, whatever the frame rate) and within a finger's width of the first. The first tap goes
// where it lands. Once a tap of the burst has changed what lies under the finger (it committed
// something, the list under it was refilled, or what the raycast finds there is another object, or
// stands elsewhere, or no longer takes input), every later tap of that burst is dropped, press and
// click: it reaches neither the same control again, nor the window now beneath, nor the row that slid
// in. A control whose taps change nothing but its own value (a stepper, an arrow, a tab) takes every
// tap. The rule sits in the pointer path that every window shares; the game only says where it
// commits, through TapChangeNotice.

#include "ScriptingAPI/UI/EventRecords.h"

#include <cstdint>
#include <vector>

namespace ZorvoEngine::UI
{
class EventSystem;

class TapChangeNotice
{
public:
    // A change that may reach anywhere on the screen: a request sent, a window opened or closed.
    // It counts for a burst when a tap of the burst makes it.
    static void Committed();
    // What lies within the object changed in place: a list refilled or sorted anew. It counts for a
    // burst whose first tap landed within the object, whoever makes it.
    static void Refilled(const Ref<GameObject>& changed);
    static uint64_t CommitCount();
};

class TapBurstRule
{
public:
    static constexpr double kBurstGap = 0.4;
    // A finger's width at a screen of kReferenceSide pixels on its shorter side; scaled with it.
    static constexpr float kFingerWidth = 24.0f;
    static constexpr float kReferenceSide = 768.0f;
    // The share of a finger's width that a control may shift and still stand where it stood.
    static constexpr float kStandStill = 0.25f;

    TapBurstRule() = default;
    ~TapBurstRule();
    TapBurstRule(const TapBurstRule&) = delete;
    TapBurstRule& operator=(const TapBurstRule&) = delete;

    // A pointer goes down at the platform's event time and the screen point. False: the press is a
    // later tap of a burst whose taps have changed what lies under the finger; it is dropped, and so
    // is its release.
    bool Press(const Ref<EventSystem>& events, int32_t pointerId, double time, Vector2 position);
    // Before the pointer's release sends its click: false when the click is dropped (a tap of the
    // burst changed what lies under the finger after this press went down).
    bool ClickAllowed(const Ref<EventSystem>& events, int32_t pointerId);
    // Whether the pointer's press was dropped.
    bool IsDropped(int32_t pointerId) const;
    // The pointer's tap is over.
    void Released(int32_t pointerId);
    // Around the events a press or a release of a kept tap sends: what they commit counts for the
    // burst.
    void BeginDispatch();
    void EndDispatch();
    // The two around a scope.
    class DispatchScope
    {
    public:
        explicit DispatchScope(TapBurstRule& rule) : m_Rule(rule) { m_Rule.BeginDispatch(); }
        ~DispatchScope() { m_Rule.EndDispatch(); }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        TapBurstRule& m_Rule;
    };
    // No burst and no taps (the module was switched off).
    void Reset();

    // For the notice: a refill of the object reaches the first tap's control.
    void OnRefilled(const Ref<GameObject>& changed);

private:
    // What lies under the finger at the burst's first point.
    struct Under
    {
        Ref<GameObject> target;
        Vector2 centre{};
        bool hasCentre = false;
        bool interactable = true;
    };
    Under Look(const Ref<EventSystem>& events, Vector2 position);
    bool Same(const Under& now) const;
    bool ChangedUnderFinger(const Ref<EventSystem>& events);
    static float FingerWidth();

    struct Tap
    {
        int32_t pointerId = 0;
        bool dropped = false;
        // A later tap of the burst (the first is never dropped).
        bool follows = false;
    };
    Tap* FindTap(int32_t pointerId);

    bool m_Active = false;
    double m_LastStart = 0;
    Vector2 m_Origin{};
    Under m_Under;
    bool m_Changed = false;
    int32_t m_DispatchDepth = 0;
    uint64_t m_CommitsBefore = 0;
    std::vector<Tap> m_Taps;
    Ref<PointerEventRecord> m_Probe;
    Ref<RaycastRecordList> m_Hits;
};
} // namespace ZorvoEngine::UI
