#pragma once
// A drop-down list box of the canvas UI: a header row shows the selected entry's label and an
// arrow; a click on it opens a scroll view under it that grows, over a short animation, until it
// shows at most maxVisibleItems entries. A click on an entry selects it (the header shows its
// label, its button is disabled while it is the selection, SelectionChanged fires). The box closes
// on a header click, on Escape, when another box opens, when CloseIfPointerOutside finds the
// pointer outside, or when a listener calls Close. Windows add entries by cloning the last one.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <functional>

namespace Game
{
class ListBox;

enum class ListBoxState : int32_t
{
    Open = 0,
    Closed = 1,
    Opening = 2,
    Closing = 3,
};

#define GAME_LIST_BOX_HEADER_FIELDS(F)                                                           \
    F(System::Ref<ListBox>, owner, Public)                                                       \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Graphic>, arrow, Public)                                      \
    F(float, height, Public)                                                                     \
    F(float, closedAngle, Public)                                                                \
    F(float, openAngle, Public)

class ListBoxHeader final : public GameBehaviour
{
    ZORVO_CLASS(ListBoxHeader, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_LIST_BOX_HEADER_FIELDS)

public:
    // The arrow's world angle about z (closed) and the header's height.
    void Awake();
};

#define GAME_LIST_BOX_ITEM_FIELDS(F)                                                             \
    F(System::Ref<ListBox>, owner, Public)                                                       \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(int32_t, value, Public)                                                                    \
    F(System::Ref<ZorvoEngine::ZorvoEvent>, clicked, Public)                                     \
    F(System::Ref<ZorvoEngine::RectTransform>, rectTransform, Public)                            \
    F(float, height, Public)

class ListBoxItem final : public GameBehaviour
{
    ZORVO_CLASS(ListBoxItem, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_LIST_BOX_ITEM_FIELDS)

public:
    // Height taken, the button's click bound, and the entry appended to its owner's entries.
    void Awake();
    // The owner's selection becomes this entry; then `clicked` fires.
    void OnClicked();
};

#define GAME_LIST_BOX_FIELDS(F)                                                                  \
    F(System::Ref<ZorvoEngine::Transform>, siblingRoot, Public)                                  \
    F(System::Ref<ListBoxHeader>, header, Public)                                                \
    F(System::Ref<ZorvoEngine::UI::ScrollRect>, viewBox, Public)                                 \
    F(ListBoxState, state, Public)                                                               \
    F(int32_t, pointerState, Public)                                                             \
    F(System::Ref<ListBoxItem>, selected, Public)                                                \
    F(System::Boolean, animateOpening, Public)                                                   \
    F(System::Boolean, animateClosing, Public)                                                   \
    F(float, transitionSpeed, Public)                                                            \
    F(int32_t, maxVisibleItems, Public)                                                          \
    F(System::Boolean, autoSelect, Public)                                                       \
    F(System::Boolean, captureAutoSelectEvent, Public)                                           \
    F(System::Ref<System::List<System::Ref<ListBoxItem>>>, items, Public)                        \
    F(System::Boolean, suppressNextSelectionChanged, Public)                                     \
    F(System::Ref<ZorvoEngine::RectTransform>, content, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, viewBoxObject, Public)                               \
    F(float, contentHeight, Public)                                                              \
    F(float, viewHeight, Public)                                                                 \
    F(System::Ref<ZorvoEngine::RectTransform>, rectTransform, Public)                            \
    F(System::Ref<ListBoxItem>, shownSelection, Public)                                          \
    F(System::Boolean, openStartPending, Public)                                                 \
    F(System::Boolean, closeStartPending, Public)                                                \
    F(System::Ref<ZorvoEngine::ZorvoEvent>, SelectionChanged, Public)

class ListBox final : public GameBehaviour
{
    ZORVO_CLASS(ListBox, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_LIST_BOX_FIELDS)

public:
    static constexpr float kArrowSeconds = 0.35f;
    static constexpr float kItemStep = 28.0f;

    // Maps the content's anchored position once opening completes (optional).
    std::function<ZorvoEngine::Vector2(ZorvoEngine::Vector2)> openedCallback;

    void Ctor();
    void Awake();
    void Start();
    void Update();

    void Open() { state = ListBoxState::Opening; }
    void Close() { state = ListBoxState::Closing; }
    void Toggle();
    void SetMaxVisibleItems(int32_t count);
    void AddItem(const System::Ref<System::String>& text) { AddItem(text, -1); }
    void AddItem(const System::Ref<System::String>& text, int32_t value);
    bool SelectByValue(int32_t value);
    bool SelectByText(const System::Ref<System::String>& text);
    bool SelectByTextAndValue(const System::Ref<System::String>& text, int32_t value);
    void SelectIndex(int32_t index);
    bool TryGetIndexOfValue(int32_t value, int32_t& index) const;
    void RecomputeHeights();
    void MarkPointerOutside() { pointerState = 1; }
    void MarkPointerInside() { pointerState = 0; }
    void CloseIfPointerOutside();

    // The box that is opening or open (at most one), or null.
    static ListBox* Current();

private:
    void BeginOpening();
    void BeginClosing();
    void FinishClosing();
    void TurnArrow(float angle);
    // Height of the box and of the content, each with anchored position y = -height.
    void WriteHeights(float box, float contentValue);
    void SyncSelection();

    static inline System::WeakRef<ListBox> s_Current;
};
} // namespace Game

ZORVO_DECLARE_ENUM(Game::ListBoxState)
