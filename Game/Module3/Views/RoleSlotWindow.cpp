#include "Game/Module3/Views/RoleSlotWindow.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/SpendRule.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Log/GameLog.h"
#include "Game/Module3/Mod3Sub50Ctrl.h"
#include "Game/Module3/Views/WidgetHelpers.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Win85Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Components/UiComponents.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/RawImage.h"

#include <algorithm>

namespace Game
{
using namespace ViewWidgets;
using namespace Module3Widgets;
using namespace TextArgs;

GAME_DEFINE_CLASS(Win12SlotCell) { ZORVO_FIELDS(GAME_WIN12_SLOT_CELL_FIELDS) }
GAME_DEFINE_CLASS(Win12EntryCell) { ZORVO_FIELDS(GAME_WIN12_ENTRY_CELL_FIELDS) }
GAME_DEFINE_CLASS(Win12View)
{
    ZORVO_FIELDS(GAME_WIN12_VIEW_FIELDS)
    ZORVO_METHOD(Update);
    ZORVO_METHOD(TickCountdowns);
    ZORVO_METHOD(OnClose);
}

void RegisterRoleSlotWindowScripts()
{
    Win12SlotCell::StaticClass();
    Win12EntryCell::StaticClass();
    Win12View::StaticClass();
}

const Color Win12ViewState::kGrey{126 / 255.0f, 126 / 255.0f, 126 / 255.0f, 1};
const Color Win12ViewState::kLightYellow{252 / 255.0f, 248 / 255.0f, 137 / 255.0f, 1};
const Color Win12ViewState::kRed{1, 53 / 255.0f, 53 / 255.0f, 1};

namespace
{
const Color kSlotWhite{1, 1, 1, 1};
constexpr int32_t kSlotMainWindow = 2;
constexpr int32_t kTitleText = 20117;
constexpr int32_t kEntryTitleText = 28030;
constexpr int32_t kLockedText = 28119;
constexpr int32_t kNextBatchText = 20118;
constexpr int32_t kCaptionText = 20119;
constexpr int32_t kPayText = 20123;
constexpr int32_t kFullText = 20665;
constexpr int32_t kIntroTextA = 20848;
constexpr int32_t kIntroTextB = 20849;
constexpr const char* kIntroTextureA = "RoleSlots/intro_a";
constexpr const char* kIntroTextureB = "RoleSlots/intro_b";
constexpr const char* kSlotBackTexture = "RoleSlots/slots_back";
constexpr const char* kEntryBackTexture = "RoleSlots/entries_back";
// The pay button's face while the bar is short and once it is full; the price icons; the
// recruit button's disabled face.
constexpr const char* kPaySprite = "slot_pay";
constexpr const char* kPayFullSprite = "slot_pay_full";
constexpr const char* kCurrency1Sprite = "icon_currency1";
constexpr const char* kCurrency3Sprite = "icon_currency3";
constexpr const char* kRecruitSprite = "slot_recruit";
constexpr const char* kRecruitOffSprite = "slot_recruit_off";
// The items whose icons stand for the two currencies in the purchase boxes.
constexpr uint16_t kCurrency1Icon = 1;
constexpr uint16_t kCurrency3Icon = 3;
constexpr const char* kSlotProgressFormat = "{0}/{1}";
constexpr const char* kGradeSuffix = "-star";

Win12Ctrl* SlotCtrl() { return Win12Ctrl::Instance(); }
Mod3Sub50Ctrl* EntryCtrl() { return Mod3Sub50Ctrl::Instance(); }
Ref<Win12View> SlotWindow() { return UIManager::GetWindowAs<Win12View>(Win12View::kWindowId); }

void LoadSlotPicture(const char* name, const Ref<ZorvoEngine::UI::RawImage>& image)
{
    if (!IsDead(image.Get()))
        TextureLoader::LoadToImage(String::New(name), image, true, nullptr);
}
void SetSlotInteractable(const Ref<ZorvoEngine::UI::Button>& b, bool on)
{
    Game::Ui::SwitchControl(b, on);
}
Ref<String> SlotDecimal(int64_t v) { return String::New(std::to_string(v)); }
Ref<String> SlotPair(int64_t a, int64_t b) { return String::Format(String::New(kSlotProgressFormat), SlotDecimal(a), SlotDecimal(b)); }
Ref<System::Object> SlotSprite(const char* name) { return NamedSprite(name); }
int32_t MaterialTypeText(uint8_t group)
{
    switch (group)
    {
    case 1: return 30473;
    case 2: return 30474;
    case 3: return 30475;
    case 4: return 30476;
    case 99: return 30001;
    default: return 0;
    }
}
} // namespace

// ---- Cells --------------------------------------------------------------------------------------

void Win12SlotCell::OnItemUpdate(int32_t index)
{
    if (Ref<Win12View> view = SlotWindow(); !IsDead(view.Get()))
        view->FillSlotCell(index, *this);
}

void Win12EntryCell::OnItemUpdate(int32_t index)
{
    if (Ref<Win12View> view = SlotWindow(); !IsDead(view.Get()))
        view->FillEntryCell(index, *this);
}

// ---- Set-up, opening and closing ----------------------------------------------------------------

Ref<String> Win12View::GetWindowName() { return String::New(u"Wn012RoleSlots"); }

void Win12View::OnInit()
{
    Win12ViewFace::Install(this);
    Init();
}

void Win12View::Init()
{
    if (!IsDead(slotList.Get()))
    {
        slotList->EnsureInitialized();
        slotList->SetCount(Win12Ctrl::kShownSlots);
    }
    if (!IsDead(entryList.Get()))
    {
        entryList->EnsureInitialized();
        entryList->SetCount(Mod3Sub50Ctrl::kEntryCount);
    }
}

void Win12View::OnDestroy()
{
    Win12ViewFace::Uninstall(this);
    UIWindow::OnDestroy();
}

void Win12View::OnShowWithParams(const WindowArgs& args)
{
    // The window opens on a mode and its value; anything shorter is not an opening.
    if (!args.Get() || args->GetLength() < 2)
        return;
    const int32_t value = (*args)[1];
    if (value != kEntryParam)
    {
        if (!Win12Ctrl::IsCategoryUnlocked(value))
        {
            NoticeText(kLockedText);
            UIManager::BackTo(kSlotMainWindow);
            return;
        }
        LoadSlotPicture(kIntroTextureA, introImageA);
        LoadSlotPicture(kIntroTextureB, introImageB);
        SlotCtrl()->windowOpen = true;
    }
    ApplyParams(args);
}

void Win12View::ApplyParams(const WindowArgs& args)
{
    const int32_t which = (*args)[0];
    if (which == 1)
    {
        SetLayout(true);
        if (Win12State::selectedPosition == -1)
            Win12State::selectedPosition = 0;
        SlotCtrl()->selectedCategory = static_cast<uint8_t>((*args)[1]);
        SetActive(ObjectOf(entryPanel), false);
        SetText(categoryText, Win12Ctrl::GetCategoryName(SlotCtrl()->selectedCategory));
        LoadSlotPicture(kSlotBackTexture, slotPanel);
        SetText(titleText, Text(kTitleText));
        SetCurrencyPanel(false);
        return;
    }
    if (which != 2)
        return;
    mode = 2;
    EntryCtrl()->lastRequest = 0;
    SetActive(ObjectOf(slotPanel), false);
    LoadSlotPicture(kEntryBackTexture, entryPanel);
    SetText(titleText, Text(kEntryTitleText));
    SetCurrencyPanel(true);
    SetActive(LiveObject(), false);
    EntryCtrl()->RequestList();
}

void Win12View::SetLayout(bool intro)
{
    const bool visible = intro && mode != 1;
    SetActive(introPanel, visible);
    for (const Ref<GameObject>& part : {frameGroupA, frameGroupB, frameGroupC, slotInfoGroup, ObjectOf(lockButton), ObjectOf(slotPanel),
                                        ObjectOf(entryPanel)})
        SetActive(part, !visible);
    SetActive(entryInfoGroup, false);
    if (visible)
    {
        LoadSlotPicture(kIntroTextureA, introImageA);
        LoadSlotPicture(kIntroTextureB, introImageB);
        SetText(introTextA, Text(kIntroTextA));
        SetText(introTextB, Text(kIntroTextB));
        mode = 1;
    }
    else if (mode == 2)
    {
        SetActive(entryInfoGroup, true);
        SetActive(slotInfoGroup, false);
    }
}

void Win12View::OnShow(bool shown)
{
    if (Win12ViewState::holding)
        return;
    if (shown)
    {
        SetLayout(false);
        SetActive(LiveObject(), false);
        SlotCtrl()->RequestSlots(SlotCtrl()->RefreshCallback());
        return;
    }
    // Going back to the main window hides this window again: that second hiding is this one's.
    if (m_Hiding)
        return;
    m_Hiding = true;
    const int32_t models = IsDead(modelHolder.Get()) ? 0 : modelHolder->get_childCount();
    for (int32_t i = 0; i < models; ++i)
        GameObjectPool::ReleaseAt(i);
    // Hidden by its own close, the window has gone back the way it came (to the tasks it was
    // opened over, say): unwinding the history to the main window then would drop that window.
    if (!m_LeavingByClose)
        UIManager::BackTo(kSlotMainWindow);
    if (Ref<GameObject> go = LiveObject(); go && go->get_activeInHierarchy())
        UIManager::Close(kWindowId);
    Win12ViewState::holding = 0;
    SlotCtrl()->SetNoticeFlag(0);
    mode = 0;
    CancelInvokeNamed(String::New("TickCountdowns"));
    m_Ticking = false;
    m_Hiding = false;
}

void Win12View::SetCurrencyPanel(bool shown)
{
    SetActive(currencyGroupA, shown);
    SetActive(currencyGroupB, shown);
    SetActive(ObjectOf(currency1Text), shown);
    SetActive(ObjectOf(currency3Text), shown);
    SetActive(ObjectOf(currency1Icon), shown);
    SetActive(ObjectOf(currency3Icon), shown);
    SetSprite(currency1Icon, SlotSprite(kCurrency1Sprite));
    SetSprite(currency3Icon, SlotSprite(kCurrency3Sprite));
    ShowCurrencies();
}

void Win12View::ShowCurrencies()
{
    const PlayerData* player = PlayerData::Instance();
    SetText(currency1Text, SlotDecimal(player->GetCurrency1()));
    SetText(currency3Text, SlotDecimal(player->GetCurrency3()));
}

// ---- What the controllers ask -------------------------------------------------------------------

bool Win12View::IsActive()
{
    Ref<GameObject> go = LiveObject();
    return go && go->get_activeSelf();
}

bool Win12View::IsListActive()
{
    const Ref<RecyclingScrollList>& list = mode == 2 ? entryList : slotList;
    Ref<GameObject> go = ObjectOf(list);
    return go && go->get_activeInHierarchy();
}

void Win12View::Activate() { SetActive(LiveObject(), true); }

void Win12View::SetTitle(int32_t textId) { SetText(titleText, Text(textId)); }

void Win12View::ShowPicture(const Ref<ZorvoEngine::UI::RawImage>& panel, const char* texture)
{
    // A picture whose load has not reached it shows when it arrives (the load keeps it hidden
    // until then; a load that ran while the window's object was put aside is made again).
    if (IsDead(panel.Get()))
        return;
    if (panel->get_texture().Get())
        SetActive(ObjectOf(panel), true);
    else
        LoadSlotPicture(texture, panel);
}

void Win12View::ShowSlotPanels()
{
    ShowPicture(slotPanel, kSlotBackTexture);
    SetActive(ObjectOf(entryPanel), false);
}

void Win12View::SetListLength(int32_t count)
{
    const Ref<RecyclingScrollList>& list = mode == 2 ? entryList : slotList;
    if (!IsDead(list.Get()))
        list->SetCount(count);
}

void Win12View::RefreshListItems()
{
    if (mode == 2)
    {
        // The row always has its ten entries; laid out again now that the window is up.
        if (!IsDead(entryList.Get()))
        {
            entryList->SetCount(Mod3Sub50Ctrl::kEntryCount);
            entryList->RefreshItems();
        }
        return;
    }
    if (!IsDead(slotList.Get()))
        slotList->RefreshItems();
}

void Win12View::PrepareEntryMode()
{
    SetActive(introPanel, false);
    SetText(titleText, Text(kEntryTitleText));
    SetActive(ObjectOf(slotPanel), false);
    ShowPicture(entryPanel, kEntryBackTexture);
}

// ---- Slot mode ----------------------------------------------------------------------------------

void Win12View::RefreshSlots()
{
    SetActive(entryInfoGroup, false);
    SetActive(entryExtraGroup, false);
    SetActive(spareGroup, false);
    SetActive(roleGroup, true);
    const std::vector<Win12SlotRecord> shown = SlotCtrl()->GetShownSlots();
    const bool any = !shown.empty();
    if (!any)
    {
        const System::DateTime next = Win12Ctrl::GetNextBatchTime();
        SetText(descriptionText, Text(kNextBatchText, next.ToString(u"HH:mm")));
        SpawnEffect(kEmptyEffect);
    }
    else
    {
        if (Win12State::selectedPosition >= static_cast<int32_t>(shown.size()) || Win12State::selectedPosition < 0)
            Win12State::selectedPosition = 0;
        SelectSlot(Win12State::selectedPosition, shown[static_cast<size_t>(Win12State::selectedPosition)]);
    }
    for (const Ref<GameObject>& part : {slotInfoGroup, detailGroupA, detailGroupB, slotExtraGroup, ObjectOf(roleNameText), ObjectOf(captionText),
                                        ObjectOf(countdownText)})
        SetActive(part, any);
}

void Win12View::SelectSlot(int32_t position, const Win12SlotRecord& slot)
{
    if (Win12ViewState::holding)
        return;
    Win12Ctrl* ctrl = SlotCtrl();
    const auto mark = [ctrl](int32_t at, uint8_t value) {
        if (at >= 0 && at < Win12Ctrl::kSlotCount)
            ctrl->slotMarks[static_cast<size_t>(at)] = value;
    };
    if (position == Win12State::selectedPosition)
        mark(position, 0);
    else
    {
        mark(Win12State::selectedPosition, 1);
        mark(position, 1);
    }
    Win12State::selectedPosition = position;
    currentSlot = slot;

    const RoleRow role = ConfigTables::GetRoleRow(slot.roleId);
    const Win12Row row = ConfigTables::GetPairValueRow(ConfigTables::FindPairValueRowId(slot.category, slot.roleId));
    Win12ViewState::selectedRow = row;
    SetText(roleNameText, Text(static_cast<int32_t>(role.nameTextId)));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(roleNameText.Get()), GameUtil::GetRoleGradeColor(role.grade));
    const bool marked = position >= 0 && position < Win12Ctrl::kSlotCount && ctrl->slotMarks[static_cast<size_t>(position)] != 0;
    SetText(descriptionText, Text(static_cast<int32_t>(slot.progressSeen != 0 && !marked ? row.GetTextB() : row.GetTextA())));
    SetText(captionText, Text(kCaptionText, String::Empty()));
    ShowCountdown(slot.deadline, countdownText);
    SetProgress(row.GetRequired(), slot.progress);
    const int32_t typeId = MaterialTypeText(row.GetMaterialGroup());
    SetText(typeText, typeId == 0 ? String::Empty() : Text(typeId));
    SpawnRoleModel(slot.roleId);
    SetupPayButton(slot);
    ctrl->BuildOwnedMaterials(row);
    FillMaterials(row);
    const uint16_t roleId = slot.roleId;
    Listen(roleButton, [roleId] { RoleListFilter::Instance()->OpenRolePicker(roleId, nullptr); });
    SetActive(ObjectOf(roleButton), true);
    if (slotInfoGroup.Get() && !IsDead(slotInfoGroup.Get()) && slotInfoGroup->get_activeInHierarchy() && !IsDead(slotList.Get()))
    {
        slotList->SetCount(static_cast<int32_t>(ctrl->shownSlots.size()));
        slotList->RefreshItems();
    }
}

