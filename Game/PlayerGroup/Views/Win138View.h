#pragma once
// Window 138, one of six activities of the player's group, by the mode of its first parameter:
// the members' contributions with their grant buttons (mode 1), the group's and the player's
// values with a claim (modes 2 and 3), a ranking of up to thirty players (mode 4), three counted
// uses by rank (mode 5) and a two-step switch claim (mode 6). Widgets the prefab leaves unassigned
// are found once by their child names.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/PlayerGroup/Win138Calls.h"
#include "Game/PlayerGroup/Win138Ctrl.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <map>
#include <string>
#include <vector>

namespace Game
{
// The activity list's row: two texts.
class Win138ActivityRowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win138ActivityRowCell, ZorvoEngine::UI::UIComponentBase)

public:
    void Awake() override { Bind(); }
    void Bind();
    void SetIndex(int32_t index) override;
    System::Ref<ZorvoEngine::UI::Text> firstText;
    System::Ref<ZorvoEngine::UI::Text> secondText;
};

// The member list's row (mode 1): the member's texts and the grant button.
class Win138MemberRowCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win138MemberRowCell, ZorvoEngine::UI::UIComponentBase)

public:
    void Awake() override { Bind(); }
    void Bind();
    void SetIndex(int32_t index) override;
    void OnClick();
    uint32_t playerId = 0;
    System::Ref<ZorvoEngine::UI::Text> nameText;
    System::Ref<ZorvoEngine::UI::Text> levelText;
    System::Ref<ZorvoEngine::UI::Text> roleTypeText;
    System::Ref<ZorvoEngine::UI::Text> rankText;
    System::Ref<ZorvoEngine::UI::Text> valueText;
    System::Ref<ZorvoEngine::UI::Button> button;
};

using Win138TextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;
using Win138ButtonArray = System::Array<System::Ref<ZorvoEngine::UI::Button>>;
using Win138ImageArray = System::Array<System::Ref<ZorvoEngine::UI::Image>>;

#define GAME_WIN138_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::GameObject>, mode1Panel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, mode5Panel, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, commonPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<Win138TextArray>, infoLabels, Public)                                          \
    F(System::Ref<Win138TextArray>, infoValues, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Button>, claimButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, claimImage, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, claimLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, noteText, Public)                                      \
    F(System::Ref<RecyclingScrollList>, memberList, Public)                                      \
    F(System::Ref<RecyclingScrollList>, activityList, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, thresholdText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, grantText, Public)                                     \
    F(System::Ref<Win138TextArray>, rewardTexts, Public)                                         \
    F(System::Ref<Win138TextArray>, counterTexts, Public)                                        \
    F(System::Ref<Win138ButtonArray>, useButtons, Public)                                        \
    F(System::Ref<Win138ImageArray>, useImages, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, remainingText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, ownValueText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, totalText, Public)

class Win138View final : public UIWindow, public Win138Calls
{
    ZORVO_CLASS(Win138View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN138_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 138;
    static constexpr uint8_t kRankingContext = 138;
    static constexpr uint16_t kActivities[7] = {0, 35, 7, 32, 34, 31, 38};
    static constexpr uint16_t kMode6List = 57;
    static constexpr uint8_t kCounters[3] = {118, 119, 120};
    static constexpr uint8_t kUsageQuery = 38;
    // The claim image's and the use images' sprites; the empty ranking's placeholder.
    static constexpr const char* kInactiveSprite = "group_claim_off";
    static constexpr const char* kActiveSprite = "group_claim_on";
    static constexpr const char* kUseSprite = "group_use_on";
    static constexpr const char16_t* kNoRanking = u"-";

    struct RankingLine
    {
        uint8_t index = 0;
        Win138Entry entry{};
        System::Ref<System::String> text;
        System::Ref<System::String> name;
    };

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnDestroy() override;
    void OnShowWithParams(const WindowArgs& args) override;
    void InitLists();

    // The face.
    void OnMembersArrived() override;
    void SetClaimState(bool claimed) override;
    void BuildRanking(const std::vector<Win138Entry>& entries) override;
    void OnRankingNames(const std::vector<PlayerBrief>& cards) override;

    void RefreshMode();
    void FillActivityCell(int32_t index, Win138ActivityRowCell& cell);
    void FillMemberCell(int32_t index, Win138MemberRowCell& cell);
    void OnClaimButton();
    void OnUseButton(int32_t index);
    void OnBackButton();
    void SendMemberClaim(uint32_t playerId);
    void OnUseResult(bool ok);
    void OnCounters(bool ok);
    void OnUsage(bool ok, uint32_t value38);
    static FeatureRow FindActivityRow(uint16_t activityId);

    int32_t GetMode() const { return mode; }
    int32_t GetLineCount() const { return lineCount; }
    int32_t GetMemberCount() const { return memberCount; }
    uint16_t GetActivityId() const { return activityId; }
    uint16_t GetThresholdValue() const { return thresholdValue; }
    uint32_t GetRewardValue() const { return rewardValue; }
    int32_t GetRemaining() const { return remaining; }
    bool IsClaimed() const { return claimed; }
    bool IsClaimPending() const { return claimPending; }
    const std::vector<RankingLine>& GetRankingLines() const { return rankingLines; }

private:
    void BindWidgets();
    void SetText(const System::Ref<ZorvoEngine::UI::Text>& text, const System::Ref<System::String>& value);
    void SetTextAt(const System::Ref<Win138TextArray>& texts, int32_t i, const System::Ref<System::String>& value);
    void ShowClaimSprite(bool active);
    void ShowList(const System::Ref<RecyclingScrollList>& list, int32_t count);
    void SendSwitchState();
    bool FlagSet() const;
    int32_t ItemCount() const;
    const RewardTier* Item(int32_t i) const;

    int32_t mode = 1;
    uint16_t activityId = 0;
    FeatureRow activityRow{};
    System::Ref<System::Array<RewardTier>> items;
    int32_t memberCount = 0;
    int32_t lineCount = 0;
    uint16_t flagId = 0;
    uint16_t thresholdValue = 0;
    uint32_t rewardValue = 0;
    bool claimed = false;
    bool claimPending = false;
    int32_t remaining = 0;
    std::map<uint16_t, System::Ref<System::String>> rankingTexts;
    std::vector<RankingLine> rankingLines;
};
} // namespace Game
