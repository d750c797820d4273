#pragma once
// Window 118, the position holdings: the list of positions, the selected position's name, title,
// holder, status lines, rewards and the six featured roles, the member panel over its member
// lines, and the apply, members, action-150 and back buttons. Every value comes from Win118Ctrl,
// whose fill operations fill the cells; widgets the prefab leaves unassigned are found once by their
// child names.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Module15/Win118Calls.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <vector>

namespace Game
{
// A position's row of the list.
class Win118EntryCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win118EntryCell, ZorvoEngine::UI::UIComponentBase)

public:
    void SetIndex(int32_t index) override { UpdateItem(index); }
    void UpdateItem(int32_t index);
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
    const Win118EntryWidgets& Widgets();

private:
    Win118EntryWidgets widgets;
    bool bound = false;
};

// A member line of the member panel.
class Win118MemberCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win118MemberCell, ZorvoEngine::UI::UIComponentBase)

public:
    void SetIndex(int32_t index) override { UpdateItem(index); }
    void UpdateItem(int32_t index);
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
    const Win118MemberWidgets& Widgets();

private:
    Win118MemberWidgets widgets;
    bool bound = false;
};

#define GAME_WIN118_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::UI::RawImage>, background, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, holderText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, statusText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, secondStatusText, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, memberPanel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, memberCountText, Public)                               \
    F(System::Ref<RecyclingScrollList>, positionList, Public)                                    \
    F(System::Ref<RecyclingScrollList>, memberList, Public)

class Win118View final : public UIWindow, public Win118Calls
{
    ZORVO_CLASS(Win118View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN118_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 118;
    static constexpr int32_t kRewardCells = 4;
    static constexpr int32_t kRoleCells = 6;
    static constexpr const char16_t* kBackground = u"Holdings/background";
    static constexpr int32_t kTargetText = 210477, kHeldText = 100477, kOpenText = 100476, kSecondStatusText = 100478;
    static constexpr int32_t kMemberCountText = 100484, kNoRightText = 210038, kConfirmTitleText = 210476;
    static constexpr int32_t kMoveTargetText = 100480, kHoldsOtherText = 100479, kChangeTargetText = 100481;
    // The group right that lets a member apply.
    static constexpr int32_t kApplyRight = 2;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;

    // The face.
    bool IsActiveAndEnabled() const override;
    void Refresh() override;
    void ShowMembers() override;

    // Wired in the layout.
    void OnBack();
    void OnApply();
    void OnShowMembers();
    void OnAction150();
    void CloseMembers();

    void OnOpen();
    void LoadBackground();
    void OnApplyConfirmed(int32_t value);
    std::vector<ItemCell>& RewardCells() { return rewardCells; }
    std::vector<Win118RoleWidgets>& RoleCells() { return roleCells; }

private:
    void BindWidgets();
    void InitLists();

    std::vector<ItemCell> rewardCells;
    std::vector<Win118RoleWidgets> roleCells;
};
} // namespace Game
