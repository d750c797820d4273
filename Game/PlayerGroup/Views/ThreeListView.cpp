#include "Game/PlayerGroup/Views/ThreeListView.h"

#include "Game/Badges/BadgeCheckerRegistry.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/LinkLists/ThreeListCtrl.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(ThreeListRowCell) {}
GAME_DEFINE_CLASS(ThreeListView)
{
    ZORVO_FIELDS(GAME_THREE_LIST_VIEW_FIELDS)
    ZORVO_METHOD(SelectTab);
    ZORVO_METHOD(Back);
}

namespace
{
} // namespace

// ---- The grid row ----

void ThreeListRowCell::Awake() { Bind(); }

void ThreeListRowCell::Bind()
{
    if (bound)
        return;
    bound = true;
    for (int32_t s = 0; s < 2; ++s)
    {
        ThreeListSlot& slot = slots[s];
        Layout::BindObject(slot.root, get_gameObject(), kSlotNames[s]);
        if (IsDead(slot.root.Get()))
            continue;
        Layout::Bind(slot.picture, slot.root, "Picture");
        Layout::Bind(slot.name, slot.root, "Name");
        Layout::Bind(slot.description, slot.root, "Description");
        Layout::BindObject(slot.badgeMark, slot.root, "Badge");
        Layout::BindObject(slot.lockMark, slot.root, "Lock");
        Layout::Bind(slot.button, slot.root, kSlotNames[s]);
    }
}

void ThreeListRowCell::Fill(int32_t r)
{
    Bind();
    row = r;
    ThreeListCtrl* lists = ThreeListCtrl::Instance();
    for (int32_t s = 0; s < 2; ++s)
    {
        ThreeListSlot& slot = slots[s];
        const int32_t k = ThreeListCtrl::ItemIndex(r, s);
        const FeatureRow item = lists->GetItem(k);
        slot.entryId = item.Key();
        slot.item = k;
        if (item.Key() == 0)
        {
            ViewWidgets::SetActive(slot.root, false);
            continue;
        }
        ViewWidgets::SetActive(slot.root, true);
        if (!IsDead(slot.picture.Get()))
            TextureLoader::LoadToImage(Layout::NumberedText(kPicturePrefix, item.Param(7), 3), slot.picture, true, nullptr);
        if (!IsDead(slot.name.Get()))
            slot.name->set_text(GameText::GetText(item.Param(6)));
        if (!IsDead(slot.description.Get()))
            slot.description->set_text(GameText::GetText(item.Param(8)));
        if (ThreeListCtrl::IsRowLocked(item, false))
        {
            ViewWidgets::SetActive(slot.lockMark, true);
            ViewWidgets::SetActive(slot.badgeMark, false);
        }
        else
        {
            ViewWidgets::SetActive(slot.lockMark, false);
            ShowBadge(slot, k, item.Key(), item.BadgeKey(0), item.BadgeKey(1));
        }
        if (!IsDead(slot.button.Get()))
        {
            slot.button->get_clickEvent()->RemoveAllListeners();
            slot.button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([k] { ThreeListCtrl::Instance()->ClickItem(k); }));
        }
    }
}

void ThreeListRowCell::ShowBadge(ThreeListSlot& slot, int32_t item, uint16_t entryId, int32_t kind, int32_t sub)
{
    BadgeChecker* checker = BadgeCheckerRegistry::Get(kind, sub);
    const int32_t s = &slot == &slots[0] ? 0 : 1;
    System::WeakRef<ThreeListRowCell> weak = Ref<ThreeListRowCell>(this);
    // A late answer changes the mark only while the slot still shows the same item.
    checker->Check(System::Action<bool>::New([weak, s, item, entryId](bool on) {
        Ref<ThreeListRowCell> cell = weak.Lock();
        if (IsDead(cell.Get()))
            return;
        const ThreeListSlot& now = cell->slots[s];
        if (now.item == item && now.entryId == entryId)
            ViewWidgets::SetActive(now.badgeMark, on);
    }));
    ViewWidgets::SetActive(slot.badgeMark, checker->HasBadge());
}

// ---- The window ----

Ref<String> ThreeListView::GetWindowName() { return String::New(u"Wn114LinkLists"); }
Ref<String> ThreeListView::GetResourceName() { return String::New(u"Wn114"); }

void ThreeListView::BindWidgets()
{
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(tabBar, go, "TabBar");
    Layout::Bind(grid, go, "GridContent");
    if (!tabs.Get() || tabs->GetLength() == 0)
    {
        tabs = ThreeListObjectArray::New(kTabCount);
        tabBadges = ThreeListObjectArray::New(kTabCount);
        tabMarkers = ThreeListBehaviourArray::New(kTabCount);
        for (int32_t i = 0; i < kTabCount; ++i)
        {
            Layout::BindObject((*tabs)[i], go, Layout::Numbered("Tab", i));
            Layout::BindObject((*tabBadges)[i], go, Layout::Numbered("TabBadge", i));
            Ref<ZorvoEngine::UI::Image> marker;
            Layout::Bind(marker, go, Layout::Numbered("TabMarker", i));
            (*tabMarkers)[i] = IsDead(marker.Get()) ? nullptr : Ref<ZorvoEngine::Behaviour>(marker.Get());
        }
    }
}

void ThreeListView::OnInit()
{
    BindWidgets();
    InitGrid();
}

void ThreeListView::InitGrid()
{
    if (!IsDead(grid.Get()))
        grid->EnsureInitialized();
}

void ThreeListView::OnShow(bool shown)
{
    if (!shown)
        return;
    const int32_t n = ThreeListCtrl::Instance()->GetCurrentList();
    if (!IsDead(tabBar.Get()))
        tabBar->SelectTab(n - 1);
    ShowTab(n - 1, OpensListsAtStart());
}

void ThreeListView::Back() { UIManager::Back(); }

void ThreeListView::ShowTab(int32_t index, bool toStart)
{
    ThreeListCtrl* lists = ThreeListCtrl::Instance();
    int32_t shown = 0;
    for (int32_t i = 0; tabs.Get() && i < tabs->GetLength(); ++i)
    {
        const Ref<GameObject> badge = tabBadges.Get() && i < tabBadges->GetLength() ? (*tabBadges)[i] : nullptr;
        const Ref<GameObject> tab = (*tabs)[i];
        if (lists->CountAtTab(i) <= 0)
        {
            ViewWidgets::SetActive(badge, false);
            ViewWidgets::SetActive(tab, false);
            continue;
        }
        ViewWidgets::SetActive(badge, lists->HasBadgeAtTab(i));
        ViewWidgets::SetActive(tab, true);
        if (!IsDead(tab.Get()))
            tab->get_transform()->set_localPosition(ZorvoEngine::Vector3{shown * kTabStep + kFirstTabX, kTabY, 0});
        ++shown;
    }
    for (int32_t j = 0; tabMarkers.Get() && j < tabMarkers->GetLength(); ++j)
        if (Ref<ZorvoEngine::Behaviour> marker = (*tabMarkers)[j]; !IsDead(marker.Get()))
            ZorvoEngine::BehaviourAPI::set_enabled(marker, j == index);
    lists->SetCurrentList(index + 1);
    RefreshGrid(toStart);
}

void ThreeListView::RefreshGrid(bool toStart)
{
    if (IsDead(grid.Get()))
        return;
    grid->SetGridCount(2, std::max(6, ThreeListCtrl::Instance()->CurrentCount()));
    if (toStart)
        grid->ScrollToStart();
    grid->RefreshItems();
}
} // namespace Game
