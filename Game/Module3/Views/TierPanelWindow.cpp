#include "Game/Module3/Views/TierPanelWindow.h"

#include "Game/Behaviour/GameGeneric.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/TierColor.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/RawImage.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(TierGoodsCell) { ZORVO_FIELDS(GAME_TIER_GOODS_CELL_FIELDS) }

GAME_DEFINE_CLASS(Mod3Sub101PanelView)
{
    ZORVO_FIELDS(GAME_TIER_PANEL_WINDOW_FIELDS)
    ZORVO_METHOD(OnNext);
    ZORVO_METHOD(OnPrevious);
    ZORVO_METHOD(OnBack);
    ZORVO_METHOD(OnBackToMain);
    ZORVO_METHOD(OnOpenWin78);
    ZORVO_METHOD(Update);
}

void RegisterTierPanelWindowScripts()
{
    TierGoodsCell::StaticClass();
    Mod3Sub101PanelView::StaticClass();
}

namespace
{
int32_t Digits(uint64_t n)
{
    int32_t digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

Ref<ZorvoEngine::UI::Button> CellButton(const ItemCell& cell)
{
    return System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(cell.button.Get()));
}
} // namespace

// ---- Tier goods cell ----------------------------------------------------------------------------

void TierGoodsCell::Buy(int32_t index)
{
    Win80Ctrl::Instance()->TryBuyFrom(Mod3Sub101Ctrl::Instance()->GetTierGoods(), index);
}

void TierGoodsCell::Refresh(int32_t index)
{
    if (index > Mod3Sub101PanelView::kRowCount)
    {
        SetActive(root, false);
        return;
    }
    const GoodsRow goods = Mod3Sub101Ctrl::Instance()->GetTierGoodsRow(index);
    ItemRow item;
    ConfigTables::TryGetItemRow(goods.itemId, item);
    // The goods' item names its rewards by the group of its first part.
    const uint16_t rewardGroup = item.mainAttrs.Get() && item.mainAttrs->GetLength() > 0 ? (*item.mainAttrs)[0].value : 0;
    SetActive(root, true);

    SetText(nameText, GameText::GetText(static_cast<int32_t>(item.nameTextId)));
    SetText(titleText, GameUtil::OffsetTextM(index + 1));
    SetText(subtitleText, GameUtil::OffsetTextN(index + 1));
    SetText(listPriceText, GameText::GetTextWith(kListPriceText, goods.GetListPrice()));
    SetText(priceText, GameText::GetTextWith(kPriceText, goods.GetPrice()));
    // The strike runs through the list price as wide as its words, thin enough to leave them read:
    // a line as wide as a guess at the digits overran short prices and hid the words beneath it.
    if (!IsDead(strikeLine.Get()))
    {
        const float wide = IsDead(listPriceText.Get()) ? 13.0f * static_cast<float>(Digits(static_cast<uint32_t>(goods.GetListPrice()))) + 114.0f
                                                       : listPriceText->get_preferredWidth() + 6.0f;
        strikeLine->get_rectTransform()->set_sizeDelta(ZorvoEngine::Vector2{wide, 2.0f});
    }

    // A tier without goods (past the sold tiers) shows its title and offers nothing: no prices and no
    // purchase of nothing.
    const bool offered = goods.itemId != 0;
    for (const Ref<ZorvoEngine::Component>& part : {Ref<ZorvoEngine::Component>(listPriceText.Get()), Ref<ZorvoEngine::Component>(priceText.Get()),
                                                    Ref<ZorvoEngine::Component>(strikeLine.Get()), Ref<ZorvoEngine::Component>(buyButton.Get())})
        if (!IsDead(part.Get()))
            SetActive(part->get_gameObject(), offered);
    if (!offered)
    {
        ShowRewards(0);
        return;
    }
    const bool bought = PlayerData::Instance()->HasFlag(goods.GetLimitId());
    if (!IsDead(buyButton.Get()))
        Game::Ui::SwitchControl(buyButton, !bought);
    SetText(buyLabel, GameText::GetText(bought ? kBoughtText : kBuyText));
    SetColour(buyLabel, UIPalette::Entry(bought ? 1 : 48));
    if (!IsDead(buyImage.Get()))
        buyImage->set_overrideSprite(System::As<ZorvoEngine::Sprite>(NamedSprite(bought ? kBoughtSprite : kBuySprite)));
    if (!bought)
        Listen(buyButton, [index] { Buy(index); });
    ShowRewards(rewardGroup);
}

