#pragma once
// Small shared windows: a panel that shows one extra object while it is shown (with back and
// back-to-main buttons), window 52's two-panel curtain that slides on hub codes, and window 65's
// full-window colour fade driven by the hub.

#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine::UI
{
class Graphic;
class Image;
class Text;
} // namespace ZorvoEngine::UI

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
