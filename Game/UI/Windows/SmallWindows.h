#pragma once
// Small shared windows: a panel that shows one extra object while it is shown (with back and
// back-to-main buttons), a window that asks whether to leave the current scene, the drag panel
// whose slots change places when dropped on one another, window 52's two-panel curtain that slides on hub codes, and window 65's
// full-window colour fade driven by the hub.

#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Widgets/SmallComponents.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <unordered_map>

namespace ZorvoEngine::UI
{
class Graphic;
class Image;
class RawImage;
class Text;
} // namespace ZorvoEngine::UI
namespace ZorvoEngine
{
class Texture;
}

namespace Game
{
#define GAME_TOGGLE_PANEL_VIEW_FIELDS(F) F(System::Ref<ZorvoEngine::GameObject>, extraObject, Public)

class TogglePanelView final : public UIWindow
{
    ZORVO_CLASS(TogglePanelView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_TOGGLE_PANEL_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 20;
    System::Ref<System::String> GetWindowName() override;
    void OnShow(bool shown) override;
    void BackToMain();
    void Back();
};

// A window whose one button asks, in the message box, whether to leave the current scene.
class HomeTipView final : public UIWindow
{
    ZORVO_CLASS(HomeTipView, UIWindow)

public:
    static constexpr int32_t kWindowId = 62;
    static constexpr int32_t kTitleText = 160107;
    static constexpr int32_t kQuestionText = 160119;
    static constexpr int32_t kStayText = 21521;
    static constexpr int32_t kLeaveText = 21520;
    System::Ref<System::String> GetWindowName() override;
    // Two labelled buttons, stay and leave (the box's close button hidden); leaving asks the
    // scene flow to leave the current scene while the home scene exists.
    void AskLeave();
};

#define GAME_DRAG_PANEL_SLOT_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture, Public)                                   \
    F(System::Boolean, filled, Private)

// One slot of the drag panel: a drag relay with a picture, draggable while filled. Its object is
// named with its decimal index.
class DragPanelSlot final : public DragRelay
{
    ZORVO_CLASS(DragPanelSlot, DragRelay)
    ZORVO_DECLARE_FIELDS(GAME_DRAG_PANEL_SLOT_FIELDS)

public:
    void SetPicture(const System::Ref<ZorvoEngine::Texture>& texture);
    bool IsFilled() const { return filled; }
    void SetFilled(bool value);
};

using DragPanelSlotArray = System::Array<System::Ref<DragPanelSlot>>;

#define GAME_DRAG_PANEL_VIEW_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::RawImage>, background, Public)                                \
    F(System::Ref<DragPanelSlotArray>, slots, Public)                                            \
    F(System::Ref<ZorvoEngine::UI::RawImage>, pictureSource, Public)

// Six slots the player rearranges by dragging one onto another; each show starts from the
// default order.
class DragPanelView final : public UIWindow
{
    ZORVO_CLASS(DragPanelView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_DRAG_PANEL_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 111;
    static constexpr const char16_t* kBackgroundTexture = u"DragPanelBackground";
    static constexpr const char16_t* kSlotTexture = u"DragPanelSlots";
    static constexpr uint8_t kDefaultOrder[6] = {0, 1, 2, 3, 4, 5};

    System::Ref<System::String> GetWindowName() override;
    // The slots' end-of-drag events lead to OnSlotDragEnded.
    void OnInit() override;
    void OnShow(bool shown) override;
    void LoadBackground();
    void LoadSlotPicture(const System::Ref<System::String>& name);
    // Slot order[i] moves to where slot i stood; nothing moves unless order is a full list of
    // slot indexes.
    void Arrange(const System::Ref<System::Array<uint8_t>>& order);
    void OnSlotDragEnded(const PointerRecordRef& e);
    void SwapSlots(const System::Ref<DragPanelSlot>& a, const System::Ref<DragPanelSlot>& b);
    void SnapBack(const System::Ref<DragPanelSlot>& slot);
    void Back();
    // The place recorded for a slot (zero when none).
    ZorvoEngine::Vector3 PlaceOf(const System::Ref<DragPanelSlot>& slot) const;

private:
    int32_t SlotCount() const;
    std::unordered_map<const DragPanelSlot*, ZorvoEngine::Vector3> m_Places;
};

#define GAME_WIN52_VIEW_FIELDS(F)                                                                \
    F(System::Boolean, animate, Private)                                                         \
    F(System::Ref<ZorvoEngine::UI::Graphic>, panelA, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Graphic>, panelB, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, caption, Public)                                       \
    F(System::Ref<ZorvoEngine::Component>, optionObject, Public)                                 \
    F(ZorvoEngine::Vector2, panelAHome, Private)                                                 \
    F(ZorvoEngine::Vector2, panelBHome, Private)

class Win52View final : public UIWindow, public IEventListener<StateCode>
{
    ZORVO_CLASS(Win52View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN52_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 52;
    static constexpr int32_t kCaptionText = 20666;
    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnShow(bool shown) override;
    void OnDestroy() override;
    void OnEvent(const StateCode& code) override;
    void RaiseCode11();
    bool IsAnimated() const { return animate; }

private:
    void Finish();
};

#define GAME_WIN65_VIEW_FIELDS(F) F(System::Ref<ZorvoEngine::UI::Image>, image, Public)

class Win65View final : public UIWindow, public IEventListener<StateCode>, public IEventListener<Window65Record>
{
    ZORVO_CLASS(Win65View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN65_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 65;
    // The fade's payload on the hub (from, to, close when done, duration).
    using FadeRequest = Window65Record;
    static FadeRequest MakeFadeRequest(ZorvoEngine::Color32 from, ZorvoEngine::Color32 to, bool closeWhenDone,
                                       float duration);

    System::Ref<System::String> GetWindowName() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;
    void OnEvent(const StateCode& code) override;
    void OnEvent(const Window65Record& request) override;
};
} // namespace Game
