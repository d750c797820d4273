#include "Game/BagWindows/Win71Window.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Lists/ChosenRow.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/BagWindows/BagWidgets.h"
#include "Game/BagWindows/Win71Pages.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Enums/EnumUtil.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module3/Win133Ctrl.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Player/FeatureGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

#include <map>

namespace Game
{
GAME_DEFINE_SERIALIZABLE_STRUCT(Win71TabButton, "Win71TabButton", GAME_WIN71_TAB_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win71ActionSection, "Win71ActionSection", GAME_WIN71_ACTION_SECTION_FIELDS)
GAME_DEFINE_CLASS(ListCellForwarder)
{
    ZORVO_FIELDS(GAME_LIST_CELL_FORWARDER_FIELDS)
    ZORVO_CTOR();
}
GAME_DEFINE_CLASS(Win71Window)
{
    ZORVO_FIELDS(GAME_WIN71_WINDOW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
    ZORVO_METHOD(ForwardTabClick);
    ZORVO_METHOD(HideEquipActions);
    ZORVO_METHOD(RequestFlag10005);
    ZORVO_METHOD(ClosePage);
}

namespace Win71WindowParts
{
constexpr int32_t kCountText = 20146;
constexpr int32_t kNothingFoundText = 21244;
constexpr int32_t kBusyText = 20541;
constexpr int32_t kLevelText = 20376;
constexpr int32_t kLevelLimits[2] = {44, 34};
constexpr int32_t kUnlockLevels[2] = {45, 35};
constexpr int32_t kModeFeatures[2] = {47, 46};
constexpr float kTabSpacing = 40;
constexpr float kTabTop = -15;
constexpr float kTabSeconds = 0.15f;

// The side tabs' names to their numbers, built on first use.
const std::map<std::u16string, int32_t>& SideTabIndex()
{
    static const auto* index = [] {
        auto* m = new std::map<std::u16string, int32_t>();
        for (int32_t i = 0; i < Win71Window::kSideTabCount; ++i)
            (*m)[Win71Window::kSideTabNames[i]] = i;
        return m;
    }();
    return *index;
}

Ref<String> NameOf(const Ref<ZorvoEngine::GameObject>& go)
{
    return IsDead(go.Get()) ? String::Empty() : go->get_name();
}

Ref<ZorvoEngine::GameObject> ObjectOf(const Ref<ZorvoEngine::UI::Button>& button)
{
    return IsDead(button.Get()) ? nullptr : button->get_gameObject();
}

Ref<ZorvoEngine::UI::Image> ImageOf(const Ref<ZorvoEngine::UI::Button>& button)
{
    return IsDead(button.Get()) ? nullptr : button->get_image();
}

// A rect transform's anchored 3-D position tweened to the end.
Ref<Tweening::Tweener> MoveTo(const Ref<ZorvoEngine::RectTransform>& rect, Vector3 end)
{
    System::WeakRef<ZorvoEngine::RectTransform> weak = rect;
    return TweenVector3To(TweenVector3Getter::New([weak] {
                              Ref<ZorvoEngine::RectTransform> r = weak.Lock();
                              if (IsDead(r.Get()))
                                  return Vector3{};
                              const Vector2 p = r->get_anchoredPosition();
                              return Vector3{p.x, p.y, r->get_localPosition().z};
                          }),
                          TweenVector3Setter::New([weak](Vector3 v) {
                              if (Ref<ZorvoEngine::RectTransform> r = weak.Lock(); !IsDead(r.Get()))
                                  r->set_anchoredPositionAndZ(v);
                          }),
                          end, kTabSeconds);
}

Ref<ZorvoEngine::RectTransform> RectOf(const Ref<ZorvoEngine::UI::Button>& button)
{
    return IsDead(button.Get()) ? nullptr : System::As<ZorvoEngine::RectTransform>(button->get_transform());
}
} // namespace Win71WindowParts

// ---- The row forwarder ----------------------------------------------------------------------------

void ListCellForwarder::Ctor()
{
    ZorvoEngine::UI::UIComponentBase::Ctor();
    cells = System::Array<ItemCell>::New(kCellCount);
}

void ListCellForwarder::UpdateCell(int32_t row)
{
    auto* window = dynamic_cast<Win71Window*>(Win71View::Find());
    if (!window || !cells.Get())
        return;
    if (auto* page = dynamic_cast<IWin71GridPage*>(window->CurrentPage()))
        page->FillRow(row, *cells);
}

// ---- The window ---------------------------------------------------------------------------------

void Win71Window::Ctor()
{
    UIWindow::Ctor();
    detailPanel.Init();
}

void Win71Window::OnInit()
{
    Win71View::Install(this);
    if (!IsDead(cellList.Get()))
        cellList->EnsureInitialized();
}

void Win71Window::Start()
{
    if (!IsDead(cellList.Get()))
        cellList->EnsureInitialized();
}

void Win71Window::OnDestroy()
{
    if (Win71View::Find() == this)
        Win71View::Install(nullptr);
    UIWindow::OnDestroy();
}

Win71PageBase* Win71Window::PageOf(int32_t number)
{
    std::unique_ptr<Win71PageBase>& slot = m_Pages[static_cast<size_t>(number)];
    if (!slot)
    {
        switch (number)
        {
            case 0: slot = std::make_unique<Win71BagPage>(*this); break;
            case 1: slot = std::make_unique<Win71EquipPage>(*this); break;
            case 2: slot = std::make_unique<Win71SelectPage>(*this); break;
            case 3: slot = std::make_unique<Win71PickPage91>(*this); break;
            default: slot = std::make_unique<Win71PickPage133>(*this); break;
        }
    }
    return slot.get();
}

bool Win71Window::IsCurrentBagPage() const { return dynamic_cast<Win71BagPage*>(m_Current) != nullptr; }

void Win71Window::OnShow(bool shown)
{
    if (shown)
        OnShowWithParams(System::Array<int32_t>::From({Win71Ctrl::Instance()->page}));
}

void Win71Window::OnShowWithParams(const WindowArgs& args)
{
    const int32_t number = args.Get() && args->GetLength() > 0 ? (*args)[0] : 0;
    Win71Ctrl::Instance()->page = number;
    if (number < 0 || number >= Win71Ctrl::kPageCount)
        return;
    ApplyLayout(number == 2);
    m_Current = PageOf(number);
    BagWidgets::Show(fragmentMark, false);
    BindSideTabs();
    ApplyPageTabs();
    if (auto* life = As<IWin71PageLifecycle>())
        life->Show();
}

void Win71Window::ApplyLayout(bool pageTwo)
{
    if (!IsDead(listPanel.Get()))
        listPanel->set_anchoredPositionAndZ(pageTwo ? Vector3{205, -25, 0} : Vector3{185, 0, 0});
    if (!IsDead(listViewport.Get()))
        listViewport->set_sizeDelta(pageTwo ? Vector2{395, 445} : Vector2{395, 463});
    if (!IsDead(thirdRect.Get()))
        thirdRect->set_anchoredPositionAndZ(Vector3{-60, -8, 0});
}

void Win71Window::ApplyPageTabs()
{
    if (auto* tabbed = As<IWin71TabbedPage>())
        tabbed->ApplyTabLabels();
}

void Win71Window::BindSideTabs()
{
    const int32_t n = std::min(sideTabs.Get() ? sideTabs->GetLength() : 0, kSideTabCount);
    System::WeakRef<Win71Window> weak = Ref<Win71Window>(this);
    for (int32_t i = 0; i < n; ++i)
    {
        Win71TabButton& tab = sideTabs->Data()[i];
        BagWidgets::SetText(tab.caption, GameText::GetText(kSideTabTexts[i]));
        const Ref<ZorvoEngine::GameObject> object = Win71WindowParts::ObjectOf(tab.button);
        BagWidgets::OnClick(tab.button, [weak, object] {
            if (Ref<Win71Window> self = weak.Lock(); !IsDead(self.Get()))
            {
                // The stacked column is one button showing the kind chosen last: a tap on it only
                // spreads the tabs out again, instead of filtering by whichever tab lies on top.
                const bool stacked = !self->SideTabsOpen();
                self->ToggleSideTabs();
                if (stacked)
                    return;
                // The chosen kind's tab lies on top of the stack, so the stack reads what is shown; a
                // kind the bag holds none of leaves the list and the tabs spread out as they were.
                const int32_t filtered = self->FilterByButton(object);
                if (filtered > 0 && !IsDead(object.Get()))
                    object->get_transform()->SetAsLastSibling();
                else if (filtered == 0)
                    self->ToggleSideTabs();
            }
        });
    }
}

void Win71Window::ToggleSideTabs()
{
    const int32_t n = sideTabs.Get() ? sideTabs->GetLength() : 0;
    if (n >= 2)
    {
        using namespace Win71WindowParts;
        Ref<Tweening::Sequence> sequence = Tweening::Tweens::NewSequence();
        sequence->SetLoops(1);
        BagWidgets::SetColour(ImageOf(sideTabs->Data()[0].button), sideTabsOpen ? BagWidgets::kLight : BagWidgets::kGrey);
        for (int32_t k = n - 1; k >= 1; --k)
        {
            const Vector3 end = sideTabsOpen ? Vector3{0, kTabTop, 0} : Vector3{0, kTabTop + kTabSpacing * static_cast<float>(k), 0};
            if (Ref<ZorvoEngine::RectTransform> rect = RectOf(sideTabs->Data()[k].button); !IsDead(rect.Get()))
            {
                Ref<Tweening::Tweener> move = MoveTo(rect, end);
                move->SetAutoKill(true);
                sequence->Join(move);
            }
        }
    }
    sideTabsOpen = !sideTabsOpen;
}

int32_t Win71Window::FilterByButton(const Ref<ZorvoEngine::GameObject>& tab)
{
    const auto& index = Win71WindowParts::SideTabIndex();
    const Ref<String> name = Win71WindowParts::NameOf(tab);
    const auto found = index.find(std::u16string(name->View()));
    ItemInfoList list;
    if (found != index.end())
    {
        if (found->second == 7)
            return -1;
        list = Inventory::Instance()->BuildKindList(kSideTabKinds[found->second]);
    }
    if (list.empty())
    {
        GameUtil::ShowMessage(GameText::GetText(Win71WindowParts::kNothingFoundText), kMessageNotice);
        return 0;
    }
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    ctrl->SetPageItems(std::move(list));
    ctrl->selectedCell = 0;
    if (auto* sel = As<IWin71SelectionPage>())
        sel->SetCurrentIndex(-1);
    ShowSelected(0);
    UpdateCountText();
    UpdateGrid();
    ScrollToCell(0);
    return 1;
}

void Win71Window::ForwardTabClick(const Ref<ZorvoEngine::GameObject>& tab)
{
    if (auto* tabbed = As<IWin71TabbedPage>())
        tabbed->OnTabClicked(tab);
}

void Win71Window::SelectTab(uint8_t tab)
{
    if (auto* tabbed = As<IWin71TabbedPage>())
        tabbed->SelectTab(tab);
}

// ---- Win71View ----------------------------------------------------------------------------------

void Win71Window::ShowSelected(int32_t index)
{
    auto* sel = As<IWin71SelectionPage>();
    if (!sel)
        return;
    sel->ShowSelected(index);
    SetDetailVisible(sel->HasSelection());
}

void Win71Window::RefreshList()
{
    if (!IsDead(cellList.Get()))
        cellList->RefreshItems();
}

void Win71Window::ReloadPage()
{
    // The chosen item stays chosen by what it is (its bag place and item), wherever the new list
    // puts it; an item used up or sold leaves nothing chosen, so its buttons go with it instead of
    // acting on the item that took its cell.
    Win71Ctrl* ctrl = Win71Ctrl::Instance();
    const auto keyOf = [](const ItemInfoRef& item) {
        return item ? std::pair<int32_t, int32_t>{item->GetSlotId(), item->GetItemId()} : std::pair<int32_t, int32_t>{-1, 0};
    };
    ChosenRow<std::pair<int32_t, int32_t>> chosen;
    const bool hadChoice = chosen.ChooseAt(ctrl->pageItems, ctrl->selectedCell, keyOf) && ctrl->pageItems[size_t(ctrl->selectedCell)];
    if (auto* sel = As<IWin71SelectionPage>())
        sel->ReloadList();
    if (hadChoice)
    {
        ctrl->selectedCell = chosen.IndexIn(ctrl->pageItems, keyOf);
        if (ctrl->selectedCell < 0)
            if (auto* sel = As<IWin71SelectionPage>())
                sel->SetCurrentIndex(-1);
    }
    ShowSelected(ctrl->selectedCell);
    RefreshList();
}

void Win71Window::UpdateCountText()
{
    const int32_t count = Win71Ctrl::Instance()->GetPageItemCount();
    const uint16_t capacity = PlayerData::Instance()->GetExtraBagSlots();
    const int32_t total = Inventory::Instance()->GetCount();
    // The count text is a composite format of two numbers, as the role list's.
    Ref<String> text = GameText::GetTextWith(Win71WindowParts::kCountText, count, static_cast<int32_t>(capacity));
    if (capacity < total)
        text = GameText::ColorText(text, 187 / 255.0f, 0, 0, 1);
    BagWidgets::SetText(countText, text);
}

void Win71Window::ShowPage()
{
    if (auto* life = As<IWin71PageLifecycle>())
        life->Show();
    if (auto* grid = As<IWin71GridPage>(); grid && !IsDead(cellList.Get()))
    {
        m_GridCount = grid->GetCellCount();
        cellList->SetGridCount(4, m_GridCount);
    }
    ScrollToCell(0);
}

void Win71Window::ScrollToLast()
{
    if (auto* grid = As<IWin71GridPage>())
        ScrollToCell(grid->GetCellCount());
}

void Win71Window::ScrollToCell(int32_t index)
{
    if (IsDead(cellList.Get()))
        return;
    cellList->ScrollToItem(4, index);
    cellList->RefreshItems();
}

void Win71Window::UpdateGrid()
{
    if (auto* grid = As<IWin71GridPage>(); grid && !IsDead(cellList.Get()))
    {
        m_GridCount = grid->GetCellCount();
        cellList->SetGridCount(4, m_GridCount);
    }
}

void Win71Window::ClosePage()
{
    if (auto* life = As<IWin71PageLifecycle>())
        life->Close();
    detailPanel.SetLinkCallback(nullptr);
    if (UIManager::IsShown(84))
        UIManager::Close(84);
}

void Win71Window::StepAwayPage()
{
    if (auto* life = As<IWin71PageLifecycle>())
        life->StepAway();
    detailPanel.SetLinkCallback(nullptr);
    if (UIManager::IsShown(84))
        UIManager::Close(84);
}

// ---- Panel flags, tabs and the detail ------------------------------------------------------------

void Win71Window::ApplyPanelFlags(int32_t flags)
{
    const auto on = [flags](int32_t mask) { return (flags & mask) == mask; };
    BagWidgets::Show(flagA, on(1));
    BagWidgets::Show(flagB, on(2));
    BagWidgets::Show(flagC, on(4));
    BagWidgets::Show(flagD, on(8));
    BagWidgets::ShowComponent(countText, on(16));
    BagWidgets::Show(flagF, on(32));
    SetNoDetailMode(on(64));
    BagWidgets::ShowComponent(listPanel, on(128));
    BagWidgets::Show(flagG, on(256));
    BagWidgets::Show(equipPopup, on(512));
    BagWidgets::Show(combineMark1, on(1024));
}

void Win71Window::SetDetailVisible(bool has)
{
    BagWidgets::Show(detailArea, has);
    BagWidgets::Show(emptyPlaceholder, !has);
}

void Win71Window::ClearSelection()
{
    Win71Ctrl::Instance()->selectedCell = -1;
    SetDetailVisible(false);
}

void Win71Window::SetNoDetailMode(bool on)
{
    BagWidgets::Show(detailObject, !on);
    if (!IsDead(detailBehaviour.Get()))
        ZorvoEngine::BehaviourAPI::set_enabled(detailBehaviour, !on);
    SetDetailVisible(!on);
}

void Win71Window::ShowFlagF(bool shown) { BagWidgets::Show(flagF, shown); }
void Win71Window::ShowFlagG(bool shown) { BagWidgets::Show(flagG, shown); }
void Win71Window::ShowFragmentMark(bool shown) { BagWidgets::Show(fragmentMark, shown); }
void Win71Window::ShowCombineMarks(bool shown)
{
    BagWidgets::Show(combineMark1, shown);
    BagWidgets::Show(combineMark2, shown);
}

void Win71Window::SetTabButtonLabels(const int32_t* ids, int32_t count)
{
    const int32_t n = categoryTabs.Get() ? categoryTabs->GetLength() : 0;
    for (int32_t i = 0; i < 6 && i < count && i < n; ++i)
    {
        Win71TabButton& tab = categoryTabs->Data()[i];
        BagWidgets::ShowComponent(tab.button, ids[i] != 0);
        if (ids[i] != 0)
            BagWidgets::SetText(tab.caption, GameText::GetText(ids[i]));
    }
}

void Win71Window::HighlightTabButton(int32_t index)
{
    const int32_t n = categoryTabs.Get() ? categoryTabs->GetLength() : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        BagWidgets::SetColour(Win71WindowParts::ImageOf(categoryTabs->Data()[i].button), BagWidgets::kGrey);
        BagWidgets::SetColour(categoryTabs->Data()[i].caption, BagWidgets::kGrey);
    }
    if (index >= 0 && index < n)
    {
        BagWidgets::SetColour(Win71WindowParts::ImageOf(categoryTabs->Data()[index].button), BagWidgets::kLight);
        BagWidgets::SetColour(categoryTabs->Data()[index].caption, BagWidgets::kCream);
    }
}

// ---- The equipment action popup ------------------------------------------------------------------

void Win71Window::FillActionSection(int32_t index, bool available, const Ref<String>& title, const Ref<String>& body,
                                    std::function<void()> action)
{
    Win71ActionSection* section = BagWidgets::ValueAt(actionSections, index);
    if (!section)
        return;
    if (!IsDead(section->picture.Get()))
        TextureLoader::LoadToImage(String::New(kActionPictures[index]), section->picture, true, nullptr);
    const ZorvoEngine::Color image = available ? BagWidgets::kWhite : BagWidgets::kGrey;
    const ZorvoEngine::Color text = available ? BagWidgets::kCream : BagWidgets::kGrey;
    BagWidgets::SetColour(section->frame, image);
    BagWidgets::SetColour(section->picture, image);
    // Sections 2 and 3 keep their layout's texts.
    if (title.Get())
        BagWidgets::SetText(section->title, title);
    BagWidgets::SetColour(section->title, text);
    if (body.Get())
        BagWidgets::SetText(section->description, body);
    BagWidgets::SetColour(section->description, text);
    if (index > 0)
        BagWidgets::SetOverrideSprite(Win71WindowParts::ImageOf(section->button),
                                      BagWidgets::NamedSprite(String::New(available ? kActionButtonOn : kActionButtonOff)));
    BagWidgets::OnClick(section->button, std::move(action));
}

void Win71Window::ShowEquipActions(const ItemInfoRef& item)
{
    if (!item)
        return;
    using namespace Win71WindowParts;
    BagWidgets::Show(equipPopup, true);
    System::WeakRef<Win71Window> weak = Ref<Win71Window>(this);
    const auto later = [weak](std::function<void(Win71Window&)> f) {
        return [weak, f] {
            if (Ref<Win71Window> self = weak.Lock(); !IsDead(self.Get()))
                f(*self);
        };
    };
    if (item->GetKind() == 115)
        FillActionSection(0, true, GameText::GetText(20988), GameText::GetText(kBusyText),
                          [] { GameUtil::ShowMessage(GameText::GetText(kBusyText), kMessageNotice); });
    else
        FillActionSection(0, true, GameText::GetText(20986), GameText::GetText(21590),
                          later([item](Win71Window& w) { w.OnEquipActionDetail(item); }));
    Win133Ctrl* forge = Win133Ctrl::Instance();
    FillActionSection(1, forge->CanUseMode0(item->GetSlotId()), nullptr, nullptr,
                      later([item](Win71Window& w) { w.OnEquipActionMode(0, item); }));
    FillActionSection(2, forge->CanUseMode1(), nullptr, nullptr,
                      later([item](Win71Window& w) { w.OnEquipActionMode(1, item); }));
}

void Win71Window::HideEquipActions() { BagWidgets::Show(equipPopup, false); }

void Win71Window::OnEquipActionDetail(const ItemInfoRef& item)
{
    if (IsCurrentBagPage())
        StepAwayPage();
    const int32_t kind = item->GetKind();
    Win32Ctrl::Instance()->OpenForItem(kind >= 101 && kind <= 109 ? 0 : kind, item->GetSlotId());
}

void Win71Window::OnEquipActionMode(int32_t mode, const ItemInfoRef& item)
{
    using namespace Win71WindowParts;
    if (GameUtil::IsFeatureClosedById(kModeFeatures[mode], true))
        return;
    if (PlayerData::Instance()->GetLevel() > kLevelLimits[mode])
    {
        if (IsCurrentBagPage())
            StepAwayPage();
        Win133Ctrl::Instance()->OpenForSlot(mode, item->GetSlotId());
        return;
    }
    GameUtil::ShowMessage(GameText::GetTextWith(kLevelText, kUnlockLevels[mode]), kMessageNotice);
}

void Win71Window::RequestFlag10005() { Win71Ctrl::Instance()->RequestFlag10005(); }
} // namespace Game