void TierGoodsCell::ShowRewards(uint16_t rewardGroup)
{
    if (!rewardCells.Get())
        return;
    const RewardGroupRow group = ConfigTables::GetRewardGroup(rewardGroup);
    std::vector<RewardEntry> entries;
    if (group.entries.Get())
        entries.assign(group.entries->begin(), group.entries->end());
    const std::vector<ItemDisplayEntry> list = ItemCellFiller::BuildList(entries);
    for (int32_t i = 0; i < rewardCells->GetLength(); ++i)
    {
        ItemCell& cell = (*rewardCells)[i];
        if (i >= static_cast<int32_t>(list.size()) || list[size_t(i)].itemId == 0)
        {
            SetActive(cell.root, false);
            continue;
        }
        const ItemDisplayEntry& entry = list[size_t(i)];
        SetActive(cell.root, true);
        ItemCellFiller::FillFromReward(cell, ItemCellFiller::RewardOf(entry), false, false);
        const uint16_t id = entry.itemId;
        if (entry.isRole)
            Listen(CellButton(cell), [id] { RoleListFilter::Instance()->OpenRolePicker(id, nullptr); });
        else
            Listen(CellButton(cell), [id] { GameUtil::ShowItemTip(id); });
    }
}

// ---- Window 83 ----------------------------------------------------------------------------------

Ref<String> Mod3Sub101PanelView::GetWindowName() { return String::New(u"Wn083Tier"); }

void Mod3Sub101PanelView::OnInit()
{
    Win83View::Install(this);
    for (auto [name, arrow] : {std::pair{kPreviousArrow, &m_PreviousArrow}, std::pair{kNextArrow, &m_NextArrow}})
        *arrow = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(CachedGameObject(), name);
    if (IsDead(goodsList.Get()))
        return;
    goodsList->EnsureInitialized();
    goodsList->SetGridCount(1, kRowCount);
}

void Mod3Sub101PanelView::OnDestroy()
{
    Win83View::Uninstall(this);
    UIWindow::OnDestroy();
}

void Mod3Sub101PanelView::OnShow(bool shown)
{
    if (shown)
        Refresh();
}

void Mod3Sub101PanelView::OnShowWithParams(const WindowArgs&) { Refresh(); }

void Mod3Sub101PanelView::Refresh()
{
    if (!IsDead(banner.Get()))
        TextureLoader::LoadToImage(String::New(kBannerPicture), banner, true, nullptr);
    SetText(tierText, String::Empty());
    SetText(nextTierText, String::Empty());
    SetText(progressText, String::Empty());
    if (!IsDead(progressBar.Get()))
        progressBar->set_fillAmount(0);
    if (!IsDead(needText.Get()))
        needText->get_gameObject()->SetActive(false);
    Ref<Mod3Sub101PanelView> self(this);
    Mod3Sub101Ctrl::Instance()->RequestData([self](uint8_t tier, uint32_t points, uint32_t nextNeed, uint32_t topNeed) {
        if (!IsDead(self.Get()))
            self->OnTierData(tier, points, nextNeed, topNeed);
    });
}

