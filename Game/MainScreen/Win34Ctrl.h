#pragma once
// The data of the battle result (window 34): the star count, the rewards with three reward sums,
// two rank values and two lists of tips that lead a beaten player to the features that make him
// stronger. After every battle the battle calls OnBattleFinished, which opens the result window,
// hands a failed activity battle to the activity controller or goes back to the home scene.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
// A reward as the replies carry it: an item id (or a reward kind) and an amount.
using Win34RewardEntry = RewardEntry;

// A tip of a lost battle: its text, the icon's sprite name and what pressing it does.
struct Win34TipEntry
{
    uint32_t textId = 0;
    System::Ref<System::String> iconName;
    std::function<void()> action;
};

class Win34Ctrl final : public Singleton<Win34Ctrl>
{
    ZORVO_CLASS(Win34Ctrl, Singleton<Win34Ctrl>)

public:
    // The icons of the tips, one per tip.
    static constexpr const char16_t* kTipIcons[8] = {u"result_tip_roles",   u"result_tip_main_role", u"result_tip_training",
                                                     u"result_tip_skills",  u"result_tip_selected",  u"result_tip_feature",
                                                     u"result_tip_window126", u"result_tip_formation"};

    int32_t firstSum = 0;
    int32_t secondSum = 0;
    uint8_t starCount = 0;
    std::vector<Win34RewardEntry> rewards;
    std::vector<Win34TipEntry> tipsA;
    std::vector<Win34TipEntry> tipsB;
    bool openPending = false;
    int32_t thirdSum = 0;
    int32_t rankValue = 0;
    int32_t rankExtra = 0;
    // Set by the activity result of (3,100).
    uint8_t resultFlag = 0;

    // Stars 0: the stars won in the battle's stage (1 without a stage). Alias: SetRewards.
    void SetResult(const std::vector<Win34RewardEntry>& entries, uint8_t stars);
    uint8_t ResolveStarCount() const;
    // Draws the result window when it is shown. Alias: RefreshRewards.
    void RefreshView();
    int32_t GetRewardCount() const { return int32_t(rewards.size()); }
    Win34RewardEntry GetReward(int32_t index) const;
    int32_t GetTipACount() const { return int32_t(tipsA.size()); }
    Win34TipEntry GetTipA(int32_t index) const;
    int32_t GetTipBCount() const { return int32_t(tipsB.size()); }
    Win34TipEntry GetTipB(int32_t index) const;
    int32_t GetMainSum() const { return firstSum != 0 ? firstSum : secondSum; }
    uint8_t GetStarCount() const { return starCount; }
    void SetStarCount(uint8_t stars) { starCount = stars; }
    // which non-zero: the third sum; zero: the first.
    void SetSum(int32_t which, int32_t value);

    // After every battle. Alias: ReturnAfterBattle.
    void OnBattleFinished();
    void OpenResultWindow();
    void BuildTipsA();
    void BuildTipsB();
    // Aliases: Reset (a battle is prepared), ResetForMapChange.
    void Clear();
    void Close();
    // The result window's scene state: no stars, the home scene out of its mode 3, Close. Uses no
    // state of the window.
    static void ResetSceneState();

    // ---- Tip actions ----
    static void TipOtherRoles();
    static void TipMainRole();
    static void TipWindow22();
    static void TipFeature20714();
    static void TipSelectedRole();
    static void TipFeature21578();
    static void TipWindow126();
    static void TipFormation();
};
} // namespace Game
