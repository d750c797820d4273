#pragma once
// Window 35, the party window: panel 1 holds the three member rows, the party option selector, three
// counters, the state button and the recruitment posts; panel 2 the candidate list (parties to join
// or players to invite) with its two list tabs. The window keeps no party data of its own: it reads
// the party controller (Game/Chat/Mod7Ctrl.h), which fills it through the window's face.

#include "Game/Chat/WindowCalls.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Records/GameDelegates.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

namespace Game
{
class ButtonBinding;
class TabBarWidget;

// The widgets of a member row.
#define GAME_PARTY_MEMBER_VIEW_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, Portrait, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, Level, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, Name, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, Map, Public)                                           \
    F(System::Ref<ZorvoEngine::UI::Image>, SideIcon, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, Status, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, StatusBackground, Public)                            \
    F(System::Ref<TabBarWidget>, Buttons, Public)
struct PartyMemberView
{
    ZORVO_VALUE_TYPE(PartyMemberView)
    ZORVO_DECLARE_FIELDS(GAME_PARTY_MEMBER_VIEW_FIELDS)

    bool IsPortraitFrameShown() const;
    void ShowPortraitFrame(bool show) const;
    System::Ref<ZorvoEngine::Sprite> GetPortraitSprite() const;
    void SetPortraitSprite(const System::Ref<ZorvoEngine::Sprite>& sprite) const;
    void SetLevelText(const System::Ref<System::String>& text) const;
    void SetNameText(const System::Ref<System::String>& text) const;
    void SetMapText(const System::Ref<System::String>& text) const;
    void SetStatusText(const System::Ref<System::String>& text) const;
    bool IsMapActive() const;
    void ShowMap(bool show) const;
    void SetSideSprite(const System::Ref<ZorvoEngine::Sprite>& sprite) const;
    void SetStatusColour(ZorvoEngine::Color colour) const;
    System::Ref<TabBarWidget> GetButtons() const { return Buttons; }
    // Portrait and side sprites null, the four texts empty.
    void Clear() const;
};

#define GAME_PARTY_MEMBER_CELL_FIELDS(F)                                                         \
    F(int32_t, MemberId, Public)                                                                 \
    F(int32_t, MemberSlot, Public)                                                               \
    F(PartyMemberView, View, Public)
class PartyMemberCell final : public ZorvoEngine::UI::UIComponentBase
{
    ZORVO_CLASS(PartyMemberCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_PARTY_MEMBER_CELL_FIELDS)
public:
    static constexpr const char* kPortrait = "Portrait";
    static constexpr const char* kLevel = "Level";
    static constexpr const char* kName = "Name";
    static constexpr const char* kMap = "Map";
    static constexpr const char* kSideIcon = "SideIcon";
    static constexpr const char* kStatus = "Status";

    void Awake() override { FindWidgets(); }
    void FindWidgets();
    void Clear();
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
};

// The widgets of a candidate row.
#define GAME_PARTY_CANDIDATE_VIEW_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, Portrait, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, Relation, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, Name, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, Level, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Text>, Map, Public)                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, Mark, Public)                                          \
    F(System::Ref<TabBarWidget>, ButtonStrip, Public)                                            \
    F(System::Ref<ZorvoEngine::GameObject>, ButtonObject, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Image>, ButtonImage, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, ButtonLabel, Public)
struct PartyCandidateView
{
    ZORVO_VALUE_TYPE(PartyCandidateView)
    ZORVO_DECLARE_FIELDS(GAME_PARTY_CANDIDATE_VIEW_FIELDS)

    void SetPortraitSprite(const System::Ref<ZorvoEngine::Sprite>& sprite) const;
    void SetRelationText(const System::Ref<System::String>& text) const;
    System::Ref<System::String> GetNameText() const;
    void SetNameText(const System::Ref<System::String>& text) const;
    void SetLevelText(const System::Ref<System::String>& text) const;
    void SetMapText(const System::Ref<System::String>& text) const;
    void SetMarkText(const System::Ref<System::String>& text) const;
    void SetMarkColour(ZorvoEngine::Color colour) const;
    void SetButtonSprite(const System::Ref<ZorvoEngine::Sprite>& sprite) const;
    void SetButtonLabel(const System::Ref<System::String>& text) const;
    System::Ref<ZorvoEngine::GameObject> GetButtonObject() const { return ButtonObject; }
};

#define GAME_PARTY_CANDIDATE_CELL_FIELDS(F)                                                      \
    F(System::Ref<ButtonBinding>, Binding, Public | NotSerialized)                               \
    F(PartyCandidateView, View, Public)
class PartyCandidateCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(PartyCandidateCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_PARTY_CANDIDATE_CELL_FIELDS)
public:
    static constexpr const char* kPortrait = "Portrait";
    static constexpr const char* kRelation = "Relation";
    static constexpr const char* kName = "Name";
    static constexpr const char* kLevel = "Level";
    static constexpr const char* kMap = "Map";
    static constexpr const char* kMark = "Mark";
    static constexpr const char* kStrip = "Buttons";
    static constexpr const char* kButton = "Button";
    static constexpr const char* kButtonLabel = "ButtonLabel";

