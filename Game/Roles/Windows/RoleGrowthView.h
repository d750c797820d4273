#pragma once
// Window 22 on its prefab, the part the three modes share: the mode tabs and the panels' roots,
// the role strip over the role-list filter's list with its arrows, the current role's summary
// (name, level, six stats), the result overlay and the first eligible formation role. The
// level-up (mode 0) and step advance (mode 1) panels are RoleLevelUpPanel and RoleStepAdvance,
// refreshed for the current role as the strip moves.

#include "Game/Roles/Windows/RoleLevelUpPanel.h"
#include "Game/Roles/Windows/RoleStepAdvance.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"

namespace ZorvoEngine::UI
{
class Text;
} // namespace ZorvoEngine::UI

namespace Game
{
using GrowthTextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;
using GrowthObjectArray = System::Array<System::Ref<ZorvoEngine::GameObject>>;

#define GAME_ROLE_GROWTH_VIEW_FIELDS(F)                                                          \
    F(int32_t, mode, Private)                                                                    \
    F(System::Ref<RecyclingScrollList>, roleStrip, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, sharedAreaA, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, sharedAreaB, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, stepOnlyArea, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, resultRoot, Public)                                  \
    F(System::Ref<GrowthObjectArray>, tabMarks, Public)                                          \
    F(System::Ref<ZorvoEngine::UI::Text>, resultText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<GrowthTextArray>, statValues, Public)                                          \
    F(System::Ref<GrowthTextArray>, statLabels, Public)                                          \
    F(System::Ref<GrowthObjectArray>, panelRoots, Public)                                        \
    F(int32_t, lastFirstIndex, Private)                                                          \
    F(uint8_t, currentRole, Private)                                                             \
    F(System::Boolean, selectFirstEligible, Private)

class RoleGrowthView final : public UIWindow
{
    ZORVO_CLASS(RoleGrowthView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_ROLE_GROWTH_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 22;
    static constexpr const char16_t* kLevelPrefix = u"Lv.";
    // The summary's stats, in the order of its six rows.
    static constexpr int32_t kSummaryStats[6] = {9, 6, 7, 8, 10, 11};

    System::Ref<System::String> GetWindowName() override;
    void OnShow(bool shown) override;
    void OnShowWithParams(const WindowArgs& args) override;
    // The window's frame: the current panel's per-frame step.
    void Update();

    void SetModeTabs(int32_t m);
    void RefreshList();
    void CheckStripPosition();
    void OnStripMoved();
    void Next() { Move(1); }
    void Previous() { Move(-1); }
    void OnBackClick();
    void OnHomeClick();
    void CloseResult();
    void FillSummary(uint8_t role);
    void SelectFirstEligible();

    int32_t GetMode() const { return mode; }
    uint8_t GetCurrentRole() const { return currentRole; }
    RoleLevelUpPanel& LevelPanel() { return m_Level; }
    RoleStepAdvance& StepPanel() { return m_Step; }

private:
    void Move(int32_t by);
    void ShowPanel();
    void RefreshPanel();
    RoleLevelUpPanel m_Level;
    RoleStepAdvance m_Step;
};
} // namespace Game
