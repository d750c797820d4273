#pragma once
// Window 9: the floating texts. It takes the controller's queued items at a fixed pace and plays
// each in a pooled slot: texts scale in, rise and scale out; value changes show the old number,
// roll random numbers of its length, then settle on the new one.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Managed/Delegate.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"

#include <cstdint>
#include <vector>

namespace Tweening
{
class Sequence;
}

namespace Game
{
#define GAME_FLOAT_TEXT_SLOT_FIELDS(F)                                                           \
    F(System::Boolean, busy, Public)                                                             \
    F(System::Boolean, rollingStopped, Public)                                                   \
    F(int32_t, digits, Public)                                                                   \
    F(uint32_t, oldValue, Public)                                                                \
    F(uint32_t, newValue, Public)                                                                \
    F(float, rollTime, Public)                                                                   \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::RectTransform>, background, Public)                               \
    F(System::Ref<ZorvoEngine::RectTransform>, numberRect, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Graphic>, arrow, Public)                                      \
    F(System::Ref<Tweening::Sequence>, sequence, Public)                                         \
    F(FloatTextItemRef, item, Public)                                                            \
    F(System::Ref<System::Action<>>, onEnded, Private)                                           \
    F(System::Ref<System::Action<>>, onRollStart, Private)                                       \
    F(System::Ref<System::Action<>>, onRollEnd, Private)

// The numbers a label shows, written into strings kept two per length: a string is rewritten only
// while nothing but this keeper holds it (the label keeps the one it shows), so that rolling digits
// allocate nothing once each length has been shown.
class FloatTextNumbers
{
public:
    static constexpr int32_t kMaxDigits = 20;
    // The value in decimal, with leading zeros up to minDigits (at most 20).
    System::Ref<System::String> Get(uint64_t value, int32_t minDigits);

private:
    System::Ref<System::String> m_Kept[kMaxDigits][2];
};

// One pooled pop-up. Text slots leave the change-only widgets empty.
class FloatTextSlot final : public System::Object
{
    ZORVO_CLASS(FloatTextSlot, System::Object)
    ZORVO_DECLARE_FIELDS(GAME_FLOAT_TEXT_SLOT_FIELDS)

public:
    // The child names looked up in the templates.
    static constexpr const char* kTextLabel = "Label";
    static constexpr const char* kBackground = "Background";
    static constexpr const char* kNumber = "Number";
    static constexpr const char* kNumberLabel = "Number/Value";
    static constexpr const char* kArrow = "Arrow";

    // Free again: not rolling, hidden, and a running sequence completed at once (its removal
    // callback runs exactly once).
    void Reset();
    // How long the number counts from the old value to the new.
    static constexpr float kRollSeconds = 0.5f;
    void SetValues(int32_t digitCount, uint32_t from, uint32_t to);
    // While rolling: the number counts from the old value to the new, by the time gone.
    void RollDigits(float deltaTime);
    // Stops rolling and shows the new value, padded to the digit count.
    void ShowFinalValue();

    // The slot's sequence callbacks, made once (a slot's sequences allocate nothing once warm): the
    // sequence's end, the rolling's start and its end. They hold the slot weakly.
    void MakeCallbacks();
    const System::Ref<System::Action<>>& OnEnded() const { return onEnded; }
    const System::Ref<System::Action<>>& OnRollStart() const { return onRollStart; }
    const System::Ref<System::Action<>>& OnRollEnd() const { return onRollEnd; }
    // The strings of the numbers this slot's label shows.
    FloatTextNumbers& Numbers() { return m_Numbers; }
    // The root's transform and the arrow's object, taken once and kept while they are live: a live
    // component never changes its object, and a transform replaced on the root is gone (taken again).
    const System::Ref<ZorvoEngine::Transform>& RootTransform();
    const System::Ref<ZorvoEngine::GameObject>& ArrowObject();

private:
    // Next to the fields a pop-up reads; the number strings after them.
    System::Ref<ZorvoEngine::Transform> m_RootTransform;
    System::Ref<ZorvoEngine::GameObject> m_ArrowObject;
    // The root and arrow they were taken of, compared only; held, so that no other object can come
    // to stand at the same address while they are kept.
    System::Ref<ZorvoEngine::GameObject> m_TransformOf;
    System::Ref<ZorvoEngine::UI::Graphic> m_ArrowObjectOf;
    FloatTextNumbers m_Numbers;
};

using FloatTextSlotRef = System::Ref<FloatTextSlot>;

#define GAME_FLOAT_TEXT_WINDOW_FIELDS(F)                                                         \
    F(int32_t, slotCount, Public)                                                                \
    F(float, textInterval, Public)                                                               \
    F(float, changeInterval, Public)                                                             \
    F(System::Ref<ZorvoEngine::GameObject>, textTemplate, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, changeTemplate, Public)                              \
    F(float, textTimer, Private)                                                                 \
    F(float, changeTimer, Private)

class FloatTextWindow final : public UIWindow
{
    ZORVO_CLASS(FloatTextWindow, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_FLOAT_TEXT_WINDOW_FIELDS)

public:
    static constexpr int32_t kWindowId = 9;
    // The class defaults; the layout may give other values.
    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    bool PassesTapsThrough() const override { return true; }
    // Builds both pools and lets the controller reach them.
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;
    // The engine's frame message: texts, then value changes.
    void Update();
    void UpdateTexts(float deltaTime);
    void UpdateChanges(float deltaTime);
    void ShowNextText();
    void ShowNextChange();
    void ResetTextSlots();
    void ResetChangeSlots();

    int32_t TextSlotCount() const { return static_cast<int32_t>(m_TextSlots.size()); }
    int32_t ChangeSlotCount() const { return static_cast<int32_t>(m_ChangeSlots.size()); }
    FloatTextSlotRef GetTextSlot(int32_t index) const;
    FloatTextSlotRef GetChangeSlot(int32_t index) const;
    float TextTimer() const { return textTimer; }
    float ChangeTimer() const { return changeTimer; }

private:
    void BuildPool(const System::Ref<ZorvoEngine::GameObject>& templ, bool texts);

    std::vector<FloatTextSlotRef> m_TextSlots;
    std::vector<FloatTextSlotRef> m_ChangeSlots;
    // A change slot may be busy: set when a change starts, cleared by a scan that finds none.
    bool m_ChangeScanNeeded = false;
    // The root placed on top last, compared only (it may be gone).
    const ZorvoEngine::GameObject* m_LastPlaced = nullptr;
    // The first free slot of a kind for the item taken, made busy; null when none can show it.
    FloatTextSlotRef TakeSlot(const FloatTextItemRef& item, bool texts);
    // The slot's new sequence, holding the item and ended by the slot's end callback.
    static Tweening::Sequence& StartSequence(FloatTextSlot& slot, FloatTextItemRef&& item);
    // ShowNextText, then the interval to the next: a call of its own, so that the frames between
    // starts stay short.
    [[gnu::noinline]] void StartText();
    // RollDigits on every busy change slot, in order; notes whether any was busy.
    [[gnu::noinline]] void RollBusySlots(float deltaTime);
    // Places a slot's root on top with its scale and position; answers the root's transform.
    const System::Ref<ZorvoEngine::Transform>& PlaceSlotRoot(FloatTextSlot& slot, ZorvoEngine::Vector3 scale,
                                                             ZorvoEngine::Vector3 position);
};
} // namespace Game
