#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Roles/Windows/Win24View.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/StepOverview.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Number.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(StepListCell)
{
    ZORVO_FIELDS(GAME_STEP_LIST_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win24View)
{
    ZORVO_FIELDS(GAME_WIN24_VIEW_FIELDS)
    ZORVO_METHOD(SelectTab);
    ZORVO_METHOD(Close);
}

namespace
{
int32_t LengthOf(const System::Object* array) { return array ? static_cast<const System::ArrayBase*>(array)->GetLength() : 0; }
} // namespace

void StepListCell::SetIndex(int32_t index)
{
    if (Ref<Win24View> view = UIManager::GetWindowAs<Win24View>(Win24View::kWindowId); !IsDead(view.Get()))
        view->UpdateLine(index, titleText, statTexts, marker);
}

Ref<String> Win24View::GetWindowName() { return String::New(u"Wn024StepOverview"); }

void Win24View::OnInit()
{
    if (!IsDead(stepList.Get()))
        stepList->EnsureInitialized();
}

void Win24View::OnShowWithParams(const WindowArgs& args)
{
    if (!args.Get() || args->GetLength() < 3)
        return; // openers pass {step range, not own role, role}
    role = static_cast<uint8_t>((*args)[2]);
    isPlayerRole = role == 0;
    record = PlayerData::Instance()->GetRole(role);
    row = ConfigTables::GetRoleRow(record.roleId);
    startStep = StepOverview::StartStep(row.value5, isPlayerRole); // value5: the step range
    if (!IsDead(stepList.Get()))
        stepList->EnsureInitialized();
    FillTotals();
    firstLayout = true;
    // Opened, on the tab of the role's step; brought back, on the tab it was left on.
    const int32_t tab = TabToShow<int32_t>(selectedTab, StepOverview::InitialTab(ConfigTables::GetStepRow(record.step).tier));
    if (Ref<ZorvoEngine::UI::Button> button = At(tabButtons, tab); !IsDead(button.Get()))
        SelectTab(button->get_gameObject());
}

void Win24View::FillTotals()
{
    const std::map<uint8_t, int32_t> totals = StepOverview::Totals(record.step, startStep);
    for (size_t i = 0; i < StepOverview::kTotalStats.size(); ++i)
    {
        const uint8_t stat = StepOverview::kTotalStats[i];
        const int32_t k = static_cast<int32_t>(i);
        // Stat 37's row is labelled with its own text whether or not it was gained: its stat name
        // is another row's.
        const bool tenths = stat == StepOverview::kTenthsStat;
        SetText(At(totalLabels, k), tenths ? GameText::GetText(kTenthsLabelText) : GameUtil::GetStatName(stat));
        SetText(At(totalValues, k), String::New(StepOverview::TotalText(stat, totals)));
    }
}

void Win24View::SelectTab(const Ref<GameObject>& tab)
{
    if (IsDead(tab.Get()))
        return;
    const Ref<String> name = tab->get_name();
    const std::u16string_view digits = name && name->View().size() >= 3 ? name->View().substr(1, 2) : std::u16string_view{};
    int64_t n = 0;
    if (!System::Number::TryParseInt64(digits, 0, 255, n))
        return;
    const int32_t tabs = LengthOf(tabButtons.Get());
    const uint8_t selected = static_cast<uint8_t>(n - 1);
    if (selected >= tabs)
        return; // a number past the tabs changes nothing
    selectedTab = selected;
    for (int32_t i = 0; i < tabs; ++i)
    {
        if (Ref<ZorvoEngine::UI::Button> b = At(tabButtons, i); !IsDead(b.Get()))
            Game::Ui::ShowChosen(b, i == selectedTab);
        if (Ref<ZorvoEngine::Behaviour> m = At(tabMarkers, i); !IsDead(m.Get()))
            ZorvoEngine::BehaviourAPI::set_enabled(m, i == selectedTab);
    }
    ShowTab();
}

void Win24View::ShowTab()
{
    const bool totals = selectedTab == 0;
    if (!IsDead(totalsPage.Get()))
        totalsPage->SetActive(totals);
    if (!IsDead(listPage.Get()))
        listPage->SetActive(!totals);
    if (totals)
        return;
    const StepOverviewPage page = StepOverview::Page(selectedTab, startStep);
    listStart = page.listStart;
    const int32_t position = StepOverview::ScrollPosition(selectedTab, record.step, startStep, firstLayout);
    firstLayout = false;
    if (IsDead(stepList.Get()))
        return;
    stepList->SetCount(page.lines);
    stepList->ScrollToIndex(position);
    stepList->RefreshItems();
}

void Win24View::UpdateLine(int32_t index, const Ref<ZorvoEngine::UI::Text>& title, const Ref<StepTextArray>& stats,
                           const Ref<GameObject>& notReached)
{
    const uint8_t step = static_cast<uint8_t>(index + listStart);
    const StepRow stepRow = ConfigTables::GetStepRow(step);
    SetText(title, GameUtil::GetStepName(step));
    if (!IsDead(notReached.Get()))
        notReached->SetActive(StepOverview::NotReached(index, record.step, startStep, stepRow.id));
    const int32_t bonuses = stepRow.bonuses.Get() ? stepRow.bonuses->GetLength() : 0;
    for (int32_t i = 0; i < LengthOf(stats.Get()); ++i)
    {
        // Texts past the row's bonuses stay empty.
        const AttrValue bonus = i < bonuses ? stepRow.bonuses->Data()[i] : AttrValue{};
        if (bonus.attr == 0)
        {
            SetText(At(stats, i), String::Empty());
            continue;
        }
        SetText(At(stats, i), String::Concat(String::Concat(GameUtil::GetStatName(bonus.attr), String::New(kBonusSeparator)),
                                             String::New(StepOverview::BonusValueText(bonus.attr, bonus.value))));
    }
}

void Win24View::Close() { UIManager::Close(kWindowId); }
} // namespace Game
