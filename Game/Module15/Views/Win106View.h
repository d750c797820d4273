#pragma once
// Window 106, the rankings, on its prefab: the ranking tree (group headers that open to their
// rankings) in one recycling list, the selected ranking's records in another with the player's
// own record below them, the description and the button to the ranking's tier rewards (window 107,
// below).

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Win106Calls.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <array>

namespace Game
{
#define GAME_RANK_TREE_CELL_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, headerLook, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, rankingLook, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, label, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(int32_t, index, Public)

// A line of the tree: a group header or a ranking (coloured when selected).
class RankTreeCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(RankTreeCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_RANK_TREE_CELL_FIELDS)

public:
    static constexpr ZorvoEngine::Color kSelected{30 / 255.0f, 234 / 255.0f, 192 / 255.0f, 1};
    static constexpr ZorvoEngine::Color kUnselected{68 / 255.0f, 92 / 255.0f, 77 / 255.0f, 1};

    void Ctor() { index = -1; }
    void SetIndex(int32_t i) override;
};

// One member slot of a record: the slot's frame (its root), the role's icon and its number frame.
#define GAME_RANK_MEMBER_SLOT_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::UI::Image>, frame, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, numberFrame, Public)
GAME_DECLARE_VALUE_STRUCT(RankMemberSlot, GAME_RANK_MEMBER_SLOT_FIELDS);

#define GAME_RANK_RECORD_CELL_FIELDS(F)                                                          \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, portrait, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, podium, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, titleBadgeA, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Image>, titleBadgeB, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, podiumText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, rankText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, scoreText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, valueText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, viewButton, Public)                                  \
    F(System::Ref<System::Array<RankMemberSlot>>, members, Public)

// A record of the selected ranking (or the player's own below the list).
class RankRecordCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(RankRecordCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_RANK_RECORD_CELL_FIELDS)

public:
    // The podium's colours and scales of ranks 1-3, the value line's two places and colour.
    static constexpr std::array<ZorvoEngine::Color, 3> kPodiumColours = {
        ZorvoEngine::Color{79 / 255.0f, 1, 248 / 255.0f, 1}, ZorvoEngine::Color{210 / 255.0f, 225 / 255.0f, 1, 1},
        ZorvoEngine::Color{1, 170 / 255.0f, 105 / 255.0f, 1}};
    static constexpr std::array<float, 3> kPodiumScales = {1.0f, 0.8f, 0.7f};
    static constexpr std::array<const char16_t*, 3> kPodiumLabels = {u"1st", u"2nd", u"3rd"};
    static constexpr ZorvoEngine::Vector2 kMemberValueAt{230, -20};
    static constexpr ZorvoEngine::Vector2 kValueAt{250, 20};
    static constexpr ZorvoEngine::Color kValueColour{1, 232 / 255.0f, 193 / 255.0f, 1};
    // The portraits of a group ranking: sides 1 and 2, any other side.
    static constexpr std::array<const char16_t*, 3> kSideSprites = {u"rank_side_0", u"rank_side_1", u"rank_side_2"};
    static constexpr const char16_t* kBadgeSpriteFormat = u"rank_badge_{0}";
    static constexpr int32_t kLevelText = 20008;

    void SetIndex(int32_t i) override;
    void RefreshOwn();
    void Fill(const RankRecord& record);
    void ShowTitle(uint16_t id);
    static void SendViewRequest(uint8_t kind, uint16_t key, uint16_t rank);

private:
    void ShowMember(int32_t slot, const Win106Value& member);
};

#define GAME_WIN106_VIEW_FIELDS(F)                                                               \
    F(System::Ref<RecyclingScrollList>, recordList, Public)                                      \
    F(System::Ref<RecyclingScrollList>, treeList, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, rewardsButton, Public)                               \
    F(System::Ref<ZorvoEngine::GameObject>, descriptionObject, Public)                           \
    F(System::Ref<ZorvoEngine::GameObject>, emptyNotice, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<RankRecordCell>, ownCell, Public)

class Win106View final : public UIWindow, public Win106Calls
{
    ZORVO_CLASS(Win106View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN106_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 106;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    void RefreshFromState() override;

    void RefreshTree() override;
    void RefreshRecords() override;
    void RefreshOwnRecord() override;
    bool IsTreeAnimating() override;
    void AnimateInsert(const System::Ref<System::Object>& cell, int32_t count) override;
    void AnimateRemove(const System::Ref<System::Object>& cell, int32_t count) override;
    void ShowRankingDetail(bool rewardsButton, int32_t descriptionText) override;
    System::Ref<System::Object> FindTreeCell(int32_t index) override;

    void OnRewardsButton();
    void OnHomeButton();
    void OnBackButton();
};

// Window 107, the tier rewards of a task list: a line of one tier with its text and up to five
// rewards (each shows its item's tip on touch, a kind-15 reward none).
#define GAME_WIN107_TIER_CELL_FIELDS(F)                                                          \
    F(int32_t, tierIndex, Public)                                                                \
    F(System::Ref<ZorvoEngine::UI::Text>, tierText, Public)                                      \
    F(System::Ref<System::Array<ItemCell>>, rewardCells, Public)

class Win107TierCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win107TierCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN107_TIER_CELL_FIELDS)

public:
    static constexpr int32_t kRewardCells = 5;
    static constexpr uint8_t kCountKind = 15;
    // The reward cells' objects below the line: the prefix and 0-4, each with its "Icon", "Frame",
    // "Name" and "Count" and a button on the cell's object.
    static constexpr const char* kRewardCell = "Reward";

    void SetIndex(int32_t i) override;
    void ShowNextTier();
    void Fill();
    static void WireTip(const System::Ref<ZorvoEngine::Component>& button, uint16_t itemId);
    // The five reward cells found by their names, unless the line holds them.
    void BindRewardCells();

    // The rewards the cell shows.
    std::vector<ItemDisplayEntry> displayed;
};

#define GAME_WIN107_VIEW_FIELDS(F)                                                               \
    F(System::Ref<RecyclingScrollList>, tierList, Public)                                        \
    F(System::Ref<Win107TierCell>, nextTierCell, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, valueText, Public)

class Win107View final : public UIWindow
{
    ZORVO_CLASS(Win107View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN107_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 107;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void Refresh();
    void Close();
};
} // namespace Game
