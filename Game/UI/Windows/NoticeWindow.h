#pragma once
// Window 5, the game's notices, four kinds that run on their own: 7 tips (a pair of slots where
// queued texts come up, rise, fade and go after 3 s), 8 a marquee (texts scroll from right to
// left, priority texts first), 9 a banner (an effect row's icon and name with a text, 3 s) and
// 12 a slide panel (an effect row's icon with a text, sliding in, staying 2 s, sliding out).

#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace ZorvoEngine
{
class RectTransform;
class Transform;
class Sprite;
namespace UI
{
class Text;
class Image;
class Graphic;
} // namespace UI
} // namespace ZorvoEngine

namespace Game
{
using StringList = System::List<System::Ref<System::String>>;

class NoticeWindow final : public UIWindow
{
    ZORVO_CLASS(NoticeWindow, UIWindow)

public:
#define GAME_NOTICE_TIP_SLOT_FIELDS(F)                                                           \
    F(System::Boolean, visible, Private)                                                         \
    F(System::Boolean, risen, Private)                                                           \
    F(float, elapsed, Public)                                                                    \
    F(System::Ref<ZorvoEngine::Transform>, root, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, text, Public)                                          \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Graphic>>>, graphics, Public)
    class TipSlot final : public System::Object
    {
        ZORVO_CLASS(TipSlot, System::Object)
        ZORVO_DECLARE_FIELDS(GAME_NOTICE_TIP_SLOT_FIELDS)
        void SetVisible(bool value);
        void Hide();
        bool IsVisible() const { return visible; }
        bool IsRisen() const { return risen; }
        void SetRisen(bool value) { risen = value; }
    };

#define GAME_NOTICE_RISE_TARGET_FIELDS(F) F(System::Ref<ZorvoEngine::Transform>, root, Public)
    class TipRiseTarget final : public System::Object
    {
        ZORVO_CLASS(TipRiseTarget, System::Object)
        ZORVO_DECLARE_FIELDS(GAME_NOTICE_RISE_TARGET_FIELDS)
        ZorvoEngine::Vector3 Get();
        void Set(ZorvoEngine::Vector3 position);
    };