uint16_t Win12View::MaterialValue(int32_t position) const
{
    if (position < 0 || position >= kMaterials)
        return 0;
    const ItemRow item = ConfigTables::GetItemRow(SlotCtrl()->materialItemIds[static_cast<size_t>(position)]);
    return item.mainAttrs.Get() && item.mainAttrs->GetLength() > 0 ? item.mainAttrs->Data()[0].value : 0;
}

void Win12View::FillMaterials(const Win12Row& row)
{
    Win12Ctrl* ctrl = SlotCtrl();
    Ref<Win12View> self(this);
    for (int32_t i = 0; i < kMaterials; ++i)
    {
        Ref<LongPressButton> control = At(materialButtons, i);
        SetActive(ObjectOf(control), false);
        ctrl->materialItemIds[static_cast<size_t>(i)] = 0;
        ctrl->materialCounts[static_cast<size_t>(i)] = 0;
        if (IsDead(control.Get()))
            continue;
        System::WeakRef<Win12View> weak = self;
        control->onClicked->RemoveAllListeners();
        control->onClicked->AddListener(ZorvoEngine::ZorvoAction::New([weak, i] {
            if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
                v->TapMaterial(i);
        }));
        control->onHold->RemoveAllListeners();
        control->onHold->AddListener(ZorvoEngine::ZorvoAction::New([weak, i] {
            if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
                v->PressMaterial(i);
        }));
        control->onHoldRelease->RemoveAllListeners();
        control->onHoldRelease->AddListener(ZorvoEngine::ZorvoAction::New([weak] {
            if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
                v->ReleaseMaterial();
        }));
    }
    const auto greyAll = [this] {
        for (int32_t i = 0; i < kMaterials; ++i)
        {
            SetColour(Ref<ZorvoEngine::UI::Graphic>(At(materialIcons, i).Get()), Win12ViewState::kGrey);
            SetText(At(materialCountTexts, i), String::Empty());
            if (Ref<LongPressButton> control = At(materialButtons, i); !IsDead(control.Get()))
                Game::Ui::SwitchControl(control, false);
        }
    };
    Ref<System::List<uint16_t>> ids = ConfigTables::GetMaterialItemIds(row.GetMaterialGroup());
    for (int32_t i = 0; ids.Get() && i < ids->get_Count() && i < kMaterials; ++i)
    {
        const uint16_t id = ids->get_Item(i);
        SetActive(ObjectOf(At(materialButtons, i)), true);
        SetSprite(At(materialIcons, i), GameUtil::GetItemIcon(id));
        SetText(At(materialNameTexts, i), Text(static_cast<int32_t>(ConfigTables::GetItemRow(id).nameTextId)));
    }
    greyAll();
    if (progressFull)
        return;
    SetActive(materialGroupObject, true);
    greyAll();
    for (const EquipRecord& owned : ctrl->ownedMaterials)
    {
        const ItemInfoList records = GameUtil::FindItemsById(owned.itemId);
        if (records.empty() || !records.front())
            continue;
        // The five positions hold the qualities 1-5 of the group.
        const int32_t at = static_cast<int32_t>(records.front()->GetQuality()) - 1;
        if (at < 0 || at >= kMaterials)
            continue;
        uint32_t count = 0;
        for (const ItemInfoRef& record : records)
            if (record)
                count += record->GetStackCount();
        const uint16_t shownCount = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
        if (Ref<LongPressButton> control = At(materialButtons, at); !IsDead(control.Get()))
            Game::Ui::SwitchControl(control, true);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(At(materialIcons, at).Get()), kSlotWhite);
        ctrl->materialItemIds[static_cast<size_t>(at)] = owned.itemId;
        ctrl->materialCounts[static_cast<size_t>(at)] = shownCount;
        SetText(At(materialCountTexts, at), SlotDecimal(shownCount));
    }
}

