#pragma once
// Window 137 (the group window) as the group controller reaches it: its one-time preparation, the
// group list and its rows, the own group's page and members, the tabs, the applicant page, the
// notice, the mark and the search field. The window (Game/PlayerGroup/Views) registers itself
// while it is set up.

#include "Game/Foundation/WindowFace.h"
#include "Game/PlayerGroup/GroupRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win137Calls : public WindowFace<Win137Calls>
{
public:
    virtual void PrepareOnce() = 0;
    // Side 0: the window goes back through the navigation history.
    virtual void ChooseSide(int32_t side) = 0;
    virtual void OnGroupList(const std::vector<GroupBrief>& briefs) = 0;
    virtual void UpdateGroupRow(const GroupBrief& brief) = 0;
    // 0: back to the main window; 51: the member sub-tab; 52: the applicant sub-tab.
    virtual void SelectTab(int32_t code) = 0;
    virtual void RefreshApplicantPage(int32_t scrollIndex) = 0;
    // The applicant list takes the count and redraws its items.
    virtual void SetApplicantCount(int32_t count) = 0;
    virtual void ShowGroupInfo(const GroupInfo& group) = 0;
    virtual void ShowMembers(const std::vector<GroupMember>& members) = 0;
    virtual void RefreshNotice() = 0;
    virtual void SetMarkVisible(int32_t kind, bool visible) = 0;
    virtual void ClearSearchInput() = 0;
    // The side the window works on and its current tab (0 before the first choice).
    virtual uint8_t GetSide() = 0;
    virtual int32_t GetCurrentTab() = 0;
};
} // namespace Game
