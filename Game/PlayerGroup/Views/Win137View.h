#pragma once
// Window 137, the group window, on its prefab. Without a group: the landing page with the two
// sides (page 1), the create panel (2) and the group list of a side with its search (3). With a
// group: the own-group page (4) with its tab frame: the info page and the online members (tab 1),
// the member pages (tab 2: roster, applicants, the own side's group list, event log), the two lists
// of configuration rows (tabs 3 and 4) and the settings card (permissions, join settings, notice,
// group message). Widgets the prefab leaves unassigned are found once by their child names.

#include "Game/Foundation/EngineFwd.h"
#include "Game/PlayerGroup/Views/GroupCells.h"
#include "Game/PlayerGroup/Win137Calls.h"
#include "Game/UI/Framework/UIWindow.h"

#include <vector>

namespace Game
{
struct Win79Row;

using TextArray = System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>;
using ObjectArray = System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>;

#define GAME_WIN137_VIEW_FIELDS(F)                                                               \
    F(System::Ref<ZorvoEngine::GameObject>, landingRoot, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, sideLabel1, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, sideLabel2, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::RawImage>, banner1, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::RawImage>, banner2, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, createRoot, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::InputField>, nameInput, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, nameMark, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, sideNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, numberText, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, listRoot, Public)                                    \
    F(System::Ref<RecyclingScrollList>, groupList, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, emptyNotice, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, headingText, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, searchModeLabel, Public)                               \
    F(System::Ref<ZorvoEngine::UI::InputField>, searchInput, Public)                             \
    F(System::Ref<ZorvoEngine::UI::Text>, searchPrompt, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, ownRoot, Public)                                     \
    F(System::Ref<ZorvoEngine::GameObject>, infoRoot, Public)                                    \
    F(ObjectArray, frameObjects, Public)                                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, infoName, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, infoLevel, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, infoAmount, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, infoSide, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, infoMembers, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, infoExp, Public)                                       \
    F(System::Ref<ZorvoEngine::UI::Text>, infoNotice, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, onlineCount, Public)                                   \
    F(System::Ref<RecyclingScrollList>, onlineList, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, frameRoot, Public)                                   \
    F(System::Ref<TabBarWidget>, mainTabs, Public)                                               \
    F(System::Ref<TabBarWidget>, subTabs, Public)                                                \
    F(ObjectArray, tabButtons, Public)                                                           \
    F(System::Ref<ZorvoEngine::UI::Image>, tabMarker, Public)                                    \
    F(ObjectArray, subTabButtons, Public)                                                        \
    F(TextArray, subTabLabels, Public)                                                           \
    F(System::Ref<ZorvoEngine::GameObject>, membersRoot, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, rosterRoot, Public)                                  \
    F(System::Ref<RecyclingScrollList>, rosterList, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, applicantRoot, Public)                               \
    F(System::Ref<RecyclingScrollList>, applicantList, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, applicantEmpty, Public)                              \
    F(System::Ref<TabBarWidget>, applicantActions, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, logRoot, Public)                                     \
    F(System::Ref<RecyclingScrollList>, logList, Public)                                         \
    F(System::Ref<ZorvoEngine::GameObject>, logEmpty, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, configRoot, Public)                                  \
    F(System::Ref<RecyclingScrollList>, configList, Public)                                      \
    F(System::Ref<ZorvoEngine::GameObject>, configEmpty, Public)                                 \
    F(System::Ref<ConfigRowCell>, headerCell, Public)                                            \
    F(System::Ref<ZorvoEngine::GameObject>, cardOuter, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, cardRoot, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, cardTitle, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, joinModeText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, joinLevelText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, cardNotice, Public)                                    \
    F(System::Ref<TabBarWidget>, permissionToggles, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, lockOverlay, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, rankNameText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, rankCountText, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, markObject, Public)

class Win137View final : public UIWindow, public Win137Calls
{
    ZORVO_CLASS(Win137View, UIWindow)