void Win12View::ShowCountdown(System::DateTime deadline, const Ref<ZorvoEngine::UI::Text>& text)
{
    Win12Ctrl* ctrl = SlotCtrl();
    ctrl->countdownTarget = deadline;
    const bool long_ = ctrl->GetTimeLeft().get_TotalSeconds() > 3600.0;
    SetColour(Ref<ZorvoEngine::UI::Graphic>(text.Get()), long_ ? Win12ViewState::kLightYellow : Win12ViewState::kRed);
    SetText(text, GameUtil::FormatTimeLeft(ConfigTables::GetServerTime(), deadline));
}

void Win12View::SetProgress(uint16_t required, uint16_t current)
{
    // A need of 0 is met by any progress.
    if (!IsDead(progressFill.Get()))
        progressFill->set_fillAmount(required == 0 ? 1.0f : std::min(1.0f, float(current) / float(required)));
    SetText(progressText, SlotPair(current, required));
    Ref<ZorvoEngine::UI::Image> face = IsDead(payButton.Get()) ? nullptr : payButton->get_image();
    if (current < required)
    {
        SetSprite(face, SlotSprite(kPaySprite));
        SetText(payButtonText, Text(kPayText));
        progressFull = false;
    }
    else
    {
        SetSprite(face, SlotSprite(kPayFullSprite));
        SetText(payButtonText, Text(kFullText));
        progressFull = true;
    }
}

