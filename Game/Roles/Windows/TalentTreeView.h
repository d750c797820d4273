#pragma once
// Window 33 on its prefab: TalentTreeModel's trees on tabs, the grid of nodes in a recycling list
// whose rows ask the window for their four cells and sixteen connectors, the selected node's
// detail, the points and costs, and the summary panel.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/TalentTreeModel.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/Core/EngineObject.h"

namespace Game
{
using TalentTextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;
using TalentImageArray = System::Array<System::Ref<ZorvoEngine::UI::Image>>;
using TalentButtonArray = System::Array<System::Ref<ZorvoEngine::UI::Button>>;
using TalentObjectArray = System::Array<System::Ref<ZorvoEngine::GameObject>>;

// One cell of a grid row.
#define GAME_TALENT_CELL_WIDGETS_FIELDS(F)                                                       \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, frame, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, button, Public)

GAME_DECLARE_VALUE_STRUCT(TalentCellWidgets, GAME_TALENT_CELL_WIDGETS_FIELDS);

// A grid row: four cells and sixteen connectors (4j .. 4j + 3 belong to cell j).
#define GAME_TALENT_ROW_CELL_FIELDS(F)                                                           \
    F(System::Ref<System::Array<TalentCellWidgets>>, cells, Public)                              \
    F(System::Ref<TalentImageArray>, connectors, Public)

class TalentRowCell final : public ZorvoEngine::MonoBehaviour, public IScrollListItem
{
    ZORVO_CLASS(TalentRowCell, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_TALENT_ROW_CELL_FIELDS)

public:
    // Asks window 33, when it is loaded, to fill the row.
    void SetIndex(int32_t index) override;
};

#define GAME_TALENT_TREE_VIEW_FIELDS(F)                                                          \
    F(System::Ref<RecyclingScrollList>, grid, Public)                                            \
    F(System::Ref<TalentButtonArray>, tabButtons, Public)                                        \
    F(System::Ref<TalentTextArray>, tabLabels, Public)                                           \
    F(System::Ref<ZorvoEngine::UI::Text>, skillNameText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, levelText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, descriptionText, Public)                               \
    F(System::Ref<ZorvoEngine::UI::Image>, skillIcon, Public)                                    \
    F(System::Ref<TalentObjectArray>, statRoots, Public)                                         \
    F(System::Ref<TalentTextArray>, statNames, Public)                                           \
    F(System::Ref<TalentTextArray>, statValues, Public)                                          \
    F(System::Ref<TalentTextArray>, statNextValues, Public)                                      \
    F(System::Ref<TalentObjectArray>, statNextGroups, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, pointsText, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, currencyText, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, pointCostText, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, currencyCostText, Public)                              \
    F(System::Ref<TalentTextArray>, prerequisiteTexts, Public)                                   \
    F(System::Ref<ZorvoEngine::GameObject>, summaryPanel, Public)                                \
    F(System::Ref<ZorvoEngine::GameObject>, prerequisiteGroup, Public)                           \
    F(System::Ref<ZorvoEngine::GameObject>, learnGroup, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Button>, learnButton, Public)                                 \
    F(System::Ref<TalentTextArray>, summaryNames, Public)                                        \
    F(System::Ref<TalentTextArray>, summaryValues, Public)                                       \
    F(System::Ref<ZorvoEngine::GameObject>, effectAnchor, Public)

class TalentTreeView final : public UIWindow
{
    ZORVO_CLASS(TalentTreeView, UIWindow)
    ZORVO_DECLARE_FIELDS(GAME_TALENT_TREE_VIEW_FIELDS)

public:
    static constexpr int32_t kWindowId = 33;
    static constexpr const char16_t* kPlaceholder = u"-";
    static constexpr const char16_t* kSeparator = u"/";
    static constexpr const char* kDefaultIcon = "icon_talent_none";
    static constexpr const char* kLearnEnabled = "btn_orange";
    static constexpr const char* kLearnDisabled = "btn_grey";
    static constexpr uint16_t kLearnEffect = 10;

    System::Ref<System::String> GetWindowName() override;
    void OnInit() override;
    // A tab, learn, reset or summary button's click (its own object).
    void OnClick(const System::Ref<ZorvoEngine::GameObject>& button);
    // The layout's navigation buttons: window 78, the main window, one step back.
    void OpenWindow78();
    void GoHome();
    void GoBack();
    // The model's state on the widgets (the grid's visible rows refilled).
    void Fill();
    void FillGridRow(int32_t gridRow, TalentRowCell& row);
    // Shapes one connector (TalentConnector::Layout at the grid's cell spacing).
    static void LayoutConnector(const System::Ref<ZorvoEngine::UI::Image>& connector, int32_t siblingIndex, float fromPosition,
                                float toPosition);

    TalentTreeModel& Model() { return m_Model; }

private:
    TalentTreeModel m_Model;
};
} // namespace Game
