#pragma once
// Window 56, the guide overlay, on its prefab: a blocker over the screen (dimmed on the intro page,
// transparent for a whole-screen step), a highlight hole with its frame and a bouncing arrow that
// point at a widget, a click area over the hole, a tip bubble next to the guide figure, and the
// intro page of a group with its name and picture. Every show reads the running group and step of
// the guide controller, lays itself out from the step row's numbers and hands the click area to the
// controller, which sets up the step's completion condition.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"

#include <array>

namespace Tweening
{
class Sequence;
}

namespace Game
{
class EffectDisplayInfo;

// The layout numbers of a guide step row (the row's fields by their meaning).
struct GuideStepLayout
{
    uint8_t arrowAngleIndex = 0;
    uint8_t bubblePlacement = 0;
    int32_t tipTextId = 0;
    int32_t figureX = 0, figureY = 0;
    uint8_t figurePose = 0;
    int32_t bubbleX = 0, bubbleY = 0, bubbleWidth = 0, bubbleHeight = 0;
    int32_t arrowX = 0, arrowY = 0, arrowToX = 0, arrowToY = 0;
    int32_t holeX = 0, holeY = 0, holeScaleX = 0, holeScaleY = 0;
    int32_t frameWidth = 0, frameHeight = 0;

    static GuideStepLayout From(const GuideStepRow& row);
};

#define GAME_WIN56_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, blocker, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, introPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, stepPanel, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, tipPanel, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Graphic>, blockerGraphic, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, introTitle, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::RawImage>, introImage, Public)                                \
    F(System::Ref<ZorvoEngine::RectTransform>, stepPanelRect, Public)                            \
    F(System::Ref<ZorvoEngine::UI::Graphic>, arrow, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Graphic>, frame, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::RawImage>, hole, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Button>, clickArea, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, tapAnywhere, Public)                                 \
    F(System::Ref<ZorvoEngine::RectTransform>, tipPanelRect, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, tipText, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Graphic>, bubble, Public)                                     \
    F(System::Ref<ZorvoEngine::Transform>, figureAnchor, Public)                                 \
    F(int32_t, stepNumber, Public)

class Win56View final : public UIWindow
{
    ZORVO_CLASS(Win56View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN56_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 56;
    static constexpr uint16_t kFigureEffect = 11002;
    static constexpr int32_t kFigureEntry = 10;
    static constexpr int32_t kSkipDialogText = 230678;
    static constexpr std::array<float, 8> kArrowAngles{0, 45, 90, 135, 180, 225, 270, 315};
    static constexpr const char16_t* kHoleTexture = u"guide_hole";
    static constexpr const char16_t* kIntroPicturePrefix = u"guide_intro_";

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;

    void Refresh();
    void OnSkip();
    void OnGo();
    void OnAdvance();
    void OnBackgroundTap();
    // Follows the tap step's button on and off the screen.
    void Update();

    // The running step's copies (taken at every show).
    const GuideGroupRow& GetGroup() const { return m_Group; }
    const GuideStepRow& GetStep() const { return m_Step; }

private:
    void LayoutStepPanel(const GuideStepLayout& layout);
    void LayoutTipPanel(const GuideStepLayout& layout);
    void SpawnFigure(uint8_t pose);
    void StopArrow();
    // The click area back on its own event: a tap step lends it another button's event, from which
    // the advance listener is taken off again.
    void ReleaseClickArea();
    // Blocker, intro, step and tip panels hidden, the arrow stopped and the click area given back.
    void HidePanels();
    // Whether the tap step's button has moved away from the hole that points at it (the side menu
    // folded away with it): the highlight goes with it until it is back.
    bool TargetLeftTheHole() const;

    GuideGroupRow m_Group{};
    GuideStepRow m_Step{};
    System::Ref<EffectDisplayInfo> m_FigureInfo;
    System::Ref<Tweening::Sequence> m_ArrowTween;
    System::Ref<ZorvoEngine::UI::ClickEvent> m_OwnClick;
    System::Ref<ZorvoEngine::ZorvoAction> m_Advance;
    bool m_HoleLoaded = false;
    // The panels are hidden because the tap step's button is not on the screen.
    bool m_HiddenForTarget = false;
    // Whether the step laid its hole (and the click area) over a button.
    bool m_HoleLaid = false;
};
} // namespace Game