void Win12View::TickCountdowns()
{
    if (mode != 1 || SlotCtrl()->shownSlots.empty())
        return;
    Ref<GameObject> listObject = ObjectOf(slotList);
    if (!listObject || !listObject->get_activeInHierarchy())
        return;
    // Each cell counts down its own slot (the last slot filled into a cell is only one of them),
    // and the selected slot's deadline stays the one the controller counts down to.
    for (int32_t i = 0; i < slotList->PoolCount(); ++i)
    {
        Ref<ZorvoEngine::RectTransform> item = slotList->PoolItem(i);
        Ref<Win12SlotCell> cell = IsDead(item.Get()) ? nullptr : item->get_gameObject()->GetComponent<Win12SlotCell>();
        if (!IsDead(cell.Get()) && cell->get_gameObject()->get_activeSelf())
            ShowCountdown(cell->shownSlot.deadline, cell->countdownText);
    }
    ShowCountdown(SlotCtrl()->GetShownSlot(Win12State::selectedPosition).deadline, countdownText);
}

void Win12View::ShowBagFull()
{
    GameUtil::ShowDialog3(Text(28097), Text(38144), Text(38142), [] { OpenWindow18(); }, Text(38143), [] { OpenWindow71(); }, 4);
}

// The count of a material that a tap or a hold may hand in: 0, after the bag-full dialog or the full-bar
// notice where one stands in the way, when none may.
uint16_t Win12View::UsableMaterialCount(int32_t index)
{
    if (GameUtil::IsBagFull())
    {
        ShowBagFull();
        return 0;
    }
    if (progressFull)
    {
        NoticeText(kFullText);
        return 0;
    }
    if (index < 0 || index >= kMaterials)
        return 0;
    return SlotCtrl()->materialCounts[static_cast<size_t>(index)];
}

