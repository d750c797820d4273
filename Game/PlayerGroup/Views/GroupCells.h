#pragma once
// The row cells of the group windows: each cell holds its row's widgets (an unassigned one is
// found below the cell's object by its child name when the cell wakes), the id of what it shows and
// its click behaviour. Window 137 fills the widgets; the cells answer the clicks.

#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <functional>

namespace Game
{
class TabBarWidget;

// A row's click: the callback with the cell's object and the tag it was given (-1 until one is).
struct RowClick
{
    std::function<void(const System::Ref<ZorvoEngine::GameObject>&, int32_t)> callback;
    int32_t tag = -1;
};

// The cells' rows are redrawn by their window: the list's item update lands in the window.
class GroupRowCellBase : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(GroupRowCellBase, ZorvoEngine::UI::UIComponentBase)

public:
    void SetIndex(int32_t index) override;
    System::Ref<ZorvoEngine::GameObject> GetObject() { return get_gameObject(); }
    System::Ref<System::String> GetObjectName();
};

#define GAME_GROUP_ROW_CELL_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, idText, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, flagText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, leaderText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, joinLevelText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, otherStateText, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, applyButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, stateLabel, Public)

// A group of the group list with its apply button.
class GroupRowCell final : public GroupRowCellBase
{
    ZORVO_CLASS(GroupRowCell, GroupRowCellBase)
    ZORVO_DECLARE_FIELDS(GAME_GROUP_ROW_CELL_FIELDS)

public:
    void Awake() override;
    void Bind();
    void SetClick(std::function<void(const System::Ref<ZorvoEngine::GameObject>&, int32_t)> callback, int32_t tag);
    void OnClick();
    RowClick binding;
};

#define GAME_MEMBER_ROW_CELL_FIELDS(F)                                                           \
    F(uint32_t, playerId, Public)                                                                \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, roleTypeText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, rankText, Public)

// An online member of the info page; a click shows the member's card.
class MemberRowCell final : public GroupRowCellBase
{
    ZORVO_CLASS(MemberRowCell, GroupRowCellBase)
    ZORVO_DECLARE_FIELDS(GAME_MEMBER_ROW_CELL_FIELDS)

public:
    void Awake() override;
    void Bind();
    void OnClick();
};

#define GAME_ROSTER_ROW_CELL_FIELDS(F)                                                           \
    F(uint32_t, playerId, Public)                                                                \
    F(System::Ref<TabBarWidget>, tabBar, Public)                                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, roleTypeText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, rankText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, valueText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, secondValueText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Text>, lastSeenText, Public)

// A member of the roster; entry 0 of its tab bar shows whether the member is online.
class RosterRowCell final : public GroupRowCellBase
{
    ZORVO_CLASS(RosterRowCell, GroupRowCellBase)
    ZORVO_DECLARE_FIELDS(GAME_ROSTER_ROW_CELL_FIELDS)

public:
    void Awake() override;
    void Bind();
    void SetOnline(bool online);
    void OnClick();
};

#define GAME_APPLICANT_ROW_CELL_FIELDS(F)                                                        \
    F(uint32_t, playerId, Public)                                                                \
    F(System::Ref<TabBarWidget>, tabBar, Public)                                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, roleTypeText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, noteText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Button>, acceptButton, Public)                                \
    F(System::Ref<ZorvoEngine::UI::Button>, refuseButton, Public)

// A player who applied: tab 0 shows the card, the others answer the application.
class ApplicantRowCell final : public GroupRowCellBase
{
    ZORVO_CLASS(ApplicantRowCell, GroupRowCellBase)
    ZORVO_DECLARE_FIELDS(GAME_APPLICANT_ROW_CELL_FIELDS)

public:
    void Awake() override;
    void Bind();
    void SetTabsEnabled(bool enabled);
    void OnTab(int32_t index);
};

#define GAME_LOG_ROW_CELL_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::UI::Text>, dateText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, lineText, Public)

// A line of the event log.
class LogRowCell final : public GroupRowCellBase
{
    ZORVO_CLASS(LogRowCell, GroupRowCellBase)
    ZORVO_DECLARE_FIELDS(GAME_LOG_ROW_CELL_FIELDS)

public:
    void Awake() override;
    void Bind();
};

#define GAME_CONFIG_ROW_CELL_FIELDS(F)                                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, firstText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Image>, iconImage, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, secondText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, thirdText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, fourthText, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, rewardArea, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, goButton, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, goLabel, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, markObject, Public)                                  \
    F(int32_t, slotCount, Public)                                                                \
    F(uint16_t, rowId, Public)                                                                   \
    F(uint32_t, jumpCode, Public)

// A configuration row of the group's side (or the configuration page's header) with its go button
// and reward slots.
class ConfigRowCell final : public GroupRowCellBase
{
    ZORVO_CLASS(ConfigRowCell, GroupRowCellBase)
    ZORVO_DECLARE_FIELDS(GAME_CONFIG_ROW_CELL_FIELDS)

public:
    // The reward slots' buttons below the row: the prefix with the slot number, each with its
    // "Icon" (and "Frame", "Name", "Count" when it has them).
    static constexpr const char* kSlotPrefix = "Slot";

    void Ctor() { slotCount = 3; }
    void Awake() override;
    void Bind();
    void SetJumpCode(uint32_t code);
    void OnGo();
    void OnRewardSlot(int32_t slot);
    std::vector<ItemCell> slots;
    RowClick binding;
};
} // namespace Game
