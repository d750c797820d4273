#include "Game/BagWindows/ItemListPopupView.h"

#include "Game/BagWindows/BagWidgets.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win86Ctrl.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/GameUi.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(ItemPopupRowCell)
{
    ZORVO_FIELDS(GAME_ITEM_POPUP_ROW_CELL_FIELDS)
    ZORVO_CTOR();
}
GAME_DEFINE_CLASS(ItemListPopupView)
{
    ZORVO_FIELDS(GAME_ITEM_LIST_POPUP_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Close);
}

namespace Win6Parts
{
constexpr uint8_t kRoleKind = 15;

void SetLocalY(const Ref<ZorvoEngine::Transform>& t, float y)
{
    if (IsDead(t.Get()))
        return;
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3{p.x, y, p.z});
}
Ref<ZorvoEngine::Transform> ParentOf(const Ref<ZorvoEngine::Component>& c)
{
    return IsDead(c.Get()) ? nullptr : c->get_transform()->get_parent();
}
Ref<ZorvoEngine::Transform> TransformOf(const Ref<System::Object>& o)
{
    Ref<ZorvoEngine::GameObject> go = System::As<ZorvoEngine::GameObject>(o);
    return IsDead(go.Get()) ? nullptr : go->get_transform();
}
} // namespace Win6Parts

// ---- The row cell -------------------------------------------------------------------------------

void ItemPopupRowCell::Ctor()
{
    ZorvoEngine::UI::UIComponentBase::Ctor();
    cells = System::Array<ItemCell>::New(kPerRow);
}

void ItemPopupRowCell::SetIndex(int32_t row)
{
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    for (int32_t i = 0; cells.Get() && i < cells->GetLength(); ++i)
    {
        ItemCell& cell = cells->Data()[i];
        const int32_t index = row * kPerRow + i;
        if (index >= popup->Count())
        {
            ItemCellFiller::HideCell(cell);
            continue;
        }
        const ItemDisplayEntry e = popup->GetEntry(index);
        const uint32_t amount = static_cast<uint32_t>(std::max<int32_t>(0, e.amount));
        ItemCellFiller::FillFromReward(cell, CellReward{e.itemId, e.kind, amount, e.quality, e.name, false}, false, false);
        // A received item's cell shows what the item is, as the bag's cells do.
        BagWidgets::OnClick(cell.button, [e] { GameUtil::ShowDisplayEntry(e); });
        if (IsDead(cell.root.Get()))
            continue;
        // The cell's size is the layout's: a cell bound outside a reveal stands full, whatever
        // scale an earlier reveal or its cut-short growth left on it; one bound during a reveal
        // waits in the queue once.
        if (!popup->IsRevealing())
        {
            cell.root->get_transform()->set_localScale(Vector3{1, 1, 1});
            continue;
        }
        std::vector<Ref<System::Object>>& queue = popup->GetRevealQueue();
        const bool queued = std::any_of(queue.begin(), queue.end(), [&](const Ref<System::Object>& o) { return o.Get() == cell.root.Get(); });
        if (!queued)
        {
            queue.push_back(Ref<System::Object>(cell.root.Get()));
            cell.root->get_transform()->set_localScale(Vector3{0, 0, 0});
        }
    }
}

void ItemPopupRowCell::StandFull()
{
    for (int32_t i = 0; cells.Get() && i < cells->GetLength(); ++i)
        if (const ItemCell& cell = cells->Data()[i]; !IsDead(cell.root.Get()))
            cell.root->get_transform()->set_localScale(Vector3{1, 1, 1});
}

// ---- The window ---------------------------------------------------------------------------------

void ItemListPopupView::Ctor()
{
    UIWindow::Ctor();
    revealDuration = 0.5f;
}

void ItemListPopupView::OnInit()
{
    if (!IsDead(list.Get()))
        list->EnsureInitialized();
}

void ItemListPopupView::OnDestroy()
{
    StopGrowing();
    UIWindow::OnDestroy();
}

void ItemListPopupView::StopGrowing()
{
    if (Ref<Tweening::Sequence> running = m_Sequence)
    {
        m_Sequence = nullptr;
        running->Kill();
    }
    for (const Ref<Tweening::Tweener>& t : m_Growing)
        if (t)
            t->Kill();
    m_Growing.clear();
}

void ItemListPopupView::StandCellsFull()
{
    if (IsDead(list.Get()))
        return;
    Ref<ZorvoEngine::Transform> content = list->get_transform();
    for (int32_t i = 0; content && i < content->get_childCount(); ++i)
        if (Ref<ItemPopupRowCell> row = content->GetChild(i)->GetComponent<ItemPopupRowCell>(); !IsDead(row.Get()))
            row->StandFull();
}