void Win12View::TapMaterial(int32_t index)
{
    const uint16_t count = UsableMaterialCount(index);
    if (count == 0)
        return;
    Win12Ctrl* ctrl = SlotCtrl();
    Win12ViewState::selectedMaterial = static_cast<uint8_t>(index);
    Win12State::feedCount = 1;
    remainingCount = static_cast<uint16_t>(count - 1);
    const Win12SlotRecord slot = ctrl->GetShownSlot(Win12State::selectedPosition);
    SetProgress(Win12ViewState::selectedRow.GetRequired(), static_cast<uint16_t>(MaterialValue(index) + slot.progress));
    SetText(At(materialCountTexts, index), SlotDecimal(remainingCount));
    ctrl->SendFeed(Win12ViewState::selectedRow, ctrl->materialItemIds[static_cast<size_t>(index)], Win12State::feedCount);
    Win12State::feedCount = 0;
    Win12ViewState::holding = 0;
}

void Win12View::SetMaterialControlsEnabled(bool enabled, int32_t except)
{
    for (int32_t i = 0; i < kMaterials; ++i)
        if (Ref<LongPressButton> control = At(materialButtons, i); i != except && !IsDead(control.Get()))
            Game::Ui::SwitchControl(control, enabled);
    SetSlotInteractable(lockButton, enabled);
    SetSlotInteractable(payButton, enabled);
    SetSlotInteractable(roleButton, enabled);
}

void Win12View::PressMaterial(int32_t index)
{
    const uint16_t count = UsableMaterialCount(index);
    if (count == 0)
        return;
    Win12ViewState::selectedMaterial = static_cast<uint8_t>(index);
    heldCount = count;
    Win12ViewState::holding = 1;
    SetMaterialControlsEnabled(false, index);
}

void Win12View::StepHold()
{
    Win12Ctrl* ctrl = SlotCtrl();
    const int32_t at = Win12ViewState::selectedMaterial;
    uint16_t& feed = Win12State::feedCount;
    feed = static_cast<uint16_t>(feed + 1);
    const uint16_t count = at < kMaterials ? ctrl->materialCounts[static_cast<size_t>(at)] : 0;
    if (count < feed)
    {
        remainingCount = 0;
        feed = count;
    }
    else if (feed != count)
        remainingCount = static_cast<uint16_t>(count - feed);
    else
    {
        remainingCount = 0;
        feed = count;
    }
    if (remainingCount == 0)
        feed = heldCount;
    const uint16_t value = MaterialValue(at);
    const uint16_t required = Win12ViewState::selectedRow.GetRequired();
    const uint16_t progress = ctrl->GetShownSlot(Win12State::selectedPosition).progress;
    uint32_t amount = uint32_t(value) * feed + progress;
    if (amount > required)
    {
        amount = required;
        // As many items as the rest of the bar takes (a material worth nothing never gets here).
        const uint32_t rest = required > progress ? uint32_t(required - progress) : 0;
        feed = static_cast<uint16_t>(value == 0 ? 0 : (rest + value - 1) / value);
        remainingCount = count > feed ? static_cast<uint16_t>(count - feed) : 0;
    }
    SetProgress(required, static_cast<uint16_t>(amount));
    SetText(At(materialCountTexts, at), SlotDecimal(remainingCount));
}

void Win12View::ReleaseMaterial()
{
    if (Win12ViewState::holding)
    {
        Win12Ctrl* ctrl = SlotCtrl();
        if (remainingCount == 0)
            Win12State::feedCount = heldCount;
        const int32_t at = Win12ViewState::selectedMaterial;
        ctrl->SendFeed(Win12ViewState::selectedRow, at < kMaterials ? ctrl->materialItemIds[static_cast<size_t>(at)] : 0,
                       Win12State::feedCount);
        Win12State::feedCount = 0;
    }
    Win12ViewState::holding = 0;
    SetMaterialControlsEnabled(true, -1);
}

void Win12View::Update()
{
    if (Win12ViewState::holding)
        StepHold();
    if (!m_Ticking && !(currentSlot.deadline < ConfigTables::GetServerTime()))
    {
        m_Ticking = true;
        InvokeRepeating(String::New("TickCountdowns"), 0.0f, 1.0f);
    }
}

void Win12View::ScrollToFirst() { ScrollToItem(0); }

void Win12View::ScrollToItem(int32_t index)
{
    if (IsDead(slotInfoGroup.Get()) || !slotInfoGroup->get_activeInHierarchy() || IsDead(slotList.Get()))
        return;
    slotList->ScrollToItem(1, index);
    slotList->RefreshItems();
}

