#include "Game/PlayerGroup/Views/Win134View.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Guide/Win134Ctrl.h"
#include "Game/Player/SceneRules.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(GuideEntryCell) {}
GAME_DEFINE_CLASS(GuideRewardCell) {}
GAME_DEFINE_CLASS(Win134View)
{
    ZORVO_FIELDS(GAME_WIN134_VIEW_FIELDS)
    ZORVO_METHOD(OnTabChanged);
    ZORVO_METHOD(OnGo);
    ZORVO_METHOD(OnClose);
}

namespace
{
void GuideText(const Ref<ZorvoEngine::UI::Text>& text, const Ref<String>& value)
{
    if (!IsDead(text.Get()))
        text->set_text(value ? value : String::Empty());
}
// The button's click runs the action once: the earlier listeners go first.
void GuideWire(const Ref<Button>& button, std::function<void()> action)
{
    if (IsDead(button.Get()))
        return;
    button->get_clickEvent()->RemoveAllListeners();
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New(std::move(action)));
}
void Shift(const Ref<ZorvoEngine::RectTransform>& rect, float x, float y)
{
    if (!IsDead(rect.Get()))
        rect->set_anchoredPosition(ZorvoEngine::Vector2{x, y});
}
ZorvoEngine::Vector2 At(const Ref<ZorvoEngine::RectTransform>& rect)
{
    return IsDead(rect.Get()) ? ZorvoEngine::Vector2{0, 0} : rect->get_anchoredPosition();
}
} // namespace

// ---- The entry cell ----

void GuideEntryCell::Bind()
{
    if (bound)
        return;
    bound = true;
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(button, go, "EntryButton");
    Layout::Bind(button, go, go->get_name()->ToUtf8());
    Layout::Bind(icon, go, "Icon");
    Layout::Bind(name, go, "Name");
    Layout::Bind(badgeMark, go, "Badge");
}

void GuideEntryCell::Fill(int32_t index)
{
    Bind();
    Win134Ctrl* ctrl = Win134Ctrl::Instance();
    entry = ctrl->GetEntry(index);
    if (!entry)
        return;
    const GuideRow& row = entry->GetRow();
    if (!IsDead(icon.Get()))
        if (Ui::UIManager* ui = Ui::UIManager::Instance().Get(); ui && ui->GetSpriteLoader().Get())
            icon->set_sprite(ui->GetIconSprite(row.iconKind, row.iconNumber));
    GuideText(name, GameText::GetText(static_cast<int32_t>(row.nameText)));
    if (!IsDead(badgeMark.Get()))
        badgeMark->get_gameObject()->SetActive(entry->HasBadge());
    System::WeakRef<GuideEntryCell> weak = Ref<GuideEntryCell>(this);
    GuideWire(button, [weak] {
        if (Ref<GuideEntryCell> self = weak.Lock(); !IsDead(self.Get()))
            self->OnClick();
    });
    entry->SetRowIndex(index);
    GuideEntry* selected = ctrl->GetSelectedEntry();
    SetSelected(selected && selected->GetRowIndex() == index);
}

void GuideEntryCell::SetSelected(bool selected)
{
    const ZorvoEngine::Color grey = UIPalette::Entry(kGrey);
    if (!IsDead(name.Get()))
        name->set_color(selected ? UIPalette::Entry(kSelectedName) : grey);
    if (!IsDead(icon.Get()))
        icon->set_color(selected ? UIPalette::Entry(kSelectedMark) : grey);
    if (!IsDead(badgeMark.Get()))
        badgeMark->set_color(selected ? UIPalette::Entry(kSelectedMark) : grey);
}

void GuideEntryCell::OnClick()
{
    if (entry)
        Win134Ctrl::Instance()->SelectEntry(entry->GetRowIndex());
}

// ---- The reward cell ----

void GuideRewardCell::Bind()
{
    if (bound)
        return;
    bound = true;
    const Ref<GameObject> go = get_gameObject();
    cell.root = go;
    Layout::BindItemParts(cell);
    Ref<Button> b;
    Layout::Bind(b, go, go->get_name()->ToUtf8());
    cell.button = b;
}

