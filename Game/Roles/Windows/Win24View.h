#pragma once
// Window 24 on its prefab: one role's step chain as a totals page (the stat bonuses gained so far)
// and three list pages of the chain's steps in a recycling list, chosen by tabs whose number is
// in their object's name. The list's cells ask the window for their lines.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace Game
{
using StepTextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;
using StepButtonArray = System::Array<System::Ref<ZorvoEngine::UI::Button>>;
using StepMarkerArray = System::Array<System::Ref<ZorvoEngine::Behaviour>>;

// A line of the step list: the step's title, its bonus texts and the mark of a step the role has
// yet to reach.
#define GAME_STEP_LIST_CELL_FIELDS(F)                                                            \
    F(System::Ref<ZorvoEngine::UI::Text>, titleText, Public)                                     \
    F(System::Ref<StepTextArray>, statTexts, Public)                                             \
    F(System::Ref<ZorvoEngine::GameObject>, marker, Public)

class StepListCell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(StepListCell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_STEP_LIST_CELL_FIELDS)

public:
    // Asks window 24, when it is loaded, to fill the line.
    void SetIndex(int32_t index) override;
};

#define GAME_WIN24_VIEW_FIELDS(F)                                                                \
    F(uint8_t, role, Private)                                                                    \
    F(System::Boolean, isPlayerRole, Private)                                                    \
    F(RoleRecord, record, Private)                                                               \
    F(RoleRow, row, Private)                                                                     \
    F(uint8_t, startStep, Private)                                                               \
    F(uint8_t, listStart, Private)                                                               \
    F(System::Ref<RecyclingScrollList>, stepList, Public)                                        \
    F(System::Ref<ZorvoEngine::GameObject>, totalsPage, Public)                                  \
    F(System::Ref<ZorvoEngine::GameObject>, listPage, Public)                                    \
    F(System::Ref<StepButtonArray>, tabButtons, Public)                                          \
    F(System::Ref<StepMarkerArray>, tabMarkers, Public)                                          \
    F(uint8_t, selectedTab, Private)                                                             \
    F(System::Boolean, firstLayout, Private)                                                     \
    F(System::Ref<StepTextArray>, totalLabels, Public)                                           \
    F(System::Ref<StepTextArray>, totalValues, Public)

class Win24View final : public UIWindow
{
    ZORVO_CLASS(Win24View, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_WIN24_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 24;
    // Stat 37's total is labelled with this text.
    static constexpr int32_t kTenthsLabelText = 69999;
    // Between a bonus's stat name and its value.
    static constexpr const char16_t* kBonusSeparator = u" ";

    System::Ref<System::String> GetWindowName() override;
    // The step list binds to its scroll view once, while the window is still active.
    void OnInit() override;
    void OnShowWithParams(const WindowArgs& args) override;
    // A tab's click: the tab's number is characters 1-2 of its object's name.
    void SelectTab(const System::Ref<ZorvoEngine::GameObject>& tab);
    void UpdateLine(int32_t index, const System::Ref<ZorvoEngine::UI::Text>& title,
                    const System::Ref<StepTextArray>& stats, const System::Ref<ZorvoEngine::GameObject>& notReached);
    void Close();

    uint8_t GetSelectedTab() const { return selectedTab; }
    uint8_t GetStartStep() const { return startStep; }
    uint8_t GetListStart() const { return listStart; }

private:
    void FillTotals();
    void ShowTab();
};
} // namespace Game