    // The search with an empty box: what to type.
    static constexpr int32_t kTextSearchEmpty = 137011;
    // "You are in a group already.": a member of a group founds none.
    static constexpr int32_t kInAGroupText = 210030;
    // The founding with no name, or one of blanks only: what to type.
    static constexpr const char16_t* kNoNameMessage = u"Enter a name for your group.";
    ZORVO_DECLARE_FIELDS(GAME_WIN137_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 137;
    // The prefab's fixed names and formats.
    static constexpr const char* kSideEntry = "Wn137Side";
    static constexpr const char16_t* kBanner1 = u"Group/pic_000";
    static constexpr const char16_t* kBanner2 = u"Group/pic_001";
    static constexpr const char16_t* kMarkSprites[2] = {u"group_name_ok", u"group_name_bad"};
    static constexpr const char16_t* kCountFormat = u"{0}/{1}";
    static constexpr const char16_t* kIdFormat = u"{0}";
    static constexpr const char16_t* kIdOpen = u" (";
    static constexpr const char16_t* kIdClose = u")";
    static constexpr const char16_t* kValueFormat = u"{0}";
    static constexpr const char16_t* kIconFormat = u"group_icon_{0}";
    static constexpr const char16_t* kPermissionSprites[2] = {u"group_permit_on", u"group_permit_off"};
    static constexpr ZorvoEngine::Color kSide1Colour{62 / 255.0f, 219 / 255.0f, 241 / 255.0f, 1};
    static constexpr ZorvoEngine::Color kSide2Colour{247 / 255.0f, 242 / 255.0f, 83 / 255.0f, 1};
    static constexpr int32_t kSubTabButtons = 6;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    void OnDestroy() override;
    void Update();

    // ---- The controller's operations ----
    void PrepareOnce() override;
    void ChooseSide(int32_t side) override;
    void OnGroupList(const std::vector<GroupBrief>& briefs) override;
    void UpdateGroupRow(const GroupBrief& brief) override;
    void SelectTab(int32_t code) override;
    void RefreshApplicantPage(int32_t scrollIndex) override;
    void SetApplicantCount(int32_t count) override;
    void ShowGroupInfo(const GroupInfo& group) override;
    void ShowMembers(const std::vector<GroupMember>& members) override;
    void RefreshNotice() override;
    void SetMarkVisible(int32_t kind, bool visible) override;
    void ClearSearchInput() override;
    uint8_t GetSide() override { return static_cast<uint8_t>(side); }
    int32_t GetCurrentTab() override { return tab; }
    void ShowHeaderCell();

    // ---- Pages 1-3 ----
    void BindWidgets();
    void HideExtraSubTabs();
    void ShowPage(int32_t p);
    int32_t GetPage() const { return page; }
    uint8_t GetMode() const { return mode; }
    uint8_t GetSearchMode() const { return searchMode; }
    void OpenCreatePanel(int32_t value);
    void OnCreateButton(int32_t code);
    void SubmitName();
    void ShowNameMark(bool flag);
    void HideNameMark();
    void OnListButton(int32_t code);
    void WireGroupRows();
    void RefreshGroupList(int32_t start);
    void FillGroupRow(GroupRowCell& cell, const GroupBrief& brief);
    const std::vector<System::Ref<GroupRowCell>>& GetGroupCells() const { return groupCells; }

    // ---- Page 4 ----
    void OnInfoButton(int32_t code);
    void OnLeaveDialog(int32_t button);
    void ShowPermissions(int32_t step);
    void OnPermissionToggle(int32_t index);
    void OnJoinSettingButton(int32_t code);
    void OnCardButton(int32_t code);
    void OnTextDialog(int32_t tag, const System::Ref<System::String>& text);
    void ClearApplicants();
    void ShowSettingsCard();
    void ShowCard(int32_t a);
    uint8_t GetSelectedRank() const { return selectedRank; }
    void UpdateMemberRow(const GroupMember& member);
    void UpdateRosterRow(const GroupMember& member);
    void UpdateApplicantRow(const GroupApplicant& applicant);
    void UpdateConfigRow(const Win79Row& row);
    const std::vector<int32_t>& GetOnlineIndexes() const { return onlineIndexes; }

    // ---- List item updates (the cells' SetIndex lands here) ----
    void OnItemUpdate(GroupRowCellBase& cell, int32_t index);
    void OnGroupRowUpdate(int32_t index, GroupRowCell& cell);
    void FillMemberRow(MemberRowCell& cell, const GroupMember& m);
    void FillRosterRow(RosterRowCell& cell, const GroupMember& m);
    void FillApplicantRow(ApplicantRowCell& cell, const GroupApplicant& a);
    void FillLogRow(LogRowCell& cell, const GroupLogLine& line);
    void FillConfigRow(ConfigRowCell& cell, const Win79Row& row);
    static System::Ref<System::String> LastSeenText(const GroupMember& m);

private:
    void RefreshList(const System::Ref<RecyclingScrollList>& list, int32_t count, int32_t start);
    void RefreshOnlineList(int32_t start);
    void RefreshRoster(int32_t start);
    void RefreshLog(int32_t start);
    void RefreshConfigPage(int32_t start);
    void ShowMemberPage(int32_t which);
    void ShowSubTabs(int32_t t);
    void ResetDefaultNotice();
    uint8_t OwnRank() const;
    static System::Ref<System::String> CurrentText(const System::Ref<ZorvoEngine::UI::InputField>& field);

    int32_t page = 0;
    uint8_t mode = 0;
    int32_t side = 0;
    std::vector<System::Ref<GroupRowCell>> groupCells;
    uint8_t searchMode = 0;
    int32_t groupCount = 0;
    bool preparePending = true;
    bool firstShowPending = true;
    int32_t tab = 0;
    // The tab shown as the window was last put away.
    int32_t leftTab = 0;
    std::vector<System::Ref<MemberRowCell>> memberCells;
    std::vector<int32_t> onlineIndexes;
    uint8_t selectedRank = 0;
    System::Ref<System::String> defaultNotice;
    bool refreshPending = false;
};
} // namespace Game