void GuideRewardCell::Fill(int32_t index)
{
    Bind();
    reward = ItemDisplayEntry{};
    System::WeakRef<GuideRewardCell> weak = Ref<GuideRewardCell>(this);
    GuideWire(IsDead(cell.button.Get()) ? nullptr : System::As<Button>(cell.button), [weak] {
        if (Ref<GuideRewardCell> self = weak.Lock(); !IsDead(self.Get()))
            self->OnClick();
    });
    if (GuideEntry* selected = Win134Ctrl::Instance()->GetSelectedEntry())
        selected->TryGetReward(index, reward);
    ItemCellFiller::FillFromReward(cell, ItemCellFiller::RewardOf(reward), false, true);
}

void GuideRewardCell::OnClick() { GameUtil::ShowItemTip(reward.itemId); }

// ---- The window ----

Ref<String> Win134View::GetWindowName() { return String::New(u"Wn134Guide"); }

Ref<String> Win134View::GetResourceName() { return String::New(u"ui/guide/Wn134"); }

void Win134View::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(tabHighlight, go, "TabHighlight");
    for (int32_t i = 0; i < kTabs; ++i)
    {
        Layout::Bind(tabs[static_cast<size_t>(i)], go, Layout::Numbered("Tab", i));
        Layout::BindObject(tabBadgeMarks[static_cast<size_t>(i)], go, Layout::Numbered("TabBadge", i));
    }
    Layout::Bind(goButton, go, "GoButton");
    Layout::Bind(tabBar, go, "TabBar");
    Layout::Bind(nameLabel, go, "NameLabel");
    Layout::Bind(descLabel, go, "DescLabel");
    Layout::Bind(entryList, go, "EntryList");
    Layout::Bind(rewardList, go, "RewardList");
    Layout::Bind(scrollA, go, "EntryScroll");
    Layout::Bind(scrollB, go, "RewardScroll");
    Layout::Bind(entryOffsetRect, go, "EntryList");
    Layout::Bind(rewardOffsetRect, go, "RewardList");
    Layout::Bind(previewParent, go, "PreviewAnchor");
    Layout::BindObject(detailPanel, go, "DetailPanel");
}

void Win134View::OnInit()
{
    BindWidgets();
    Win134Calls::Register(this);
    if (!IsDead(entryList.Get()))
        entryList->EnsureInitialized();
    if (!IsDead(rewardList.Get()))
        rewardList->EnsureInitialized();
}

void Win134View::OnDestroy()
{
    StopHubListening<NavigationRequest>(listening, &EventHub::RemoveNavigationRequestListener, this);
    Win134Calls::Unregister(this);
    UIWindow::OnDestroy();
}

void Win134View::OnShow(bool shown)
{
    previewReady = false;
    if (!shown)
    {
        StopHubListening<NavigationRequest>(listening, &EventHub::RemoveNavigationRequestListener, this);
        return;
    }
    if (!listening)
        EventHub::Instance()->AddNavigationRequestListener(this);
    listening = true;
    System::WeakRef<Win134View> weak = Ref<Win134View>(this);
    GuideWire(goButton, [weak] {
        if (Ref<Win134View> self = weak.Lock(); !IsDead(self.Get()))
            self->OnGo();
    });
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(
        kPreviewPoolEntry, previewParent, GameUtil::GetEffect11002Info(),
        [weak](int32_t, const Ref<GameObject>& spawned) {
            if (Ref<Win134View> self = weak.Lock(); !IsDead(self.Get()))
                self->OnPreviewSpawned(spawned);
        },
        true));
    Win134Ctrl* ctrl = Win134Ctrl::Instance();
    ctrl->Refresh();
    RefreshTabBadges();
    ctrl->SelectType(ctrl->GetSelectedType());
}

void Win134View::OnPreviewSpawned(const Ref<GameObject>& spawned)
{
    previewReady = true;
    previewModel = IsDead(spawned.Get()) ? nullptr : spawned->GetComponent<ActorModel>();
}

void Win134View::RefreshTabBadges()
{
    const std::vector<bool>& badges = Win134Ctrl::Instance()->GetTypeBadges();
    for (size_t i = 0; i < tabBadgeMarks.size(); ++i)
        ViewWidgets::SetActive(tabBadgeMarks[i], i < badges.size() && badges[i]);
}

