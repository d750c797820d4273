#pragma once
// Window 137 (the group window) as the group controller drives it: its one-time preparation, the
// group list and its rows, the own group's page and members, the tabs, the applicant page, the
// notice, the mark and the search field.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields.

#include "Game/Foundation/Singleton.h"
#include "Game/PlayerGroup/GroupRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win137View final : public Singleton<Win137View>
{
    ZORVO_CLASS(Win137View, Singleton<Win137View>)

    // The view while window 137 is loaded as it, else null.
    static Win137View* Find();
    void PrepareOnce();
    // Side 0: the window goes back through the navigation history.
    void ChooseSide(uint8_t side);
    void OnGroupList(const std::vector<GroupBrief>& briefs);
    void UpdateGroupRow(const GroupBrief& brief);
    // 0: back to the main window; 51: the member sub-tab; 52: the applicant sub-tab.
    void SelectTab(int32_t code);
    void RefreshApplicantPage(int32_t scrollIndex);
    // The applicant list takes the count and redraws its items.
    void SetApplicantCount(int32_t count);
    void ShowGroupInfo(const GroupInfo& group);
    void ShowMembers(const std::vector<GroupMember>& members);
    void RefreshNotice();
    void SetMarkVisible(int32_t kind, bool visible);
    void ClearSearchInput();
    // The side the window holds and its current tab.
    uint8_t side = 1;
    int32_t currentTab = 0;
    uint8_t GetSide() const { return side; }
    int32_t GetCurrentTab() const { return currentTab; }
};
} // namespace Game
