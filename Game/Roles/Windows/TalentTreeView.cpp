#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Roles/Windows/TalentTreeView.h"
#include "Game/Roles/Windows/TalentConnector.h"
#include "Game/Roles/Windows/ViewWidgets.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(TalentCellWidgets, "TalentCellWidgets", GAME_TALENT_CELL_WIDGETS_FIELDS)

GAME_DEFINE_CLASS(TalentRowCell)
{
    ZORVO_FIELDS(GAME_TALENT_ROW_CELL_FIELDS)
}

GAME_DEFINE_CLASS(TalentTreeView)
{
    ZORVO_FIELDS(GAME_TALENT_TREE_VIEW_FIELDS)
    ZORVO_METHOD(OnClick);
    ZORVO_METHOD(OpenWindow78);
    ZORVO_METHOD(GoHome);
    ZORVO_METHOD(GoBack);
}

namespace
{
constexpr ZorvoEngine::Color kWhite = ColourFromBytes(255, 255, 255);
constexpr ZorvoEngine::Color kGrey = ColourFromBytes(153, 153, 153);
constexpr ZorvoEngine::Color kDarkBrown = ColourFromBytes(64, 32, 10);
constexpr ZorvoEngine::Color kCream = ColourFromBytes(255, 232, 193);
constexpr ZorvoEngine::Color kRed = ColourFromBytes(187, 0, 0);

Ref<String> Number(int64_t v) { return String::Format(u"{0}", v); }
Ref<String> LevelOf(uint8_t level, uint8_t maxLevel)
{
    return String::Concat(Number(level), String::Concat(String::New(TalentTreeView::kSeparator), Number(maxLevel)));
}
void SetEnabled(const Ref<ZorvoEngine::UI::Image>& image, bool enabled)
{
    if (!IsDead(image.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(image.Get()), enabled);
}
} // namespace

void TalentRowCell::SetIndex(int32_t index)
{
    if (Ref<TalentTreeView> view = UIManager::GetWindowAs<TalentTreeView>(TalentTreeView::kWindowId); !IsDead(view.Get()))
        view->FillGridRow(index, *this);
}

Ref<String> TalentTreeView::GetWindowName() { return String::New(u"Wn033TalentTree"); }

void TalentTreeView::OnInit()
{
    System::WeakRef<TalentTreeView> self = Ref<TalentTreeView>(this);
    m_Model.onChanged = [self] {
        if (Ref<TalentTreeView> view = self.Lock(); !IsDead(view.Get()))
            view->Fill();
    };
    m_Model.onLearned = [self] {
        Ref<TalentTreeView> view = self.Lock();
        if (!IsDead(view.Get()) && !IsDead(view->effectAnchor.Get()))
            EffectManager::Instance()->PlayEffectEx(0, kLearnEffect, 1, true, view->effectAnchor->get_transform());
    };
    m_Model.ConnectReplies();
    if (!IsDead(grid.Get()))
        grid->EnsureInitialized();
    m_Model.Init();
    Fill();
}

void TalentTreeView::OnClick(const Ref<ZorvoEngine::GameObject>& button)
{
    if (IsDead(button.Get()))
        return;
    m_Model.OnClick(button->get_name()->ToUtf8());
    Fill();
}

void TalentTreeView::OpenWindow78() { UIManager::Navigate(78); }
void TalentTreeView::GoHome() { UIManager::BackToMain(); }
void TalentTreeView::GoBack() { UIManager::Back(); }

void TalentTreeView::Fill()
{
    const TalentTreeModel& m = m_Model;
    const Ref<String> placeholder = String::New(kPlaceholder);
    for (int32_t t = 0; t < 5; ++t)
    {
        Ref<ZorvoEngine::UI::Button> tab = At(tabButtons, t);
        if (!IsDead(tab.Get()))
        {
            tab->get_gameObject()->SetActive(m.tabShown[static_cast<size_t>(t)]);
            Game::Ui::ShowChosen(tab, !m.tabInteractable[static_cast<size_t>(t)]);
            SetColour(tab->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(), m.tabInteractable[static_cast<size_t>(t)] ? kGrey : kWhite);
        }
        const uint32_t caption = m.tabCaption[static_cast<size_t>(t)];
        SetText(At(tabLabels, t), caption != 0 ? GameText::GetText(static_cast<int32_t>(caption)) : placeholder);
    }
    // Points and costs.
    SetText(pointsText, m.availablePoints < 0 ? placeholder : Number(m.availablePoints));
    SetText(currencyText, Number(m.currency3));
    // Detail.
    const BattleActionRow skill = ConfigTables::GetBattleActionRow(m.selectedNode.value6);
    SetSprite(skillIcon, GameUtil::GetNumberedSprite(skill.value24));
    SetText(skillNameText, GameText::GetText(static_cast<int32_t>(skill.nameTextId)));
    SetText(descriptionText, GameText::GetText(static_cast<int32_t>(skill.value5)));
    SetText(levelText, LevelOf(m.detailLevel, m.selectedNode.value7));
    for (int32_t i = 0; statRoots.Get() && i < statRoots->GetLength(); ++i)
    {
        const bool shown = i < m.statLinesShown;
        SetActive(At(statRoots, i), shown);
        if (!shown)
            continue;
        const TalentStatLine& line = m.statLines[static_cast<size_t>(i)];
        SetText(At(statNames, i), GameUtil::GetStatName(line.stat));
        SetText(At(statValues, i), line.currentIsPlaceholder ? placeholder : Number(line.current));
        SetText(At(statNextValues, i), line.nextShown ? Number(line.next) : String::Empty());
        SetActive(At(statNextGroups, i), line.nextShown);
    }
    SetText(pointCostText, m.pointCost >= 0 ? Number(m.pointCost) : String::Empty());
    SetText(currencyCostText, Number(m.currencyCost));
    for (int32_t d = 0; d < 4; ++d)
    {
        const bool has = d < m.prerequisiteCount;
        const TalentPrerequisite& p = m.prerequisites[static_cast<size_t>(d)];
        SetText(At(prerequisiteTexts, d),
                has ? String::Concat(GameText::GetText(static_cast<int32_t>(p.nameTextId)),
                                     String::Concat(String::New(kSeparator), Number(p.requiredLevel)))
                    : String::Empty());
        SetColour(At(prerequisiteTexts, d), has && p.met ? kDarkBrown : kRed);
    }
    SetActive(prerequisiteGroup, m.prerequisiteGroupShown);
    SetActive(learnGroup, m.learnGroupShown);
    if (m.learnGroupShown)
    {
        SetColour(pointCostText, m.pointsShort ? kRed : kCream);
        SetColour(currencyCostText, m.currencyShort ? kRed : kCream);
    }
    if (!IsDead(learnButton.Get()))
        SetSprite(learnButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(),
                  NamedSprite(m.learnEnabled ? kLearnEnabled : kLearnDisabled));
    // Summary.
    SetActive(summaryPanel, m.summaryShown);
    if (m.summaryShown)
        for (int32_t s = 0; s < TalentTreeModel::kSummaryCount; ++s)
        {
            SetText(At(summaryNames, s), GameText::GetText(static_cast<int32_t>(TalentTreeModel::SummaryNameTextId(s))));
            SetText(At(summaryValues, s), Number(m.summaryTotals[static_cast<size_t>(s)]));
        }
    // The grid.
    if (!IsDead(grid.Get()))
    {
        grid->SetGridCount(TalentTreeModel::kGridColumns, m.CellCount());
        grid->RefreshItems();
    }
}

void TalentTreeView::LayoutConnector(const Ref<ZorvoEngine::UI::Image>& connector, int32_t siblingIndex, float fromPosition,
                                     float toPosition)
{
    TalentConnector::Layout(connector, siblingIndex, fromPosition, toPosition, TalentTreeModel::kCellSpacing);
}

void TalentTreeView::FillGridRow(int32_t gridRow, TalentRowCell& row)
{
    const TalentGridRow r = m_Model.FillGridRow(gridRow);
    for (int32_t k = 0; row.connectors.Get() && k < row.connectors->GetLength() && k < 16; ++k)
    {
        Ref<ZorvoEngine::UI::Image> c = (*row.connectors)[k];
        if (IsDead(c.Get()))
            continue;
        c->get_gameObject()->SetActive(r.connectorShown[static_cast<size_t>(k)]);
        // The line's shape; its parent is the cell (k / 4) in the row's cell order.
        if (r.connectorShown[static_cast<size_t>(k)])
            LayoutConnector(c, k / 4, r.connectorFrom[static_cast<size_t>(k)], r.connectorTo[static_cast<size_t>(k)]);
        c->set_color(r.connectorLit[static_cast<size_t>(k)] ? kWhite : kGrey);
        if (r.connectorLit[static_cast<size_t>(k)])
            c->get_transform()->SetAsLastSibling(); // lit lines are drawn on top
    }
    for (int32_t j = 0; row.cells.Get() && j < row.cells->GetLength() && j < 4; ++j)
    {
        const TalentCellWidgets& w = (*row.cells)[j];
        const TalentCell& cell = r.cells[static_cast<size_t>(j)];
        SetEnabled(w.frame, cell.frameEnabled);
        SetActive(w.root, cell.shown);
        if (!cell.shown)
            continue;
        SetText(w.levelText, LevelOf(cell.level, cell.maxLevel));
        Ref<System::Object> sprite = GameUtil::GetNumberedSprite(cell.iconNumber);
        SetSprite(w.icon, sprite ? sprite : NamedSprite(kDefaultIcon));
        SetColour(w.icon, cell.grey ? kGrey : kWhite);
        if (IsDead(w.button.Get()))
            continue;
        w.button->get_clickEvent()->RemoveAllListeners();
        System::WeakRef<TalentTreeView> self = Ref<TalentTreeView>(this);
        const Win33Row node = cell.node;
        const int32_t frame = gridRow * TalentTreeModel::kGridColumns + j + 1;
        w.button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([self, node, frame] {
            if (Ref<TalentTreeView> view = self.Lock(); !IsDead(view.Get()))
            {
                view->m_Model.SelectNode(node, frame);
                view->Fill();
            }
        }));
    }
}
} // namespace Game