void Win12View::FillSlotCell(int32_t index, Win12SlotCell& cell)
{
    if (mode != 1)
        return;
    const Win12SlotRecord slot = SlotCtrl()->GetShownSlot(index);
    currentSlot = slot;
    cell.shownSlot = slot;
    SetActive(cell.content, true);
    SetActive(ObjectOf(cell.cellButton), slot.category != 0);
    SetActive(ObjectOf(cell.roleIcon), true);
    SetActive(ObjectOf(cell.background), true);
    SetActive(cell.selectionMark, false);
    if (slot.roleId != 0)
    {
        const RoleRow role = ConfigTables::GetRoleRow(slot.roleId);
        SetOverride(cell.roleIcon, GameUtil::GetRoleIcon(slot.roleId));
        SetOverride(cell.background, GameUtil::GetQualitySprite(role.grade + 1));
        SetActive(ObjectOf(cell.gradeFrame), true);
        SetOverride(cell.gradeFrame, GameUtil::GetOffsetSprite(role.grade + 1));
    }
    else
    {
        SetOverride(cell.roleIcon, nullptr);
        SetActive(ObjectOf(cell.gradeFrame), false);
    }
    ShowCountdown(slot.deadline, cell.countdownText);
    SetActive(cell.selectionMark, index == Win12State::selectedPosition);
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    Listen(cell.cellButton, [weak, index, slot] {
        if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
            v->SelectSlot(index, slot);
    });
}

// ---- Models -------------------------------------------------------------------------------------

void Win12View::SpawnRoleModel(uint16_t roleId)
{
    if (IsDead(modelHolder.Get()))
        return;
    for (int32_t c = 0; c < modelHolder->get_childCount(); ++c)
        modelHolder->GetChild(c)->get_gameObject()->SetActive(false);
    const RoleRow role = ConfigTables::GetRoleRow(roleId);
    const bool listed = role.appearanceIds.Get() && role.appearanceIds->GetLength() > 0 && (*role.appearanceIds)[0] != 0;
    Ref<EffectDisplayInfo> info =
        listed ? EffectDisplayInfo::FromIdList((*role.appearanceIds)[0], role, 0) : EffectDisplayInfo::FromValues(0, RoleFields::ModelKind(role), 1);
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(0, modelHolder, info, nullptr, true));
}

void Win12View::SpawnEffect(uint16_t effectId)
{
    if (IsDead(modelHolder.Get()))
        return;
    for (int32_t c = 0; c < modelHolder->get_childCount(); ++c)
        modelHolder->GetChild(c)->get_gameObject()->SetActive(false);
    Ref<EffectDisplayInfo> info =
        effectId != 0 ? EffectDisplayInfo::FromRow(0, ConfigTables::GetEffectRow(effectId)) : EffectDisplayInfo::FromValues(0, 1, 1);
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(0, modelHolder, info, nullptr, true));
}

// ---- The pay button and the purchase flow -------------------------------------------------------

uint8_t Win12View::FindSlotEntry(const Win12SlotRecord& slot)
{
    const std::vector<Win12SlotRecord>& all = SlotCtrl()->slots;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].roleId == slot.roleId)
            return static_cast<uint8_t>(kSlotPayEntry + i);
    return 0;
}

void Win12View::SetupPayButton(const Win12SlotRecord& slot)
{
    currentSlot = slot;
    const uint8_t entry = FindSlotEntry(slot);
    // Until this slot's price is known a tap does nothing: the wiring of the slot shown before would
    // answer with that slot's price and state.
    Listen(payButton, [] {});
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        entry,
        [weak, entry](bool, const Ref<System::Array<uint8_t>>&) {
            Ref<Win12View> self = weak.Lock();
            if (IsDead(self.Get()))
                return;
            const uint32_t cost = Mod3Sub30Ctrl::Instance()->GetCountA(entry);
            Listen(self->payButton, [weak, entry, cost] {
                Ref<Win12View> v = weak.Lock();
                if (IsDead(v.Get()))
                    return;
                if (GameUtil::IsBagFull())
                {
                    v->ShowBagFull();
                    return;
                }
                if (v->progressFull || cost == 0)
                {
                    NoticeText(kFullText);
                    return;
                }
                GameUtil::ShowIconDialog(Text(20122), Text(28016), Text(20328), kCurrency1Icon, SlotDecimal(cost), String::Empty(), nullptr,
                                         Text(20001), [weak, entry] {
                                             if (Ref<Win12View> w = weak.Lock(); !IsDead(w.Get()))
                                                 w->ConfirmPaySlot(entry);
                                         });
            });
        },
        false, 0);
}

bool Win12View::PriceAnswered(uint8_t entry, bool ok, const Ref<System::Array<uint8_t>>& ids) const
{
    return ok && ids.Get() && ids->GetLength() > 0 && (*ids)[0] == entry;
}

void Win12View::ShowShortCurrency()
{
    GameUtil::ShowDialog3(Text(28098), Text(28002), String::Empty(), nullptr, Text(20004), [] { OpenWindow78(); }, 4);
}

void Win12View::BuyInCurrency1(uint8_t entry, std::function<void(bool)> onUsed)
{
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        entry,
        [weak, entry, onUsed = std::move(onUsed)](bool ok, const Ref<System::Array<uint8_t>>& ids) {
            Ref<Win12View> self = weak.Lock();
            if (IsDead(self.Get()) || !self->PriceAnswered(entry, ok, ids))
                return;
            Mod3Sub30Ctrl* actions = Mod3Sub30Ctrl::Instance();
            if (Spend::Check({1, actions->GetCountA(entry)}) != Spend::Refusal::None)
            {
                self->ShowShortCurrency();
                return;
            }
            actions->UseSimple(entry, onUsed, 0);
        },
        false, 0);
}

void Win12View::ConfirmPaySlot(uint8_t entry) { BuyInCurrency1(entry, [](bool) { RefreshSlotModeNow(); }); }

void Win12View::ConfirmRecruitA(uint8_t entry)
{
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    BuyInCurrency1(entry, [weak](bool) {
        if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
            v->RefreshEntryMode();
    });
}

