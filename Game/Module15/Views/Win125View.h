#pragma once
// Window 125, the three-opponent challenge: the three opponents side by side (a pooled model under
// each slot's anchor with its name, power and points), the attempts, progress, bonus, points, power,
// count and refresh lines above them, and the challenge, refresh and link buttons. Selecting a slot
// moves the frame and the plate under it and lights its model; the slots play as the controller
// drives them.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module15/Views/ContestSlots.h"
#include "Game/Module15/Win125Calls.h"
#include "Game/UI/Framework/UIWindow.h"

#include <array>

namespace Game
{
// One opponent's slot, with the opponent's points.
struct Win125Slot : ContestSlot
{
    System::Ref<ZorvoEngine::UI::Text> pointsText;
};

#define GAME_WIN125_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::Transform>, plateHome, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, selectionFrame, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, progressMark, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, deselectButton, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, progressText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, formationText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, attemptsText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusNumberText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, bonusText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, powerText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, freeRefreshText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, refreshPriceText, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Image>, progressBar, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture1, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture3, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::RawImage>, plate, Public)

class Win125View final : public UIWindow, public Win125Calls
{
    ZORVO_CLASS(Win125View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN125_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 125;
    static constexpr int32_t kSlots = 3;
    static constexpr uint8_t kNoSlot = 255;
    static constexpr const char16_t* kPicture1Name = u"Contest/background";
    static constexpr const char16_t* kPlateName = u"Contest/plate";
    static constexpr const char16_t* kPicture3Name = u"Contest/banner";
    static constexpr int32_t kPowerText = 21108, kPointsText = 20726, kBonusText = 20733, kFormationText = 20070;
    static constexpr int32_t kProgressDoneText = 20729, kProgressText = 20554;
    static constexpr uint16_t kRankingKey = 4;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    // Every frame while the window object is active: the controls that wait for the opponents.
    void Update();

    // The face.
    void SetSlotTexts(uint8_t slot, const System::Ref<System::String>& name, uint32_t power, int32_t points) override;
    void SelectSlot(uint8_t slot) override;
    System::Ref<System::IEnumerator> CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent) override;
    void SetAttemptsText(const System::Ref<System::String>& text) override;
    void SetBonus(uint8_t bonus) override;
    void SetProgress(float fraction) override;
    void SetRefreshText(const System::Ref<System::String>& text, bool free) override;
    void SetPointsText(const System::Ref<System::String>& text) override;
    void SetPowerText(const System::Ref<System::String>& text) override;
    void SetCountText(const System::Ref<System::String>& text) override;
    void ShowFormationName();

    // Wired in the layout.
    void OnChallenge();
    void OnBuyRefresh();
    void OnOpenWindow13();
    void OnOpenWindow106();
    void OnOpenWindow80();
    void OnHome();
    void OnBack();
    void Deselect() { SelectSlot(kNoSlot); }

    void Relayout();
    void OnPictureLoaded() { ++picturesLoaded; }
    const std::array<Win125Slot, kSlots>& Slots() const { return slots; }

    static System::Ref<System::IEnumerator> OpenRoutine(System::Ref<Win125View> self);

private:
    void BindWidgets();
    bool Shown() const;

    std::array<Win125Slot, kSlots> slots{};
    // The controls that wait for the opponents, switched off while they come in.
    Ui::ReadyGate readyGate;
    int32_t picturesLoaded = 0;
};
} // namespace Game
