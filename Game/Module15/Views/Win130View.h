#pragma once
// Window 130, the challenge with its battle log: the three opponents side by side (a pooled model
// under each slot's anchor with its name, power and level), the attempts, points, power, own rank
// and cooldown lines, the refresh button with its 3-second cooldown and the battle log panel over
// its list of log cells. Selecting a slot moves the frame and the plate under it and lights its
// model; the slots play as the controller drives them.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Module15/Views/ContestSlots.h"
#include "Game/Module15/Win130Calls.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

#include <array>

namespace Game
{
// One opponent's slot, with the opponent's level.
struct Win130Slot : ContestSlot
{
    System::Ref<ZorvoEngine::UI::Text> levelText;
};

#define GAME_WIN130_VIEW_FIELDS(F)                                                               \
    F(System::Ref<RecyclingScrollList>, battleLogList, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, selectionFrame, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, battleLogPanel, Public)                              \
    F(System::Ref<ZorvoEngine::UI::Text>, cooldownText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, attemptsText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, rankText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsLevelText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, powerText, Public)                                     \
    F(System::Ref<ZorvoEngine::Transform>, emptyLogLabel, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, refreshImage, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Selectable>, refreshButton, Public)                           \
    F(System::Ref<ZorvoEngine::UI::RawImage>, picture, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::RawImage>, plate, Public)

class Win130View final : public UIWindow, public Win130Calls
{
    ZORVO_CLASS(Win130View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN130_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 130;
    static constexpr int32_t kSlots = 3;
    static constexpr const char16_t* kPictureName = u"Challenge/background";
    static constexpr const char16_t* kPlateName = u"Challenge/plate";
    static constexpr const char16_t* kRefreshCoolingSprite = u"challenge_refresh_off";
    static constexpr const char16_t* kRefreshReadySprite = u"challenge_refresh";
    // Minutes and seconds of the cooldown line.
    static constexpr const char16_t* kCooldownFormat = u"{0:D2}:{1:D2}";
    static constexpr float kRefreshCooldownSeconds = 3.0f;
    static constexpr int32_t kPowerText = 21108, kLevelText = 100080;
    static constexpr int32_t kCooldownLine = 21166, kCooldownName = 21342, kNoCooldownText = 21339;
    static constexpr uint16_t kRankingKey = 18;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    // Every frame while the window object is active: the cooldown line.
    void Update();

    // The face.
    void SetSlotTexts(uint8_t slot, const System::Ref<System::String>& name, uint32_t power, uint16_t level) override;
    void SelectSlot(uint8_t slot) override;
    System::Ref<System::IEnumerator> CreateShowSlotRoutine(uint8_t slot, const Win125Opponent& opponent) override;
    void SetAttemptsText(const System::Ref<System::String>& text) override;
    void SetPointsTexts(const System::Ref<System::String>& level, const System::Ref<System::String>& points) override;
    void SetRankText(const System::Ref<System::String>& text) override;
    void SetPowerText(const System::Ref<System::String>& text) override;

    // Wired in the layout.
    void OnChallenge();
    void OnRefresh();
    void OnOpenWindow13();
    void OnOpenWindow106();
    void OnOpenWindow80();
    void OnHome();
    void OnBack();
    void ShowBattleLog();
    void HideBattleLog();
    void OnSlot0() { SelectSlot(0); }
    void OnSlot1() { SelectSlot(1); }
    void OnSlot2() { SelectSlot(2); }

    void Relayout();
    void UpdateCooldownText();
    void EndRefreshCooldown();
    void StopRefreshCooldown();
    void OnPictureLoaded() { ++picturesLoaded; }
    bool IsRefreshCooling() const { return refreshCooling; }
    const std::array<Win130Slot, kSlots>& Slots() const { return slots; }

    static System::Ref<System::IEnumerator> OpenRoutine(System::Ref<Win130View> self);
    static System::Ref<System::IEnumerator> RefreshCooldownRoutine(System::Ref<Win130View> self);
    // The display of a role at a grade (the contests' one).
    static System::Ref<EffectDisplayInfo> SlotDisplay(const RoleRow& row, uint8_t grade) { return ContestSlots::Display(row, grade); }

private:
    void BindWidgets();
    void Open();
    void StartRefreshCooldown();
    bool Shown() const;

    std::array<Win130Slot, kSlots> slots{};
    bool refreshCooling = false;
    uint8_t picturesLoaded = 0;
    CoroutineHandle refreshRoutine;
    // The controls that wait for the opponents, switched off while they come in.
    Ui::ReadyGate readyGate;
    // The cooldown second last written, so the line is rebuilt only when it changes.
    int64_t shownCooldownSecond = -1;
};
} // namespace Game