    using RectRef = System::Ref<ZorvoEngine::RectTransform>;
    using TextRef = System::Ref<ZorvoEngine::UI::Text>;
    using ImageRef = System::Ref<ZorvoEngine::UI::Image>;

#define GAME_NOTICE_WINDOW_FIELDS(F)                                                             \
    F(RectRef, marqueeRoot, Public)                                                              \
    F(TextRef, marqueeText, Public)                                                              \
    F(System::Boolean, marqueeVisible, Private)                                                  \
    F(System::Boolean, marqueeRunning, Private)                                                  \
    F(System::Ref<StringList>, priorityQueue, Private)                                           \
    F(System::Ref<StringList>, normalQueue, Private)                                             \
    F(float, startX, Private)                                                                    \
    F(float, fastSpeed, Public)                                                                  \
    F(float, slowSpeed, Public)                                                                  \
    F(float, slowDownX, Private)                                                                  \
    F(float, entryDistance, Public)                                                              \
    F(System::Ref<System::Array<RectRef>>, tipRoots, Public)                                     \
    F(System::Ref<System::Array<TextRef>>, tipTexts, Public)                                     \
    F(System::Ref<System::Array<ImageRef>>, tipBackgrounds, Public)                              \
    F(System::Ref<System::Array<System::Ref<TipSlot>>>, tipSlots, Private)                       \
    F(System::Ref<StringList>, tipQueue, Private)                                                \
    F(System::Boolean, tipsRunning, Private)                                                     \
    F(float, fadeStart, Private)                                                                 \
    F(float, fadeDuration, Private)                                                              \
    F(float, fadeAlpha, Public)                                                                  \
    F(float, riseDelay, Private)                                                                 \
    F(float, riseDuration, Private)                                                              \
    F(float, tipLife, Private)                                                                   \
    F(float, tipMargin, Private)                                                                 \
    F(ZorvoEngine::Vector3, riseEnd, Private)                                                    \
    F(RectRef, bannerRoot, Public)                                                               \
    F(ImageRef, bannerIcon, Public)                                                              \
    F(TextRef, bannerName, Public)                                                               \
    F(TextRef, bannerMessage, Public)                                                            \
    F(System::Boolean, bannerRunning, Private)                                                   \
    F(float, bannerElapsed, Private)                                                             \
    F(float, bannerLife, Public)                                                                 \
    F(RectRef, panelRoot, Public)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, panelIconFrame, Public)                              \
    F(ImageRef, panelIcon, Public)                                                               \
    F(TextRef, panelText, Public)                                                                \
    F(System::Boolean, panelRunning, Private)                                                    \
    F(int32_t, panelPhase, Private)                                                              \
    F(float, panelElapsed, Private)                                                              \
    F(float, slideTime, Private)                                                                 \
    F(float, holdTime, Public)
    ZORVO_DECLARE_FIELDS(GAME_NOTICE_WINDOW_FIELDS)

    static constexpr int32_t kWindowId = 5;
    // While a notice passes the window stands on the top window layer, in front of its windows.
    static constexpr int32_t kPassingLayer = 9;
    static constexpr const char16_t* kIconFormat = u"effect_{0}";

    void Ctor();
    System::Ref<System::String> GetWindowName() override;
    bool PassesTapsThrough() const override { return true; }
    void OnBindElements() override { BindElements(); }
    void OnInit() override { PrepareSlots(); }
    void OnShow(bool shown) override { OnShowHook(shown); }
    void Update() { UpdateNotices(); }

    void BindElements();
    void HideAll();
    void PrepareSlots();
    void OnShowHook(bool shown);
    void UpdateNotices();

    using UIWindow::Show;
    void Show(int32_t kind, const System::Ref<System::String>& text, int32_t id, bool priority);
    void QueueTip(const System::Ref<System::String>& text);
    void SetMarqueeVisible(bool visible);
    bool IsMarqueeVisible() const { return marqueeVisible; }
    void SetBannerVisible(bool visible);
    bool IsBannerActive();
    void SetPanelVisible(bool visible);
    bool IsPanelActive();

    // For tests: state the notices keep.
    System::Ref<TipSlot> GetTipSlot(int32_t index) const;
    int32_t QueuedTips() const;
    bool TipsRunning() const { return tipsRunning; }
    bool MarqueeRunning() const { return marqueeRunning; }
    bool BannerRunning() const { return bannerRunning; }
    bool PanelRunning() const { return panelRunning; }
    bool IsPassing() const { return marqueeRunning || tipsRunning || bannerRunning || panelRunning; }
    int32_t PanelPhase() const { return panelPhase; }
    float StartX() const { return startX; }

private:
    // In front of every window while a notice passes (windows opened over it since included), on
    // its table layer again once all have passed.
    void StandInFront(bool passing);
    // Whether the loading window covers the screen: the notices wait for it to go.
    static bool Covered();
    void UpdateMarquee();
    void UpdateTips();
    void FitTip(TipSlot& slot);
    // The tips shown stand clear of the controls of the windows that take taps (the front window,
    // the HUD beside it): the tips' holder moves from its own place, the tips' rise still to come
    // included, the least that leaves them over none of them, or stays there when nothing would. A
    // tip coming in alone is placed from the holder's own place; while tips show they are placed
    // again whenever a control comes under them (a window opened, a result's buttons shown after
    // the tip came in), and left where they are while they cover none.
    void PlaceTipsClear(bool comingIn);
    void UpdateBanner();
    void UpdatePanel();
    System::Ref<ZorvoEngine::Sprite> IconOfEffect(int32_t id, bool& found);
    // The tips' holder where the layout puts it, kept as the first tip moves it.
    ZorvoEngine::Vector3 m_TipsHome{};
    bool m_TipsHomeKnown = false;
    // The time since the tips shown were last looked at against the controls under them.
    float m_TipsLookedAt = 0.0f;
};
} // namespace Game
