#include "Game/Module3/Views/HandInWindow.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(HandInCell) { ZORVO_FIELDS(GAME_HAND_IN_CELL_FIELDS) }

GAME_DEFINE_CLASS(Mod3Sub60View)
{
    ZORVO_FIELDS(GAME_HAND_IN_WINDOW_FIELDS)
    ZORVO_METHOD(OnClose);
    ZORVO_METHOD(OnTab);
    ZORVO_METHOD(OnGroupActionButton);
}

void RegisterHandInWindowScripts()
{
    HandInCell::StaticClass();
    Mod3Sub60View::StaticClass();
}

namespace
{
Mod3Sub60Ctrl* HandIns() { return Mod3Sub60Ctrl::Instance(); }

Ref<ZorvoEngine::UI::Button> RewardButtonOf(const ItemCell& cell)
{
    return System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(cell.button.Get()));
}
} // namespace

// ---- The row ------------------------------------------------------------------------------------

void HandInCell::Fill(int32_t index)
{
    m_Row = HandIns()->GetActiveRow(index);
    if (m_Row.id == 0)
    {
        SetActive(root, false);
        return;
    }
    PlayerData* player = PlayerData::Instance();
    m_Done = player->HasFlag(m_Row.doneFlagId);

    // The group's first reward, without its count.
    const RewardGroupRow group = ConfigTables::GetRewardGroup(m_Row.GetRewardGroupId());
    const RewardEntry first = group.entries.Get() && group.entries->GetLength() > 0 ? (*group.entries)[0] : RewardEntry{};
    ItemCellFiller::FillFromRow(rewardCell, ConfigTables::GetItemRow(first.itemId), first.amount, false);
    SetText(rewardCell.countText, String::Empty());
    SetActive(root, true);

    const ItemRow cost = ConfigTables::GetItemRow(m_Row.GetCostItemId());
    SetText(costNameText, GameText::GetText(static_cast<int32_t>(cost.nameTextId)));
    SetText(descriptionText, GameText::GetText(static_cast<int32_t>(m_Row.GetDescriptionTextId())));
    const int32_t owned = GameUtil::CountItem(m_Row.GetCostItemId());
    const bool tierLocked = player->GetTier() < m_Row.GetRequiredTier();
    SetText(ownedText, tierLocked ? String::Empty() : GameText::GetTextWith(kOwnedText, owned));

    SetActive(doneMark, m_Done);
    SetActive(IsDead(actionButton.Get()) ? nullptr : actionButton->get_gameObject(), !m_Done);
    SetActive(detailPart, !m_Done);
    const uint16_t rewardId = first.itemId;
    Listen(RewardButtonOf(rewardCell), [rewardId] { GameUtil::ShowItemTip(rewardId); });
    if (m_Done || IsDead(actionButton.Get()))
        return;

    const Ref<ZorvoEngine::UI::Image> face = actionButton->get_image();
    if (tierLocked)
    {
        if (!IsDead(face.Get()))
            face->set_overrideSprite(System::As<ZorvoEngine::Sprite>(NamedSprite(kTierLockSprite)));
        SetText(buttonLabel, GameText::GetText(kTierLockText));
        Listen(actionButton, [index] { HandIns()->ShowTierLock(index); });
        return;
    }
    if (!IsDead(face.Get()))
        face->set_overrideSprite(System::As<ZorvoEngine::Sprite>(NamedSprite(kActionSprite)));
    if (owned < m_Row.GetCostCount())
    {
        if (m_Row.GetDestinationId() == 0)
        {
            actionButton->get_gameObject()->SetActive(false);
            return;
        }
        SetText(buttonLabel, GameText::GetText(kGoText));
        Listen(actionButton, [index] {
            HandIns()->GoToSource(index);
            UIManager::Back();
        });
        return;
    }
    SetText(buttonLabel, GameText::GetText(kHandInText));
    Listen(actionButton, [index] { HandIns()->HandIn(index); });
}

// ---- Window 59 ----------------------------------------------------------------------------------

Ref<String> Mod3Sub60View::GetWindowName() { return String::New(u"Wn059HandIn"); }

uint16_t Mod3Sub60View::SceneKey()
{
    const auto& sceneId = Mod3Sub60Ctrl::GetHooks().sceneId;
    return sceneId ? sceneId() : 0;
}

void Mod3Sub60View::OnInit()
{
    Win59View::Install(this);
    if (!IsDead(list.Get()))
        list->EnsureInitialized();
}

void Mod3Sub60View::OnDestroy()
{
    if (m_Listening)
    {
        Mod3Sub60Ctrl::Instance()->RemoveHubListener(this);
        m_Listening = false;
    }
    Win59View::Uninstall(this);
    UIWindow::OnDestroy();
}

void Mod3Sub60View::OnShow(bool shown)
{
    if (shown)
    {
        if (!m_Listening)
        {
            HandIns()->AddHubListener(this);
            m_Listening = true;
        }
        Reload(SceneKey());
        return;
    }
    if (m_Listening)
    {
        HandIns()->RemoveHubListener(this);
        m_Listening = false;
    }
}

void Mod3Sub60View::OnShowWithParams(const WindowArgs&) { Refresh(); }

void Mod3Sub60View::OnEvent(const WindowEvent& e)
{
    if (e.windowId == kWindowId && e.action == WindowAction::None)
        Refresh();
}

void Mod3Sub60View::OnClose()
{
    UIManager::Back();
    HandIns()->SetTab(0);
}

void Mod3Sub60View::OnTab(int32_t value)
{
    if (value == HandIns()->GetTab())
        return;
    HandIns()->SetTab(value);
    Reload(SceneKey());
}

void Mod3Sub60View::OnGroupActionButton()
{
    if (HandIns()->IsGroupLimitReached())
    {
        GameUtil::ShowMessage(GameText::GetText(kGroupLimitText), 7);
        return;
    }
    HandIns()->AskGroupAction();
}

void Mod3Sub60View::Refresh() { Reload(SceneKey()); }

void Mod3Sub60View::Reload(uint16_t sceneKey)
{
    Ref<Mod3Sub60View> self(this);
    HandIns()->Load(sceneKey, [self](bool ok) {
        if (!IsDead(self.Get()))
            self->OnLoaded(ok);
    });
}

void Mod3Sub60View::OnLoaded(bool ok)
{
    Mod3Sub60Ctrl* ctrl = HandIns();
    if (!ok)
    {
        GAME_LOG1(String::New(u"Hand-in window: no hand-in list for this scene"));
        UIManager::Back();
        return;
    }
    SetText(sceneHeader, ctrl->GetHeaderText(false));
    const Ref<String> common = ctrl->GetHeaderText(true);
    const bool commonShown = common.Get() && common->get_Length() > 0;
    SetText(commonHeader, commonShown ? common : String::Empty());
    SetActive(commonHeaderHolder, commonShown);
    const bool sceneTab = ctrl->GetTab() == 0;
    SetActive(counterHolder, sceneTab);
    SetActive(IsDead(counter.Get()) ? nullptr : counter->get_gameObject(), sceneTab);
    if (sceneTab)
        SetText(counter, GameText::GetTextWith(kCounterText, ctrl->GetGroupCounter(), ctrl->GetGroupLimit()));
    RefreshList();
}

void Mod3Sub60View::RefreshList()
{
    if (IsDead(list.Get()))
        return;
    list->SetGridCount(1, HandIns()->GetActiveCount());
    list->ScrollToItem(1, 0);
    list->RefreshItems();
}
} // namespace Game
