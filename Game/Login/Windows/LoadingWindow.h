#pragma once
// Window 4: the full-screen loading window. Its bar follows the start-up stage's progress source
// (smoothed, never going back within a stage), a stage label with a percentage, a random tip and a
// random general's picture and name. A second mode plays a transition effect instead; it closes at
// once or through a fade to black and back.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Hook.h"
#include "Game/Scene/EffectData.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Platform/Tween/Tween.h"

#include <functional>

namespace Game
{
// What the bar reads in one frame: the raw progress values of the stages' sources and the two
// download labels.
struct LoadingInputs
{
    float downloadA = 0;
    float downloadB = 0;
    System::Ref<System::String> downloadLabelA;
    System::Ref<System::String> downloadLabelB;
    float tables = 0;
    float atlases = 0;
    float windows = 0;
    float homeScene = 0;
    float battleScene = 0;
};

// The bar's state and its per-frame step.
struct LoadingBar
{
    static constexpr const char16_t* kTablesLabel = u"Loading data";
    static constexpr const char16_t* kInterfaceLabel = u"Loading interface";
    static constexpr const char16_t* kSceneLabel = u"Entering the world";
    static constexpr const char16_t* kBattleLabel = u"Entering the battle";

    float sourceValue = 0;
    float lastSourceValue = 0;
    float target = 0;
    float displayed = 0;
    float shown = 0;
    float labelTimer = 0;
    float bar = 0;
    System::Ref<System::String> stageLabel;

    void Reset();
    // One frame of a start-up stage (a signed byte; stages outside 0-11 take no source).
    void Step(int32_t stage, const LoadingInputs& inputs, float frameTime);
    // The load is done (the window fades out): the bar stands full, not where its climb had reached.
    void Finish();
};

// Where the loading window reads the start-up stage and the progress sources it does not reach
// itself (downloads, scene loads). The start-up installs them; while one is missing it reads -1
// for the stage (no source) and 0 for a progress.
struct LoadingSources
{
    static inline Hook<int32_t()> Stage{"LoadingSources", "Stage"};
    static inline Hook<void(LoadingInputs&)> Fill{"LoadingSources", "Fill"};
};

#define GAME_WIN4_VIEW_FIELDS(F)                                                                 \
    F(System::Ref<ZorvoEngine::GameObject>, panelA, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, panelB, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, roleText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, tipText, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Slider>, progressBar, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, percentText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Graphic>, fadeCover, Public)                                  \
    F(uint16_t, roleId, Private)                                                                 \
    F(System::Boolean, transitionDone, Private)                                                  \
    F(System::Boolean, pictureShown, Private)                                                    \
    F(System::Boolean, frozen, Public)                                                           \
    F(System::Ref<EffectData>, effect, Private)                                     \
    F(int32_t, tipIdMin, Public)                                                                 \
    F(int32_t, tipIdMax, Public)                                                                 \
    F(System::Ref<Tweening::Sequence>, fadeTween, Private)

class Win4View final : public UIWindow
{
    ZORVO_CLASS(Win4View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN4_VIEW_FIELDS)

public:
    static constexpr uint16_t kFallbackRole = 105;
    static constexpr const char16_t* kPictureFormat = u"Loading/pic_{0}";
    static constexpr const char16_t* kFixedPicture = u"Loading/pic_000";
    static constexpr const char16_t* kFixedTip = u"Loading...";
    static constexpr const char16_t* kFixedRoleText = u"";
    static constexpr const char16_t* kRoleSeparator = u" - ";
    static constexpr const char16_t* kPercentFormat = u"{0} {1}%";
    // The seven children the init hook binds by name.
    static constexpr const char* kChildNames[7] = {"PanelA", "PanelB", "Picture", "RoleText", "TipText", "ProgressBar", "PercentText"};

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    void OnShow(bool show) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    // Its loading screen covers what opens while it shows; the transition mode only plays its effect.
    bool CoversLaterWindows() const override { return !IsDead(panelA.Get()) && panelA->get_activeSelf(); }
    void Update();

    void RefreshPicture();
    void PlayTransition();
    void FadeOut();
    void RefreshIfNeeded();
    uint16_t GetRoleId() const { return roleId; }
    bool IsPictureShown() const { return pictureShown; }
    void ClearPictureShown() { pictureShown = false; }
    bool IsTransitionDone() const { return transitionDone; }
    bool IsFading() const { return fadeTween.Get() != nullptr; }
    const LoadingBar& Bar() const { return m_Bar; }
    // The window's transition effect has finished.
    void OnTransitionFinished() { transitionDone = true; }

private:
    void StopEffect();
    void ShowPanels(bool show);
    // The bar and its label with the percentage, as the bar stands.
    void ShowBar();
    LoadingBar m_Bar;
};
} // namespace Game
