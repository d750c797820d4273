#pragma once
// Window 110, the tapping bout of timed entry 19: the intro panel (the entry's information and the
// enter button), the start panel once the server let the player in, the running panel (countdown,
// progress, the action button) and the result panel, one after another; the actor on the window,
// its three effects, the outcome markers, the blinking graphic, the moving pointer, the tap hint
// and the hopping auto-mode label. While it shows, its own music plays. Widgets the prefab leaves
// unassigned are found once by their child names.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module15/Views/Win110Actor.h"
#include "Game/TappingBout/Win110Calls.h"
#include "Game/UI/Framework/UIWindow.h"

namespace Game
{
class EffectData;

using Win110TextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;

#define GAME_WIN110_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture1, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture2, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture3, Public)                                  \
    F(System::Ref<ZorvoEngine::Transform>, actorAnchor, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, introPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, startPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, runningPanel, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, resultPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, infoGroup, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Image>, progress, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Toggle>, autoToggle, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Graphic>, blinkingGraphic, Public)                            \
    F(System::Ref<ZorvoEngine::GameObject>, autoLabel, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, doubleMarker, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, stallMarker, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, penaltyMarker, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, tapHint, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, openMarker, Public)                                  \
    F(System::Ref<Win110TextArray>, windowTexts, Public)                                         \
    F(System::Ref<ZorvoEngine::Transform>, effectAnchorA, Public)                                \
    F(System::Ref<ZorvoEngine::Transform>, effectAnchorB, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, resultText, Public)                                    \
    F(System::Ref<Win110TextArray>, labels, Public)                                              \
    F(System::Ref<ZorvoEngine::Transform>, pointer, Public)

class Win110View final : public UIWindow, public Win110Calls
{
    ZORVO_CLASS(Win110View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN110_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 110;
    static constexpr int32_t kLabelCount = 17;
    static constexpr int32_t kMusic = 14;
    static constexpr int32_t kResultSound = 1019;
    static constexpr uint8_t kFlagsQuery = 116;
    static constexpr int32_t kAutoFlag = 12;
    // The three pictures' fixed names (below the picture store's folder).
    static constexpr const char16_t* kPictures[3] = {u"Bout/pic_000", u"Bout/pic_001", u"Bout/pic_002"};

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnDestroy() override;

    // Buttons and the toggle.
    void OnBack();
    void OnEnter();
    void OnMainButton();
    void OnAutoToggle();

    // The face.
    void Refresh() override;
    void ShowResult(uint8_t result) override;
    void OnEntered() override;
    void SetCountdown(int32_t seconds) override;
    void SetProgress(uint8_t score) override;
    void ShowOutcomeMarker(int32_t outcome) override;
    Win110ActorCalls* GetActor() override { return actor.Get(); }

    void OnFlagsReady(bool ok);
    void LoadImages();
    void CreateActor();
    // 1: effect 47, 2: effect 48.
    void SetActorEffect(int32_t which, bool play);
    void ShowIntro();
    void ShowStart();
    void ShowRunning();
    void ShowResultPanel();
    void HidePanels();

    // The start, running or result panel shows (the actor stands on them).
    bool IsPastIntro() const;
    const System::Ref<Win110Actor>& GetActorObject() const { return actor; }
    const System::Ref<Win110IdleHint>& GetIdleHint() const { return idleHint; }
    const System::Ref<EffectData>& GetEffect(int32_t id) const;
    const System::Ref<System::String>& GetCountdownText() const { return countdownText; }

private:
    void BindWidgets();

    System::Ref<EffectData> effect20;
    System::Ref<EffectData> effect47;
    System::Ref<EffectData> effect48;
    System::Ref<Win110Actor> actor;
    System::Ref<Win110IdleHint> idleHint;
    System::Ref<System::String> countdownText;
};
} // namespace Game
