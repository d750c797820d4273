#pragma once
// The floating texts: short pop-ups over whatever screen is open. Features queue a plain text (a
// line that scales in, rises and scales out) or a value change (an old number whose digits roll
// and settle on the new one, with an up or down arrow), then open window 9, which takes the
// queued items at its own pace. The controller closes the window once nothing waits or shows.

#include "Game/Foundation/Hook.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <vector>

namespace Game
{
#define GAME_FLOAT_TEXT_ITEM_FIELDS(F)                                                           \
    F(uint32_t, oldValue, Public)                                                                \
    F(uint32_t, newValue, Public)                                                                \
    F(System::Ref<System::String>, text, Public)                                                 \
    F(ZorvoEngine::Vector3, position, Public)                                                    \
    F(float, duration, Public)                                                                   \
    F(ZorvoEngine::Color, colour, Public)

// One queued pop-up. A value change carries the empty text; a text carries values 0.
class FloatTextItem final : public System::Object
{
    ZORVO_CLASS(FloatTextItem, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_FLOAT_TEXT_ITEM_FIELDS)
};

using FloatTextItemRef = System::Ref<FloatTextItem>;

// A first-in first-out list of items whose first one is taken in constant time: taken items leave
// room at the head, reclaimed when the list empties or the room outgrows the items left.
class FloatTextQueue
{
public:
    bool empty() const { return m_Head == m_Items.size(); }
    size_t size() const { return m_Items.size() - m_Head; }
    void push_back(const FloatTextItemRef& item) { m_Items.push_back(item); }
    void push_front(const FloatTextItemRef& item);
    void pop_back();
    FloatTextItemRef pop_front();
    void clear()
    {
        m_Items.clear();
        m_Head = 0;
    }

private:
    // Drops the room at the head (the list emptied, or the room outgrew the items left).
    void Reclaim();

    std::vector<FloatTextItemRef> m_Items;
    size_t m_Head = 0;
};

class FloatTextCtrl final : public Singleton<FloatTextCtrl>
{
    ZORVO_CLASS(FloatTextCtrl, Singleton<FloatTextCtrl>)

public:
    static constexpr int32_t kWindowId = 9;
    // The palette's colours of a gain and a loss.
    static ZorvoEngine::Color IncreaseColour();
    static ZorvoEngine::Color DecreaseColour();

    // A text pop-up of 1.5 s.
    void Enqueue(const System::Ref<System::String>& text, ZorvoEngine::Color colour, ZorvoEngine::Vector3 position);
    // Queues a text pop-up; the window is not opened.
    void EnqueueTimed(const System::Ref<System::String>& text, ZorvoEngine::Color colour,
                      ZorvoEngine::Vector3 position, float duration);
    // A value change in the gain or loss colour below the screen's centre; equal values queue
    // nothing. Also known as QueueChangeText and PickDeltaColour.
    void ShowValueChange(uint32_t oldValue, uint32_t newValue);
    void QueueChangeText(uint32_t oldValue, uint32_t newValue) { ShowValueChange(oldValue, newValue); }
    void PickDeltaColour(int32_t oldValue, int32_t newValue)
    {
        ShowValueChange(static_cast<uint32_t>(oldValue), static_cast<uint32_t>(newValue));
    }
    // Only the newest value change that has not started is kept.
    void EnqueueValueChange(uint32_t oldValue, uint32_t newValue, ZorvoEngine::Color colour,
                            ZorvoEngine::Vector3 position, float duration);
    // Opens window 9 (which ignores parameters).
    void OpenWindow();

    int32_t PendingTextCount() const { return static_cast<int32_t>(m_PendingTexts.size()); }
    int32_t PendingChangeCount() const { return static_cast<int32_t>(m_PendingChanges.size()); }
    int32_t ShowingCount() const { return static_cast<int32_t>(m_Showing.size()); }

    // The first waiting item moved to the showing list, or null.
    FloatTextItemRef TakeNextText();
    FloatTextItemRef TakeNextChange();
    // An item taken that found no free slot goes back to the head of its list, to be retried.
    void ReturnText(const FloatTextItemRef& item);
    void ReturnChange(const FloatTextItemRef& item);
    void RemoveShowing(const FloatTextItemRef& item);
    // An ended item whose last reference the caller passes: kept for a later pop-up when nothing
    // else holds it (no reference, no weak reference), so queueing allocates nothing once warm.
    void Recycle(FloatTextItemRef&& item);
    // Closes window 9 when nothing waits and nothing shows.
    void CloseIfIdle();
    // A shown item ended (the caller passes its last reference): RemoveShowing, Recycle, CloseIfIdle.
    void EndShowing(FloatTextItemRef&& item);
    // Drops the waiting texts (or value changes) and ends those showing in the window.
    void ClearTexts();
    void ClearChanges();
    // Both, as features do when they are left.
    void ClearAll()
    {
        ClearTexts();
        ClearChanges();
    }

    // The window's pools as the controller reaches them: installed by the window's library. The
    // hook resets the text (or change) slots of window 9 when it is loaded as the pop-up window
    // and alive.
    using SlotReset = void (*)(const System::Ref<System::Object>& window, bool texts);
    static void SetSlotReset(SlotReset reset) { s_SlotReset = reset; }

private:
    void ResetWindowSlots(bool texts);
    static FloatTextItemRef Take(FloatTextQueue& from, std::vector<FloatTextItemRef>& showing);
    FloatTextItemRef MakeItem(uint32_t oldValue, uint32_t newValue, const System::Ref<System::String>& text,
                              ZorvoEngine::Vector3 position, float duration, ZorvoEngine::Color colour);

    FloatTextQueue m_PendingTexts;
    FloatTextQueue m_PendingChanges;
    std::vector<FloatTextItemRef> m_Showing;
    std::vector<FloatTextItemRef> m_FreeItems;
    static inline Hook<void(const System::Ref<System::Object>& window, bool texts)> s_SlotReset{
        "FloatTextCtrl", "SlotReset", "set by window 9 as it is set up; before that there are no slots to reset"};
};
} // namespace Game