void Win134View::ShowSelection(int32_t typeIndex, GuideEntry* selected)
{
    MoveTabHighlight(typeIndex);
    FillEntryList(selected);
    ShowDetail(selected);
}

void Win134View::MoveTabHighlight(int32_t typeIndex)
{
    if (highlightTween && Tweening::TweenIsActive(highlightTween))
        Tweening::TweenStop(highlightTween, false);
    if (typeIndex < 0 || typeIndex >= kTabs || IsDead(tabHighlight.Get()) || IsDead(tabs[static_cast<size_t>(typeIndex)].Get()))
        return;
    const Ref<ZorvoEngine::RectTransform> rect = tabHighlight->get_rectTransform();
    const float x = tabs[static_cast<size_t>(typeIndex)]->get_localPosition().x;
    Ref<Tweening::Tweener> tween =
        TweenAnchoredPositionTo(rect, ZorvoEngine::Vector2{x, rect->get_anchoredPosition().y}, kHighlightSeconds, false);
    Tweening::TweenSetEaseKind(tween, static_cast<Tweening::EaseKind>(highlightEase));
    // Removed early or at its end, the highlight stands at the tab it was heading for.
    Tweening::TweenSetRemovedCallback(tween, Tweening::TweenCallback::New([rect, x] {
        if (!IsDead(rect.Get()))
            rect->set_anchoredPosition(ZorvoEngine::Vector2{x, rect->get_anchoredPosition().y});
    }));
    highlightTween = tween;
}

void Win134View::FillEntryList(GuideEntry* selected)
{
    if (IsDead(entryList.Get()))
        return;
    if (!selected)
    {
        entryList->SetCount(0);
        entryList->RefreshItems();
        return;
    }
    entryList->SetCount(Win134Ctrl::Instance()->GetShownCount());
    entryList->ScrollToIndex(selected->GetRowIndex());
    const ZorvoEngine::Vector2 at = At(entryOffsetRect);
    Shift(entryOffsetRect, at.x + kContentShift, at.y);
}

void Win134View::ShowDetail(GuideEntry* selected)
{
    if (!selected)
    {
        ViewWidgets::SetActive(detailPanel, false);
        GuideText(descLabel, String::Empty());
        GuideText(nameLabel, String::Empty());
        if (!IsDead(rewardList.Get()))
        {
            rewardList->SetCount(0);
            rewardList->RefreshItems();
        }
        return;
    }
    ViewWidgets::SetActive(detailPanel, true);
    const GuideRow& row = selected->GetRow();
    GuideText(descLabel, GameText::GetText(static_cast<int32_t>(row.descText)));
    GuideText(nameLabel, GameText::GetText(static_cast<int32_t>(row.nameText)));
    if (!IsDead(entryList.Get()))
        entryList->RefreshItems();
    if (!IsDead(rewardList.Get()))
    {
        rewardList->SetCount(selected->GetRewardCount());
        rewardList->ScrollToIndex(0);
        rewardList->RefreshItems();
    }
    Shift(rewardOffsetRect, At(rewardOffsetRect).x + kContentShift, At(entryOffsetRect).y);
    for (const Ref<ZorvoEngine::UI::ScrollRect>& scroll : {scrollA, scrollB})
        if (!IsDead(scroll.Get()))
            scroll->set_movementType(1);
    ApplyPreviewLayer(selected);
}

void Win134View::ApplyPreviewLayer(GuideEntry* selected)
{
    if (previewReady && selected)
        ActorModel::SetLayerByKind(previewModel, GameUtil::UnitTypeToObjectKind(selected->GetRow().unitType));
}

void Win134View::OnTabChanged()
{
    if (!IsDead(tabBar.Get()))
        Win134Ctrl::Instance()->SelectType(tabBar->GetSelectedTab());
}

void Win134View::OnGo()
{
    Win134Ctrl* ctrl = Win134Ctrl::Instance();
    if (!ctrl->GetSelectedEntry())
        return;
    Close();
    ctrl->StartSelected();
}

void Win134View::OnClose() { Close(); }

void Win134View::Close()
{
    if (previewReady)
        UIManager::Back();
}
} // namespace Game