void ItemListPopupView::Layout(int32_t n)
{
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    BagWidgets::SetText(titleText, popup->title);
    BagWidgets::Show(largeList, n > 10);
    BagWidgets::Show(smallList, n <= 10);
    BagWidgets::SetText(hintText, popup->useCustomHint ? popup->customHint : GameText::GetText(n > 10 ? kManyText : kFewText));
    if (!IsDead(frame.Get()))
        frame->set_sizeDelta(ZorvoEngine::Vector2{800, n > 5 ? 400.0f : 240.0f});
    Win6Parts::SetLocalY(Win6Parts::ParentOf(list), n >= 6 ? 0.0f : -80.0f);
    Win6Parts::SetLocalY(Win6Parts::ParentOf(titleText), n >= 6 ? 208.0f : 126.0f);
    if (!IsDead(hintText.Get()))
        Win6Parts::SetLocalY(hintText->get_transform(), n >= 6 ? -175.0f : -90.0f);
}

void ItemListPopupView::OnShow(bool shown)
{
    if (!shown)
        return;
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    revealIndex = 0;
    // A list shown anew starts from cells at rest: no growth of the list before runs on.
    StopGrowing();
    const int32_t n = popup->Count();
    if (!IsDead(list.Get()))
    {
        list->SetGridCount(ItemPopupRowCell::kPerRow, n);
        list->ScrollToIndex(0);
        list->RefreshItems();
    }
    Layout(n);
    if (popup->effectId != 0 && !IsDead(effectAnchor.Get()))
        m_Effect = EffectManager::Instance()->PlayEffect(0, popup->effectId, false, effectAnchor);
    RevealStep();
}

void ItemListPopupView::RevealStep()
{
    std::vector<Ref<System::Object>>& queue = ItemListPopupCtrl::Instance()->GetRevealQueue();
    if (queue.empty())
    {
        Win86Ctrl::Instance()->Reset();
        return;
    }
    // One cell grows at a time: a step still running gives way to the next.
    StopGrowing();
    System::WeakRef<ItemListPopupView> weak = Ref<ItemListPopupView>(this);
    m_Sequence = Tweening::Tweens::NewSequence();
    m_Sequence->SetLoops(1);
    Tweening::Sequence* sequence = m_Sequence.Get();
    m_Sequence->OnKill(Tweening::TweenCallback::New([weak, sequence] {
        if (Ref<ItemListPopupView> self = weak.Lock(); !IsDead(self.Get()) && self->m_Sequence.Get() == sequence)
            self->m_Sequence = nullptr;
    }));
    if (Ref<ZorvoEngine::Transform> t = Win6Parts::TransformOf(queue.front()))
        m_Sequence->Append(BagWidgets::ScaleTo(t, Vector3{1, 1, 1}, revealDuration));
    m_Sequence->OnComplete(Tweening::TweenCallback::New([weak] {
        if (Ref<ItemListPopupView> self = weak.Lock(); !IsDead(self.Get()))
            self->OnRevealCompleted();
    }));
}

void ItemListPopupView::OnRevealCompleted()
{
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    if (!popup->IsRevealing())
        return;
    std::vector<Ref<System::Object>>& queue = popup->GetRevealQueue();
    if (!queue.empty())
        queue.erase(queue.begin());
    m_Entry = popup->GetEntry(revealIndex);
    if (m_Entry.kind == Win6Parts::kRoleKind)
    {
        m_RoleRow = ConfigTables::GetRoleRow(m_Entry.itemId);
        if (m_RoleRow.id != 0 && m_RoleRow.grade >= 2)
        {
            ++revealIndex;
            System::WeakRef<ItemListPopupView> weak = Ref<ItemListPopupView>(this);
            Win86Ctrl::Instance()->ShowRole(m_Entry.itemId, [weak] {
                if (Ref<ItemListPopupView> self = weak.Lock(); !IsDead(self.Get()))
                    self->RevealStep();
            });
            return;
        }
    }
    if (!queue.empty())
    {
        ++revealIndex;
        RevealStep();
        return;
    }
    Win86Ctrl::Instance()->Reset();
    popup->SetRevealing(false);
    // The reveal is over: every cell stands at its full size, whatever growth was cut short.
    StandCellsFull();
}

void ItemListPopupView::Close()
{
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    // A reveal that ended on a general shown in window 86 is still marked as running, with nothing
    // left to reveal: unless roles wait in window 86's queue, the press closes the list at once
    // rather than doing nothing the first time.
    if (popup->IsRevealing() && popup->GetRevealQueue().empty() && Win86Ctrl::Instance()->queue.empty())
        popup->SetRevealing(false);
    if (popup->IsRevealing())
    {
        popup->SetRevealing(false);
        std::vector<Ref<System::Object>>& queue = popup->GetRevealQueue();
        StopGrowing();
        queue.clear();
        // The press skips the reveal. Generals still to be shown come on at once (window 86); with
        // none, skipping would change nothing a person sees, so the same press closes the list.
        if (!Win86Ctrl::Instance()->queue.empty())
        {
            StandCellsFull();
            Win86Ctrl::Instance()->ShowQueued();
            return;
        }
        Win86Ctrl::Instance()->Reset();
    }
    // Closed, its cells stand full for the next showing.
    StopGrowing();
    StandCellsFull();
    if (popup->openedDirectly)
        UIManager::Close(ItemListPopupCtrl::kWindowId);
    else
        UIManager::Back();
    if (m_Effect)
        EffectManager::StopEffect(m_Effect);
    m_Effect = nullptr;
    popup->effectId = 0;
}
} // namespace Game