void Win12View::ConfirmRecruitB(uint8_t entry)
{
    // Paid in the third currency: a player short of it is taken to its window.
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    Currency3UseGuard guard;
    guard.actionId = entry;
    guard.onUse = [weak](bool) {
        if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
            v->RefreshEntryMode();
    };
    Mod3Sub30Ctrl::Instance()->QueryOne(entry, guard, false, 0);
}

void Win12View::ConfirmEntry12(uint8_t entry)
{
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    BuyInCurrency1(entry, [weak](bool) {
        if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
        {
            v->payPending = false;
            v->RefreshEntryMode();
        }
    });
}

// ---- Entry mode ---------------------------------------------------------------------------------

void Win12View::RefreshEntries()
{
    for (const Ref<GameObject>& part : {entryInfoGroup, roleGroup, detailGroupA, detailGroupB, entryExtraGroup, ObjectOf(roleNameText)})
        SetActive(part, true);
    SetActive(slotInfoGroup, false);
    SetActive(spareGroup, false);
    SetActive(slotExtraGroup, false);
    Win12EntryState::selectedEntry = EntryCtrl()->FirstEntryWithId();
    SelectEntry(Win12EntryState::selectedEntry, EntryCtrl()->GetEntry(Win12EntryState::selectedEntry));
}

void Win12View::SelectEntry(int32_t index, const Mod3Sub50Entry& entry)
{
    constexpr uint8_t kUpcoming = 0, kDone = 2;
    if (entry.GetState() == kUpcoming || (entry.GetState() == kDone && entry.GetRoleId() == 0))
        return;
    Win12EntryState::selectedEntry = index;
    Mod3Sub50Ctrl* ctrl = EntryCtrl();
    if (entry.GetRoleId() != 0)
    {
        const RoleRow role = ConfigTables::GetRoleRow(entry.GetRoleId());
        SetText(roleNameText, Text(static_cast<int32_t>(role.nameTextId)));
        SetColour(Ref<ZorvoEngine::UI::Graphic>(roleNameText.Get()), GameUtil::GetRoleGradeColor(role.grade));
        SpawnRoleModel(entry.GetRoleId());
        SetText(priceTextA, Text(21657, SlotDecimal(Mod3Sub50Ctrl::GetPriceA(role.grade))));
        SetText(priceTextB, Text(21658, SlotDecimal(Mod3Sub50Ctrl::GetPriceB(role.grade))));
        SetSprite(priceIconA, SlotSprite(kCurrency1Sprite));
        SetSprite(priceIconB, SlotSprite(kCurrency3Sprite));
        SetText(captionText, Text(20165));
        SetText(descriptionText, String::Empty());
        SetText(entryText, role.titleTextId == 0 ? String::Empty() : Text(static_cast<int32_t>(role.titleTextId)));
        SetText(countdownText, String::New(std::to_string(Mod3Sub50Ctrl::GetGradeByte(role.grade)) + kGradeSuffix));
        const uint16_t roleId = entry.GetRoleId();
        Listen(roleButton, [roleId] { RoleListFilter::Instance()->OpenRoleView(roleId, 0); });
        SetActive(ObjectOf(roleButton), true);
        Listen(takeButton, [index] { Mod3Sub50Ctrl::Instance()->TakeReward(index); });
        dialogRoleId = roleId;
        const uint16_t card = role.value35;
        ctrl->cardItemName = GameUtil::GetItemName(card);
        ctrl->cardItemCount = static_cast<uint16_t>(std::clamp(GameUtil::CountItem(card), 0, 0xFFFF));
        BindRecruitButton(static_cast<uint8_t>(kRecruitEntryA + index), index, false);
        BindRecruitButton(static_cast<uint8_t>(kRecruitEntryB + index), index, true);
    }
    SetSlotInteractable(recruitButtonB, true);
    SetSprite(IsDead(recruitButtonB.Get()) ? nullptr : recruitButtonB->get_image(), SlotSprite(kRecruitSprite));
    SetSlotInteractable(recruitButtonA, true);
    SetSprite(IsDead(recruitButtonA.Get()) ? nullptr : recruitButtonA->get_image(), SlotSprite(kRecruitSprite));
    if (entry.IsRewardTaken())
    {
        SetSlotInteractable(recruitButtonB, false);
        SetSprite(IsDead(recruitButtonB.Get()) ? nullptr : recruitButtonB->get_image(), SlotSprite(kRecruitOffSprite));
        SetText(priceTextB, Text(69870));
        if (!IsDead(priceTextB.Get()))
            priceTextB->set_alignment(4);
    }
    else if (!IsDead(priceTextB.Get()))
        priceTextB->set_alignment(3);
    if (!IsDead(entryInfoGroup.Get()) && entryInfoGroup->get_activeInHierarchy() && !IsDead(entryList.Get()))
        entryList->RefreshItems();
}

void Win12View::BindRecruitButton(uint8_t entry, int32_t index, bool currency3)
{
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    const Ref<ZorvoEngine::UI::Button> button = currency3 ? recruitButtonB : recruitButtonA;
    Mod3Sub30Ctrl::Instance()->QueryOne(
        entry,
        [weak, index, currency3](bool, const Ref<System::Array<uint8_t>>&) {
            Ref<Win12View> self = weak.Lock();
            if (IsDead(self.Get()))
                return;
            Listen(currency3 ? self->recruitButtonB : self->recruitButtonA, [weak, index, currency3] {
                Ref<Win12View> v = weak.Lock();
                if (IsDead(v.Get()))
                    return;
                if (Spend::Check({0, 0, false, true}) != Spend::Refusal::None)
                {
                    v->ShowRolePlacesFull();
                    return;
                }
                if (currency3)
                    v->ShowRecruitB(index);
                else
                    v->ShowRecruitA(index);
            });
        },
        false, 0);
    (void)button;
}