void Mod3Sub101PanelView::OnTierData(uint8_t tier, uint32_t points, uint32_t nextNeed, uint32_t topNeed)
{
    if (!IsDead(progressBar.Get()))
        progressBar->set_fillAmount(0);
    SetText(tierText, GameUtil::GetTierName(tier));
    if (!IsDead(tierText.Get()))
        GameUtil::ApplyTierColor(tier, tierText);
    const bool top = tier >= Mod3Sub101Ctrl::kTopTier;
    if (!IsDead(nextTierText.Get()))
        nextTierText->get_gameObject()->SetActive(!top);
    if (!IsDead(needText.Get()))
        needText->get_gameObject()->SetActive(!top);
    if (top)
    {
        SetText(progressText, GameText::GetTextWith(kProgressText, topNeed, topNeed));
        if (!IsDead(progressBar.Get()))
            progressBar->set_fillAmount(1);
        ShowTierRow(tier);
        return;
    }
    // Points beyond the need (the tier not raised yet) leave nothing to go, not a wrapped count.
    const uint32_t toGo = points < nextNeed ? nextNeed - points : 0;
    const int32_t next = std::min<int32_t>(tier + 1, Mod3Sub101Ctrl::kTopTier);
    SetText(nextTierText, GameUtil::GetTierName(next));
    if (!IsDead(nextTierText.Get()))
    {
        GameUtil::ApplyTierColor(next, nextTierText);
        nextTierText->get_rectTransform()->set_anchoredPosition(
            ZorvoEngine::Vector2{12.0f * static_cast<float>(Digits(toGo)) + 128.0f, 132.0f});
    }
    SetText(needText, GameText::GetTextWith(kNeedText, toGo));
    SetText(progressText, GameText::ProgressText(kProgressText, points, nextNeed));
    // A need of 0 is met by any points: the bar is full.
    if (!IsDead(progressBar.Get()))
        progressBar->set_fillAmount(nextNeed == 0 ? 1.0f : std::min(1.0f, static_cast<float>(points) / static_cast<float>(nextNeed)));
    ShowTierRow(std::max<int32_t>(tier, 1));
}

void Mod3Sub101PanelView::ShowTierRow(int32_t tier)
{
    if (IsDead(goodsList.Get()))
        return;
    // A tier near the top shows the last rows the list holds, not rows past them.
    goodsList->ScrollToIndex(std::clamp(tier - 1, 0, kRowCount - kShownRows));
    goodsList->RefreshItems();
    RefreshArrows();
}

bool Mod3Sub101PanelView::CanStep(int32_t firstShown, int32_t step)
{
    return step > 0 ? firstShown + kShownRows < kRowCount : firstShown > 0;
}

void Mod3Sub101PanelView::OnNext()
{
    if (IsDead(goodsList.Get()))
        return;
    const int32_t first = goodsList->GetFirstVisibleIndex();
    if (!CanStep(first, 1))
        return;
    goodsList->ScrollToIndex(first + 1);
    goodsList->RefreshItems();
    RefreshArrows();
}

void Mod3Sub101PanelView::OnPrevious()
{
    if (IsDead(goodsList.Get()))
        return;
    const int32_t first = goodsList->GetFirstVisibleIndex();
    if (!CanStep(first, -1))
        return;
    goodsList->ScrollToIndex(first - 1);
    goodsList->RefreshItems();
    RefreshArrows();
}

void Mod3Sub101PanelView::RefreshArrows()
{
    if (IsDead(goodsList.Get()))
        return;
    m_ArrowsAt = goodsList->GetFirstVisibleIndex();
    if (!IsDead(m_PreviousArrow.Get()))
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(m_PreviousArrow.Get()), CanStep(m_ArrowsAt, -1));
    if (!IsDead(m_NextArrow.Get()))
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(m_NextArrow.Get()), CanStep(m_ArrowsAt, 1));
}

void Mod3Sub101PanelView::Update()
{
    if (!IsDead(goodsList.Get()) && goodsList->GetFirstVisibleIndex() != m_ArrowsAt)
        RefreshArrows();
}

void Mod3Sub101PanelView::OnBack() { UIManager::Back(); }
void Mod3Sub101PanelView::OnBackToMain() { UIManager::BackToMain(); }
void Mod3Sub101PanelView::OnOpenWin78() { Win77Ctrl::Instance()->OpenWin78(0); }
} // namespace Game