    void Ctor();
    void Awake() override { FindWidgets(); }
    void FindWidgets();
    void SetBinding(const System::Ref<GameObjectEventHandler>& callback, int32_t tag);
    void OnClick();
    // The pooled row's item update reaches the party window's list callback.
    void SetIndex(int32_t index) override;
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
};

#define GAME_WIN35_VIEW_FIELDS(F)                                                                \
    F(System::Ref<ZorvoEngine::GameObject>, PartyPanel, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, TitleLabel, Public)                                    \
    F(System::Ref<System::Array<System::Ref<PartyMemberCell>>>, MemberCells, Public)             \
    F(System::Ref<TabBarWidget>, OptionToggles, Public)                                          \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, OptionObjects, Public)   \
    F(System::Boolean, OptionListOpen, Public)                                                   \
    F(int32_t, CurrentOption, Public)                                                            \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, CounterLabels, Public)     \
    F(System::Ref<ZorvoEngine::UI::Text>, StateButtonLabel, Public)                              \
    F(System::Ref<ZorvoEngine::GameObject>, StateMarker, Public)                                 \
    F(System::Boolean, MembersDirty, Public)                                                     \
    F(System::Ref<ZorvoEngine::GameObject>, ListPanel, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, ListHint, Public)                                      \
    F(System::Ref<TabBarWidget>, ListTabs, Public)                                               \
    F(System::Ref<RecyclingScrollList>, ScrollList, Public)                                      \
    F(System::Ref<System::List<System::Ref<PartyCandidateCell>>>, RowCells, Public | NotSerialized) \
    F(System::Ref<ZorvoEngine::UI::Text>, FixedLabel1, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, FixedLabel2, Public)                                   \
    F(int32_t, CandidateCount, Public)                                                           \
    F(System::Boolean, NeedsSetup, Public)                                                       \
    F(System::Boolean, FirstShow, Public)

class Win35View final : public UIWindow, public PartyWindowCalls
{
    ZORVO_CLASS(Win35View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN35_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 35;
    static constexpr int32_t kOptionCount = 3;
    static constexpr int32_t kCounterCount = 3;
    // Children found by name (the numbered ones followed by 1, 2, 3).
    static constexpr const char* kPartyPanel = "PartyPanel";
    static constexpr const char* kTitle = "Title";
    static constexpr const char* kMember = "Member";
    static constexpr const char* kOptions = "Options";
    static constexpr const char* kOption = "Option";
    static constexpr const char* kCounter = "Counter";
    static constexpr const char* kStateLabel = "StateLabel";
    static constexpr const char* kStateMarker = "StateMarker";
    static constexpr const char* kListPanel = "ListPanel";
    static constexpr const char* kListHint = "ListHint";
    static constexpr const char* kListTabs = "ListTabs";
    static constexpr const char* kCandidateList = "CandidateList";
    static constexpr const char* kFixedLabel1 = "FixedLabel1";
    static constexpr const char* kFixedLabel2 = "FixedLabel2";
    // The two member button sprites.
    static constexpr const char16_t* kLeaveSprite = u"party_leave";
    static constexpr const char16_t* kInviteSprite = u"party_invite";

    void Ctor();
    static System::Ref<System::String> PrefabName();
    System::Ref<System::String> GetWindowName() override { return PrefabName(); }
    void OnInit() override;
    void OnDestroy() override;
    void OnShow(bool shown) override { OnShowFlag(shown); }
    void OnShowWithParams(const WindowArgs& args) override { OnShowParams(args); }

    void FindWidgets();
    void OnShowFlag(bool shown);
    void OnShowParams(const WindowArgs& args);
    void Update();

    // ---- Called by the party controller ----
    void SetupOnce() override;
    void RefreshMembers() override;
    void FillMemberRow(const MemberRecord& record) override;
    void ClearMemberRow(int32_t slot) override;
    void ResetMembers() override;
    void ShowOption(int32_t option) override;
    void SetCounter(int32_t index, uint8_t value) override;
    void ShowCandidates(const std::vector<MemberBrief>& list) override;
    void RefreshCandidate(const MemberBrief& candidate) override;

    // ---- Widget callbacks ----
    void OnMemberButton(int32_t slot);
    void OnMemberActionClicked(int32_t slot);
    void OnPanelCommand(int32_t command);
    void OnOptionClicked(int32_t option);
    void OnToggleStateClicked();
    void OnStateActionClicked();
    void OnRecruitWorldClicked();
    void OnRecruitGroupClicked();
    void OnCloseClicked(bool flag);
    void OnListTabClicked(int32_t kind);
    void OnListItem(int32_t index, const System::Ref<ZorvoEngine::GameObject>& item);

    void ShowPanel(int32_t panel);
    void RefreshList(int32_t index);
    void RefreshMemberButtons(int32_t own);
    void RefreshStateLabel();
    void FillCandidateRow(const PartyCandidateView& view, const MemberBrief& candidate);
    // Text 21630 for side 1, 21631 for side 2, else 21303, with the name.
    static System::Ref<System::String> FormatMemberName(int64_t side, const System::Ref<System::String>& name);

private:
    void PostRecruitment(int32_t channel);
};
} // namespace Game