void Win12View::ShowRolePlacesFull()
{
    GameUtil::ShowDialog(Text(28010), Text(21566), Text(21383), [] { OpenWindow18(); }, 4);
}

void Win12View::ShowRecruitA(int32_t index)
{
    const uint8_t entry = static_cast<uint8_t>(kRecruitEntryA + index);
    const uint32_t cost = Mod3Sub30Ctrl::Instance()->GetCountA(entry);
    if (cost == 0)
        return;
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    GameUtil::ShowIconDialog(Text(20166), Text(28022, GameUtil::GetRoleName(dialogRoleId)), Text(20328), kCurrency1Icon, SlotDecimal(cost),
                             String::Empty(), nullptr, Text(20001), [weak, entry] {
                                 if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
                                     v->ConfirmRecruitA(entry);
                             });
}

void Win12View::ShowRecruitB(int32_t index)
{
    const uint8_t entry = static_cast<uint8_t>(kRecruitEntryB + index);
    const uint32_t cost = Mod3Sub30Ctrl::Instance()->GetCountA(entry);
    if (cost == 0)
        return;
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    GameUtil::ShowIconDialog(Text(20168), Text(28023, GameUtil::GetRoleName(dialogRoleId)), Text(20328), kCurrency3Icon, SlotDecimal(cost),
                             String::Empty(), nullptr, Text(20001), [weak, entry] {
                                 if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
                                     v->ConfirmRecruitB(entry);
                             });
}

void Win12View::FillEntryCell(int32_t index, Win12EntryCell& cell)
{
    if (mode != 2)
        return;
    const Mod3Sub50Entry entry = EntryCtrl()->GetEntry(index);
    currentEntry = entry;
    SetActive(cell.content, true);
    SetActive(ObjectOf(cell.cellButton), true);
    SetActive(cell.selectionMark, false);
    SetActive(cell.extraMark, false);
    SetActive(ObjectOf(cell.gradeFrame), false);
    switch (entry.GetState())
    {
    case 0:
        SetActive(ObjectOf(cell.roleIcon), false);
        SetActive(cell.upcomingMark, true);
        SetActive(cell.currentMark, false);
        break;
    case 1:
        SetActive(ObjectOf(cell.roleIcon), false);
        SetActive(cell.currentMark, true);
        SetActive(cell.upcomingMark, false);
        break;
    case 2:
        SetActive(ObjectOf(cell.roleIcon), entry.GetRoleId() != 0);
        SetActive(cell.upcomingMark, false);
        SetActive(cell.currentMark, false);
        break;
    default: SetActive(cell.content, false); return;
    }
    if (entry.GetRoleId() != 0)
    {
        const RoleRow role = ConfigTables::GetRoleRow(entry.GetRoleId());
        SetOverride(cell.roleIcon, GameUtil::GetRoleIcon(entry.GetRoleId()));
        SetActive(ObjectOf(cell.gradeFrame), entry.GetState() == 2);
        SetOverride(cell.gradeFrame, GameUtil::GetOffsetSprite(role.grade + 1));
    }
    if (entry.GetState() == 2 && entry.GetRoleId() != 0)
        SetActive(cell.selectionMark, index == Win12EntryState::selectedEntry);
    System::WeakRef<Win12View> weak = Ref<Win12View>(this);
    Listen(cell.cellButton, [weak, index, entry] {
        if (Ref<Win12View> v = weak.Lock(); !IsDead(v.Get()))
            v->SelectEntry(index, entry);
    });
    if (entry.GetState() != 1)
        return;
    // The current entry is the row's paid step: its cell buys it instead of selecting.
    const Ref<ZorvoEngine::UI::Button> button = cell.cellButton;
    const auto bind = [weak, button] {
        Listen(button, [weak] {
            Ref<Win12View> v = weak.Lock();
            if (IsDead(v.Get()))
                return;
            const uint32_t cost = Mod3Sub30Ctrl::Instance()->GetCountA(kEntryStepEntry);
            if (cost == 0)
                return;
            GameUtil::ShowIconDialog(Text(21623), Text(28031, SlotDecimal(cost)), Text(20328), kCurrency1Icon, SlotDecimal(cost), String::Empty(),
                                     nullptr, Text(20001), [weak] {
                                         if (Ref<Win12View> w = weak.Lock(); !IsDead(w.Get()))
                                             w->ConfirmEntry12(kEntryStepEntry);
                                     });
            v->payPending = true;
        });
    };
    if (payPending)
        bind();
    else
        Mod3Sub30Ctrl::Instance()->QueryOne(kEntryStepEntry, [bind](bool, const Ref<System::Array<uint8_t>>&) { bind(); }, false, 0);
}

// ---- Navigation and refreshes -------------------------------------------------------------------

void Win12View::OpenWindow71() { Win71Ctrl::Instance()->OpenPage(0); }

void Win12View::OpenWindow18()
{
    UIManager::BackTo(kSlotMainWindow);
    Win18Ctrl::Instance()->OpenPage(0);
}

void Win12View::OpenWindow78() { UIManager::Navigate(78); }

void Win12View::OnClose()
{
    m_LeavingByClose = true;
    UIManager::Dismiss(kWindowId);
    m_LeavingByClose = false;
}

void Win12View::RefreshSlotModeNow() { Win12Ctrl::Instance()->RefreshView(); }

void Win12View::RefreshEntryMode()
{
    EntryCtrl()->viewPrepared = false;
    EntryCtrl()->RequestList();
}
} // namespace Game
