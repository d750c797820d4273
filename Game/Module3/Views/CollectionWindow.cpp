#include "Game/Module3/Views/CollectionWindow.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameGeneric.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Cells/BonusRowCell.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Player/PlayerData.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Module3/Views/WidgetHelpers.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectData.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Tween/TweenRunner.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Slider.h"

#include <algorithm>

namespace Game
{
using namespace ViewWidgets;
using namespace Module3Widgets;
using namespace TextArgs;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win127EntryColumn, "Win127EntryColumn", GAME_WIN127_ENTRY_COLUMN_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win127LevelRow, "Win127LevelRow", GAME_WIN127_LEVEL_ROW_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win127SlotWidgets, "Win127SlotWidgets", GAME_WIN127_SLOT_WIDGETS_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win127MemberWidgets, "Win127MemberWidgets", GAME_WIN127_MEMBER_WIDGETS_FIELDS)
GAME_DEFINE_CLASS(Win127SetCell) { ZORVO_FIELDS(GAME_WIN127_SET_CELL_FIELDS) }
GAME_DEFINE_CLASS(Win127EntryRowCell) { ZORVO_FIELDS(GAME_WIN127_ENTRY_ROW_CELL_FIELDS) }
GAME_DEFINE_CLASS(Win127MilestoneItem) { ZORVO_FIELDS(GAME_WIN127_MILESTONE_CELL_FIELDS) }
GAME_DEFINE_CLASS(Win127MaterialCell) { ZORVO_FIELDS(GAME_WIN127_MATERIAL_CELL_FIELDS) }
GAME_DEFINE_CLASS(Win127RoleCell) { ZORVO_FIELDS(GAME_WIN127_ROLE_CELL_FIELDS) }
GAME_DEFINE_CLASS(CollectionWindow)
{
    ZORVO_FIELDS(GAME_COLLECTION_WINDOW_FIELDS)
    ZORVO_METHOD(ShowPage);
    ZORVO_METHOD(SetCategory);
    ZORVO_METHOD(LeaveUpgradePage);
    ZORVO_METHOD(ConfirmFeed);
    ZORVO_METHOD(OnRoleListMoved);
    ZORVO_METHOD(PreviousRole);
    ZORVO_METHOD(NextRole);
    ZORVO_METHOD(Close);
    ZORVO_METHOD(OpenSlotsPage);
    ZORVO_METHOD(LeaveSlotsPage);
    ZORVO_METHOD(SelectSlot);
    ZORVO_METHOD(SelectSetFilter);
    ZORVO_METHOD(CloseSetDetails);
    ZORVO_METHOD(OpenChooser);
    ZORVO_METHOD(ChooseSlot);
    ZORVO_METHOD(ConfirmChooser);
    ZORVO_METHOD(CloseChooser);
}

void RegisterCollectionWindowScripts()
{
    Win127EntryColumn::StaticClass();
    Win127LevelRow::StaticClass();
    Win127EntryRowCell::StaticClass();
    Win127MilestoneItem::StaticClass();
    Win127MaterialCell::StaticClass();
    Win127RoleCell::StaticClass();
    Win127SlotWidgets::StaticClass();
    Win127MemberWidgets::StaticClass();
    Win127SetCell::StaticClass();
    CollectionWindow::StaticClass();
}

namespace
{
// The level and progress of the upgrade page and a bonus's separator and end.
constexpr const char16_t* kEntryLevelFormat = u"Lv.{0}";
constexpr const char16_t* kPointsFormat = u"{0}/{1}";
constexpr const char16_t* kBonusSeparator = u" +";
constexpr const char16_t* kBonusEnd = u"  ";
// The literal text 21482 names the cards by.
constexpr const char* kCardWord = "cards";

Ref<CollectionWindow> View() { return UIManager::GetWindowAs<CollectionWindow>(CollectionWindow::kWindowId); }
void SetBar(const Ref<ZorvoEngine::UI::Slider>& bar, uint16_t progress, uint16_t need)
{
    // A need of 0 is met by any progress.
    if (!IsDead(bar.Get()))
        bar->set_value(need == 0 ? 1.0f : std::min(1.0f, static_cast<float>(progress) / static_cast<float>(need)));
}
Win127Ctrl* Collection() { return Win127Ctrl::Instance(); }

// The set slots' sprites: the lock, and a set's icon by its number.
constexpr const char* kSlotLockSprite = "collection_lock";
constexpr const char* kSetIconPrefix = "collection_set_";
constexpr float kSetIconSize = 72;
// The owned and needed members behind a set's name, and the words between the price dialog's two lines.
constexpr const char16_t* kSetProgressFormat = u" ({0}/{1})";
constexpr const char16_t* kPriceJoin = u"\n";

// Every tab greyed, the chosen one lit (its backing and its label).
void ColourTabs(const Ref<System::Array<Ref<ZorvoEngine::UI::Button>>>& tabs, int32_t chosen)
{
    for (int32_t i = 0; tabs.Get() && i < tabs->GetLength(); ++i)
    {
        Ref<ZorvoEngine::UI::Button> tab = (*tabs)[i];
        if (IsDead(tab.Get()))
            continue;
        const bool on = i == chosen;
        SetColour(Ref<ZorvoEngine::UI::Graphic>(tab->get_image().Get()), UIPalette::Entry(on ? 1 : 45));
        if (Ref<ZorvoEngine::UI::Text> label = tab->get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>())
            SetColour(Ref<ZorvoEngine::UI::Graphic>(label.Get()), UIPalette::Entry(on ? 9 : 45));
    }
}

Win127SetRow SetRow(uint8_t setId)
{
    Win127SetRow row{};
    if (Ref<System::Dictionary<uint8_t, Win127SetRow>> table = ConfigTables::Win127DetailRows(); table.Get() && setId != 0)
        table->TryGetValue(setId, row);
    return row;
}

uint16_t PlayerLevel() { return PlayerData::Instance()->GetLevel(); }

void SetMarkers(const Win127SlotWidgets& slot, bool shown)
{
    for (int32_t i = 0; slot.markers.Get() && i < slot.markers->GetLength(); ++i)
        SetActive((*slot.markers)[i], shown);
}

void MoveMarker(const Ref<GameObject>& marker, float y)
{
    if (IsDead(marker.Get()))
        return;
    Ref<ZorvoEngine::Transform> t = marker->get_transform();
    ZorvoEngine::Vector3 p = t->get_localPosition();
    p.y = y;
    t->set_localPosition(p);
}

// A slot holding the set: its icon at full size, its name and its bonuses.
void ShowPlacedSet(const Win127SlotWidgets& slot, const Win127SetRow& set, int32_t perLine)
{
    SetActive(ObjectOf(slot.iconImage), true);
    SetImageSize(slot.iconImage, kSetIconSize, kSetIconSize);
    SetSprite(slot.iconImage, NamedSprite((kSetIconPrefix + std::to_string(set.GetIconNumber())).c_str()));
    SetText(slot.nameText, GameText::GetText(static_cast<int32_t>(set.nameTextId)));
    SetText(slot.infoText, Win127Ctrl::FormatBonusText(set, perLine));
}

void ShowLockedSlot(const Win127SlotWidgets& slot, const Ref<String>& info)
{
    SetActive(ObjectOf(slot.iconImage), true);
    SetImageSize(slot.iconImage, CollectionWindow::kSlotIconSize, CollectionWindow::kSlotIconSize);
    SetSprite(slot.iconImage, NamedSprite(kSlotLockSprite));
    SetText(slot.nameText, String::Empty());
    SetText(slot.infoText, info);
}

void ShowEmptySlot(const Win127SlotWidgets& slot, uint8_t level)
{
    SetActive(ObjectOf(slot.iconImage), false);
    SetText(slot.nameText, String::Empty());
    SetText(slot.infoText, Text(21551, static_cast<int32_t>(level)));
}
} // namespace

// ---- Cells --------------------------------------------------------------------------------------

void Win127EntryRowCell::SetIndex(int32_t row)
{
    if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
        view->FillEntryRow(row, columns);
}

void Win127MilestoneItem::SetIndex(int32_t index)
{
    // The milestone of the index in the table's order.
    Ref<BonusRowCell> cell = row;
    Ref<System::Dictionary<int32_t, CountBonusRow>> rows = ConfigTables::Win89Rows();
    if (IsDead(cell.Get()) || !rows.Get())
        return;
    int32_t k = 0;
    for (auto entry : *rows)
        if (k++ == index)
        {
            cell->Fill(entry.Key);
            return;
        }
}

void Win127SetCell::SetIndex(int32_t index)
{
    if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
        view->FillSet(index, *this);
}

void Win127MaterialCell::SetIndex(int32_t index)
{
    if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
        view->FillMaterial(index, *this);
}

void Win127RoleCell::SetIndex(int32_t index)
{
    if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
        view->RegisterModelHolder(index, modelHolder);
}

// ---- The window ---------------------------------------------------------------------------------

Ref<String> CollectionWindow::GetWindowName() { return String::New(u"Wn127Collection"); }

void CollectionWindow::OnInit()
{
    Win127View::Install(this);
    m_Page = 0;
    m_Category = kAllCategories;
    for (const Ref<RecyclingScrollList>& list : {entryGrid, milestoneList, roleList, materialList, setList})
        if (!IsDead(list.Get()))
            list->EnsureInitialized();
    if (!IsDead(milestoneList.Get()))
    {
        Ref<System::Dictionary<int32_t, CountBonusRow>> rows = ConfigTables::Win89Rows();
        milestoneList->SetCount(rows.Get() ? rows->get_Count() : 0);
    }
    SelectSlot(0);
    m_SetsScrolled = false;
    m_Filter = 0;
    m_Level = 1;
    m_ShownIndex = -1;
    m_ShownModel = nullptr;
    for (Ref<GameObject>& holder : m_ModelHolders)
        holder = nullptr;
    SetBar(previewBar, 0, 1);
    SetBar(currentBar, 0, 1);
}

void CollectionWindow::OnDestroy()
{
    Win127View::Uninstall(this);
    StopLevelUpTimer();
    StopLevelUpEffects();
    UIWindow::OnDestroy();
}

void CollectionWindow::OnShow(bool shown)
{
    active = shown;
    Collection()->OnWindowShown(shown);
    if (m_Page == 0)
    {
        if (shown)
            RefreshCatalogue();
    }
    else if (m_Page == 1)
        RefreshSlotsPage(shown);
    else if (m_Page == 2)
        OpenEntry(shown, m_Entry);
    ShowPage(0);
    if (shown)
        RefreshCatalogue();
}

void CollectionWindow::ShowPage(int32_t page)
{
    m_Page = page;
    SetActive(cataloguePage, page == 0);
    SetActive(slotsPage, page == 1 || page == 3);
    SetActive(upgradePage, page == 2);
    SetActive(detailsPage, page == 3);
}

void CollectionWindow::Close() { UIManager::Dismiss(kWindowId); }

void CollectionWindow::SetCategory(int32_t category)
{
    m_Category = static_cast<uint8_t>(category);
    RefreshCatalogue();
}

void CollectionWindow::RefreshCatalogue()
{
    Win127Ctrl* ctrl = Collection();
    ctrl->BuildEntryList(m_Category);
    ColourTabs(categoryTabs, static_cast<uint8_t>(m_Category + 1));
    SetText(pointsText, Text(21546, Win127Ctrl::CountMarkedEntries()));
    if (!IsDead(entryGrid.Get()))
    {
        entryGrid->SetGridCount(4, ctrl->FilteredEntryCount());
        entryGrid->ScrollToIndex(0);
        entryGrid->RefreshItems();
    }
    if (!IsDead(milestoneList.Get()))
    {
        milestoneList->ScrollToIndex(0);
        milestoneList->RefreshItems();
    }
}

void CollectionWindow::FillEntryRow(int32_t row, const Ref<System::Array<Win127EntryColumn>>& columns)
{
    Win127Ctrl* ctrl = Collection();
    if (row > ctrl->EntryGridRowCount() || !columns.Get())
        return;
    for (int32_t c = 0; c < 4 && c < columns->GetLength(); ++c)
    {
        Win127EntryColumn& column = columns->Data()[c];
        const uint8_t entryId = ctrl->GetFilteredEntryAt(4 * row + c);
        const Win127Row entry = ConfigTables::GetWin127Row(entryId);
        if (entryId == 0 || entry.id == 0)
        {
            SetActive(ObjectOf(column.button), false);
            continue;
        }
        SetText(column.nameText, GameUtil::GetRoleName(entry.roleId));
        SetOverride(column.frameImage, GameUtil::GetQualitySprite(entry.quality));
        SetOverride(column.iconImage, GameUtil::GetRoleIcon(entry.roleId));
        SetActive(ObjectOf(column.button), true);
        uint8_t level = 0;
        if (Win127Ctrl::IsEntryOwned(entryId) && Win127Ctrl::GetEntryLevel(entryId, level))
        {
            SetText(column.levelText, String::Format(kEntryLevelFormat, static_cast<int32_t>(level)));
            SetActive(column.lockMarker, false);
            Listen(column.button, [entryId] {
                if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
                    view->OpenUpgradePage(entryId);
            });
        }
        else
        {
            SetText(column.levelText, String::Empty());
            SetActive(column.lockMarker, true);
            if (!IsDead(column.button.Get()))
                column.button->get_clickEvent()->RemoveAllListeners();
        }
    }
}

// ---- The upgrade page ---------------------------------------------------------------------------

void CollectionWindow::OpenUpgradePage(uint8_t entryId)
{
    ShowPage(2);
    OpenEntry(true, entryId);
}

void CollectionWindow::LeaveUpgradePage()
{
    OpenEntry(false, 0);
    ShowPage(0);
    RefreshCatalogue();
}

void CollectionWindow::OpenEntry(bool shown, uint8_t entryId)
{
    if (!shown)
    {
        m_ShownModel = nullptr;
        GameObjectPool::ReleaseAll();
        return;
    }
    Win127Ctrl* ctrl = Collection();
    const int32_t index = ctrl->IndexOfOwned(entryId);
    if (index < 0)
        return;
    m_Entry = entryId;
    ctrl->BuildMaterialList();
    if (!IsDead(roleList.Get()))
    {
        roleList->SetCount(ctrl->OwnedCount());
        roleList->ScrollToIndex(index);
        roleList->RefreshItems();
    }
    m_OpenedIndex = index;
    m_ShownIndex = -1;
    OnRoleListMoved();
    if (!IsDead(backgroundImage.Get()))
        TextureLoader::LoadToImage(String::New(kUpgradeBackground), backgroundImage, true, nullptr);
}

void CollectionWindow::ReopenUpgradePage() { OpenUpgradePage(m_Entry); }

void CollectionWindow::OnRoleListMoved()
{
    const int32_t first = IsDead(roleList.Get()) ? m_OpenedIndex : roleList->GetFirstVisibleIndex();
    if (first == m_ShownIndex)
        return;
    const uint8_t entryId = Collection()->GetOwnedAt(first);
    const Win127Row entry = ConfigTables::GetWin127Row(entryId);
    if (entryId == 0 || entry.id == 0 || entry.roleId == 0)
        return;
    SpawnModel(first, entry.roleId);
    m_Entry = entryId;
    m_ShownIndex = first;
    ShowEntry(entry);
    ShowRoleArrows();
}

void CollectionWindow::ShowRoleArrows()
{
    // At the first role there is none before it, at the last none after it: the arrow that would do
    // nothing takes no tap.
    const Ref<GameObject> root = CachedGameObject();
    if (const Ref<ZorvoEngine::UI::Button> previous = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(root, "PreviousRole"); !IsDead(previous.Get()))
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(previous.Get()), m_ShownIndex > 0);
    if (const Ref<ZorvoEngine::UI::Button> next = GameGeneric::FindChildComponent<ZorvoEngine::UI::Button>(root, "NextRole"); !IsDead(next.Get()))
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(next.Get()), Collection()->GetOwnedAt(m_ShownIndex + 1) != 0);
}

void CollectionWindow::SpawnModel(int32_t index, uint16_t roleId)
{
    const Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromIdList(roleId, ConfigTables::GetRoleRow(roleId), 0);
    if (m_ShownModel.Get() && m_ShownModel->DisplayId == info->DisplayId)
        return;
    // A page whose holder has not been handed over yet gets no model (its load would wait for ever);
    // the next move onto it tries again.
    const Ref<GameObject>& holder = m_ModelHolders[index % kModelHolders];
    if (IsDead(holder.Get()))
        return;
    m_ShownModel = info;
    CoroutineMgr::Start(GameObjectPool::CreateSpawnRoutine(kModelSlot, holder->get_transform(), info, nullptr, true));
}

void CollectionWindow::PreviousRole()
{
    if (m_ShownIndex <= 0 || IsDead(roleList.Get()))
        return;
    roleList->ScrollToIndex(m_ShownIndex - 1);
    roleList->RefreshItems();
}

void CollectionWindow::NextRole()
{
    if (Collection()->GetOwnedAt(m_ShownIndex + 1) == 0 || IsDead(roleList.Get()))
        return;
    roleList->ScrollToIndex(m_ShownIndex + 1);
    roleList->RefreshItems();
}

void CollectionWindow::RegisterModelHolder(int32_t index, const Ref<GameObject>& holder)
{
    if (index < 0)
        return;
    Ref<GameObject>& kept = m_ModelHolders[index % kModelHolders];
    if (!IsDead(kept.Get()))
        return;
    kept = holder;
}

void CollectionWindow::ShowEntry(const Win127Row& entry)
{
    uint8_t level = 0;
    Win127Ctrl::GetEntryLevel(m_Entry, level);
    for (int32_t r = 0; levelRows.Get() && r < levelRows->GetLength() && r < 4; ++r)
    {
        Win127LevelRow& row = levelRows->Data()[r];
        const Win127Slot stage = entry.stages.Get() && r < entry.stages->GetLength() ? (*entry.stages)[r] : Win127Slot{};
        Ref<String> bonus = String::Empty();
        for (int32_t i = 0; stage.bonuses.Get() && i < stage.bonuses->GetLength(); ++i)
        {
            const AttrValue& b = (*stage.bonuses)[i];
            if (b.attr == 0)
                continue;
            bonus = String::Concat(bonus, GameUtil::GetStatName(b.attr), String::New(kBonusSeparator));
            bonus = String::Concat(bonus, GameUtil::FormatStatValue(b.attr, b.value, false, 1), String::New(kBonusEnd));
        }
        SetText(row.bonusText, bonus);
        SetText(row.pointsText, String::New(std::to_string(stage.points)));
        const ZorvoEngine::Color colour = UIPalette::Entry(level < r + 1 ? 45 : 61);
        for (const Ref<ZorvoEngine::UI::Text>& t : {row.label, row.bonusText, row.pointsText})
            SetColour(Ref<ZorvoEngine::UI::Graphic>(t.Get()), colour);
    }
    if (!IsDead(confirmButton.Get()))
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(confirmButton.Get()), level != kTopLevel);
    SetText(roleNameText, GameUtil::GetRoleName(entry.roleId));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(roleNameText.Get()), UIPalette::GetQualityColor(static_cast<QualityGrade>(entry.quality)));
    m_Level = level;
    ShowProgress();
    ShowMaterials();
}

void CollectionWindow::ShowProgress()
{
    uint8_t level = 0;
    uint16_t progress = 0;
    uint16_t need = 0;
    if (!Win127Ctrl::ComputeLevel(m_Entry, Win127Ctrl::GetEntryValue(m_Entry), level, progress, need))
        return;
    m_Level = level;
    SetText(levelText, String::Format(kEntryLevelFormat, static_cast<int32_t>(level)));
    SetText(progressText, String::Format(kPointsFormat, static_cast<int32_t>(progress), static_cast<int32_t>(need)));
    SetActive(ObjectOf(currentBar), true);
    SetBar(currentBar, progress, need);
    SetBar(previewBar, progress, need);
}

void CollectionWindow::ShowMaterials()
{
    Win127Ctrl* ctrl = Collection();
    ctrl->ClearMaterialSelection();
    if (!IsDead(materialList.Get()))
    {
        materialList->SetCount(ctrl->MaterialCount());
        materialList->ScrollToIndex(0);
        materialList->RefreshItems();
    }
    SetActive(emptyMarker, ctrl->MaterialCount() == 0);
}

void CollectionWindow::UpdatePreview()
{
    const uint16_t value = Win127Ctrl::GetEntryValue(m_Entry);
    uint8_t level0 = 0, level1 = 0;
    uint16_t progress0 = 0, need0 = 0, progress1 = 0, need1 = 0;
    Win127Ctrl::ComputeLevel(m_Entry, value, level0, progress0, need0);
    const uint32_t sum = std::min<uint32_t>(0xFFFF, value + Collection()->SumSelectedPoints(m_Entry));
    if (!Win127Ctrl::ComputeLevel(m_Entry, static_cast<uint16_t>(sum), level1, progress1, need1))
        return;
    m_Level = level1;
    SetActive(ObjectOf(currentBar), level0 == level1);
    SetBar(previewBar, progress1, need1);
    SetText(levelText, String::Format(kEntryLevelFormat, static_cast<int32_t>(level1)));
    SetText(progressText, String::Format(kPointsFormat, static_cast<int32_t>(progress1), static_cast<int32_t>(need1)));
    if (!IsDead(materialList.Get()))
        materialList->RefreshItems();
}

void CollectionWindow::AddMaterial(int32_t index)
{
    Win127Ctrl* ctrl = Collection();
    if (m_Entry == 0 || m_Level >= kTopLevel || index < 0 || index >= ctrl->MaterialCount())
        return;
    Win127Material record = ctrl->GetMaterialAt(index);
    if (record.selected >= record.owned)
        return;
    m_SliderMaterial = index;
    if (record.owned < kSliderFrom)
    {
        record.selected = static_cast<uint8_t>(record.selected + 1);
        ctrl->SetMaterialAt(index, record);
        UpdatePreview();
        return;
    }
    const uint16_t total = Win127Ctrl::GetMaxValue(m_Entry);
    const uint16_t value = Win127Ctrl::GetEntryValue(m_Entry);
    const uint32_t selected = ctrl->SumSelectedPoints(m_Entry);
    if (static_cast<uint16_t>(selected + value) >= total)
        return;
    uint32_t perCard = record.pointsPerCard;
    if (record.boundEntry == m_Entry)
        perCard *= record.bonusPercent / 100u;
    const uint32_t missing = total - selected - value;
    const uint32_t needed = perCard == 0 ? 1 : (missing + perCard - 1) / perCard;
    const int32_t max = static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(record.owned - record.selected), needed));
    ItemRow item{};
    if (!ConfigTables::TryGetItemRow(record.itemId, item))
        return;
    GameUtil::ShowSliderDialog(Text(20172), Text(21482, Text(static_cast<int32_t>(item.nameTextId)), kCardWord, max), 1, max, 1,
                               String::Empty(), [](int32_t amount) {
                                   if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
                                       view->AddFromSlider(amount);
                               });
}

void CollectionWindow::AddFromSlider(int32_t amount)
{
    Win127Ctrl* ctrl = Collection();
    if (m_SliderMaterial >= 0 && m_SliderMaterial < ctrl->MaterialCount())
    {
        Win127Material record = ctrl->GetMaterialAt(m_SliderMaterial);
        record.selected = static_cast<uint8_t>(record.selected + amount);
        ctrl->SetMaterialAt(m_SliderMaterial, record);
        UpdatePreview();
    }
    m_SliderMaterial = 0;
}

void CollectionWindow::ClearMaterial(int32_t index)
{
    Win127Ctrl* ctrl = Collection();
    if (m_Entry == 0 || index < 0 || index >= ctrl->MaterialCount())
        return;
    Win127Material record = ctrl->GetMaterialAt(index);
    if (record.selected == 0)
        return;
    record.selected = 0;
    ctrl->SetMaterialAt(index, record);
    UpdatePreview();
}

void CollectionWindow::ConfirmFeed() { Collection()->SendFeed(m_Entry); }

void CollectionWindow::FillMaterial(int32_t index, Win127MaterialCell& cell)
{
    Win127Ctrl* ctrl = Collection();
    if (index >= ctrl->MaterialCount())
        return;
    const Win127Material record = ctrl->GetMaterialAt(index);
    SetOverride(cell.iconImage, record.boundEntry != 0 ? GameUtil::GetRoleIcon(record.roleId) : GameUtil::GetItemIcon(record.itemId));
    SetOverride(cell.frameImage, GameUtil::GetQualitySprite(record.quality));
    SetText(cell.countText, String::Format(kPointsFormat, static_cast<int32_t>(record.selected), static_cast<int32_t>(record.owned)));
    SetActive(ObjectOf(cell.clearButton), record.selected != 0);
    Listen(cell.mainButton, [index] {
        if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
            view->AddMaterial(index);
    });
    Listen(cell.clearButton, [index] {
        if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
            view->ClearMaterial(index);
    });
}

void CollectionWindow::RefreshUpgradePage()
{
    // The entry is shown anew from the list's position, whichever was shown last.
    m_ShownIndex = -1;
    OpenEntry(true, m_Entry);
}

void CollectionWindow::StopLevelUpEffects()
{
    EffectManager::StopEffect(Ref<System::Object>(m_EffectA.Get()));
    EffectManager::StopEffect(Ref<System::Object>(m_EffectB.Get()));
    m_EffectA = nullptr;
    m_EffectB = nullptr;
}

void CollectionWindow::StopLevelUpTimer()
{
    if (Ref<Tweening::Sequence> timer = m_EffectTimer; timer.Get())
    {
        m_EffectTimer = nullptr;
        timer->OnKill(nullptr);
        timer->Kill();
    }
}

void CollectionWindow::PlayLevelUpEffect()
{
    // A running timer ends first (its removal stops both effects).
    if (Ref<Tweening::Sequence> timer = m_EffectTimer; timer.Get())
        timer->Kill();
    m_EffectTimer = nullptr;
    for (const Ref<EffectData>& effect : {m_EffectA, m_EffectB})
        if (effect.Get() && effect->IsLive())
            effect->Stop();
    if (IsDead(upgradePage.Get()))
        return;
    // Both stand under the page; an effect still held plays again, one gone is made anew.
    const auto play = [this](Ref<EffectData>& effect, uint16_t id) {
        if (effect.Get() && effect->IsLive())
            effect->Play();
        else
            effect = EffectManager::Instance()->PlayEffect(0, id, false, upgradePage->get_transform());
    };
    play(m_EffectA, kLevelUpEffectA);
    play(m_EffectB, kLevelUpEffectB);
    TweenRunner::Ensure();
    Ref<Tweening::Sequence> timer = Tweening::Tweens::NewSequence();
    timer->Pause();
    timer->SetAutoKill(true);
    timer->AppendInterval(kLevelUpSeconds);
    System::WeakRef<CollectionWindow> weak = Ref<CollectionWindow>(this);
    timer->OnKill(Tweening::TweenCallback::New([weak] {
        Ref<CollectionWindow> self = weak.Lock();
        if (IsDead(self.Get()))
            return;
        for (const Ref<EffectData>& effect : {self->m_EffectA, self->m_EffectB})
            if (effect.Get() && effect->IsLive())
                effect->Stop();
        self->m_EffectTimer = nullptr;
    }));
    m_EffectTimer = timer;
    timer->Play();
}

// ---- The slots page ------------------------------------------------------------------------------

void CollectionWindow::ShowSlotsPage() { OpenSlotsPage(); }

void CollectionWindow::OpenSlotsPage()
{
    ShowPage(1);
    RefreshSlotsPage(true);
}

void CollectionWindow::LeaveSlotsPage()
{
    RefreshSlotsPage(false);
    ShowPage(0);
}

void CollectionWindow::RefreshSlotsPage(bool shown)
{
    if (shown)
    {
        ColourTabs(filterTabs, m_Filter);
        FillSlots();
        ShowSets(m_Filter);
        return;
    }
    for (int32_t i = 0; slotWidgets.Get() && i < slotWidgets->GetLength(); ++i)
        SetSprite(slotWidgets->Data()[i].iconImage, nullptr);
    m_SetsScrolled = false;
    m_Filter = 0;
}

// The slots page's slots as they take taps: the chosen one is shown chosen (a tap on it changes
// nothing), one below its level is no control for now (its own line and marker say the level), the
// others buttons.
void CollectionWindow::ShowSlotChoice()
{
    for (int32_t i = 0; i < 3 && slotWidgets.Get() && i < slotWidgets->GetLength(); ++i)
    {
        // The button a slot's widgets stand on (the icon's parent).
        const Ref<ZorvoEngine::UI::Selectable> button = Ui::ButtonOfPart(slotWidgets->Data()[i].iconImage.Get());
        if (!button.Get())
            continue;
        const bool reached = PlayerLevel() >= Win127Ctrl::kSlotMinLevels[i];
        Ui::ShowAsPlain(button, !reached);
        if (reached)
            Ui::ShowChosen(button, i == m_SelectedSlot && Collection()->IsSlotUnlocked(i));
    }
}

void CollectionWindow::FillSlots()
{
    Win127Ctrl* ctrl = Collection();
    const uint16_t level = PlayerLevel();
    ShowSlotChoice();
    for (int32_t i = 0; i < 3 && slotWidgets.Get() && i < slotWidgets->GetLength(); ++i)
    {
        const Win127SlotWidgets& slot = slotWidgets->Data()[i];
        const uint8_t need = Win127Ctrl::kSlotMinLevels[i];
        const Win127SetRow set = SetRow(ctrl->SetSlots()[i]);
        if (level < need)
        {
            ShowLockedSlot(slot, Text(21552, static_cast<int32_t>(need)));
            SetMarkers(slot, true);
            continue;
        }
        SetMarkers(slot, false);
        if (!ctrl->IsSlotUnlocked(i))
            ShowLockedSlot(slot, Text(69871, static_cast<int32_t>(ctrl->GetSlotUnlockCount(i))));
        else if (set.id != 0)
            ShowPlacedSet(slot, set, 2);
        else
            ShowEmptySlot(slot, need);
    }
}

void CollectionWindow::SelectSlot(int32_t slot)
{
    if (slot < 0 || slot > 2 || PlayerLevel() < Win127Ctrl::kSlotMinLevels[slot])
        return;
    Win127Ctrl* ctrl = Collection();
    if (ctrl->IsSlotUnlocked(slot))
    {
        m_SelectedSlot = slot;
        MoveMarker(slotMarker, kSlotMarkerY[slot]);
        ShowSlotChoice();
        return;
    }
    const Ref<String> body = String::Concat(Text(28031, static_cast<int32_t>(ctrl->GetSlotUnlockCount(slot))), String::New(kPriceJoin),
                                            Text(21460, static_cast<int64_t>(PlayerData::Instance()->GetCurrency1())));
    GameUtil::ShowDialog(Text(69943), body, Text(20001), [slot] {
        if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
            view->UnlockSlot(slot);
    }, 4);
}

void CollectionWindow::UnlockSlot(int32_t slot)
{
    if ((slot != 1 && slot != 2) || PlayerLevel() < Win127Ctrl::kSlotMinLevels[slot] || Collection()->IsSlotUnlocked(slot))
        return;
    // The slot number rides after the counter's price.
    Ref<System::Array<uint8_t>> payload = System::Array<uint8_t>::New(1);
    (*payload)[0] = static_cast<uint8_t>(slot + 1);
    Mod3Sub30Ctrl::Instance()->Use(static_cast<uint8_t>(slot == 1 ? 140 : 141), payload, nullptr, 0);
}

void CollectionWindow::SelectSetFilter(int32_t filter) { ShowSets(static_cast<uint8_t>(filter)); }

void CollectionWindow::ShowSets(uint8_t filter)
{
    Win127Ctrl* ctrl = Collection();
    ctrl->BuildSetList(filter);
    ColourTabs(filterTabs, filter);
    m_Filter = filter;
    if (!IsDead(setList.Get()))
    {
        setList->SetCount(ctrl->FilteredSetCount());
        if (!m_SetsScrolled)
        {
            setList->ScrollToIndex(0);
            m_SetsScrolled = true;
        }
        setList->RefreshItems();
    }
    SetActive(setsEmptyMarker, ctrl->FilteredSetCount() == 0);
}

void CollectionWindow::FillSet(int32_t index, Win127SetCell& cell)
{
    Win127Ctrl* ctrl = Collection();
    const uint8_t setId = ctrl->GetFilteredSetAt(index);
    const Win127SetRow set = SetRow(setId);
    if (set.id == 0)
    {
        SetActive(cell.root, false);
        return;
    }
    SetActive(cell.root, true);
    int32_t members = 0;
    for (int32_t i = 0; set.values.Get() && i < set.values->GetLength(); ++i)
        members += (*set.values)[i] != 0 ? 1 : 0;
    const bool complete = ctrl->IsSetComplete(setId);
    const int32_t owned = complete ? members : members - static_cast<int32_t>(ctrl->GetMissingMembers(setId).size());
    SetText(cell.nameText, String::Concat(GameText::GetText(static_cast<int32_t>(set.nameTextId)), String::Format(kSetProgressFormat, owned, members)));
    SetText(cell.bonusText, Win127Ctrl::FormatBonusText(set, 2));
    SetText(cell.kindText, Win127Ctrl::GetSetKindText(setId));
    const bool placed = ctrl->GetSlotOfSet(setId) >= 0;
    SetText(cell.placeLabel, Text(placed ? 21148 : 30912));
    if (!IsDead(cell.placeButton.Get()))
    {
        const bool canPlace = !placed && owned == members;
        Game::Ui::SwitchControl(cell.placeButton, canPlace);
        if (canPlace)
            Listen(cell.placeButton, [setId] {
                if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
                    view->PlaceSet(setId);
            });
        else
            cell.placeButton->get_clickEvent()->RemoveAllListeners();
    }
    Listen(cell.detailsButton, [setId] {
        if (Ref<CollectionWindow> view = View(); !IsDead(view.Get()))
            view->OpenSetDetails(setId);
    });
}

void CollectionWindow::PlaceSet(int32_t setId)
{
    Win127Ctrl* ctrl = Collection();
    const uint8_t id = static_cast<uint8_t>(setId);
    if (setId <= 0 || setId > 255 || !ctrl->IsSetComplete(id) || ctrl->GetSlotOfSet(id) >= 0)
        return;
    ctrl->SendPlaceSet(id, static_cast<uint8_t>(m_SelectedSlot + 1));
}

// ---- The set details and the slot chooser ---------------------------------------------------------

void CollectionWindow::OpenSetDetails(int32_t setId)
{
    ShowPage(3);
    ShowSetDetails(true, static_cast<uint8_t>(setId));
}

void CollectionWindow::CloseSetDetails()
{
    ShowSetDetails(false, 0);
    ShowChooser(false, 0);
    OpenSlotsPage();
}

void CollectionWindow::ShowSetDetails(bool shown, uint8_t setId)
{
    const Win127SetRow set = SetRow(setId);
    if (!shown || set.id == 0)
        return;
    m_DetailsSet = setId;
    SetText(detailsNameText, GameText::GetText(static_cast<int32_t>(set.nameTextId)));
    SetText(detailsDescriptionText, GameText::GetText(static_cast<int32_t>(set.GetDescriptionTextId())));
    SetText(detailsBonusText, Win127Ctrl::FormatBonusText(set, -1));
    const std::vector<uint16_t> missing = Collection()->GetMissingMembers(setId);
    for (int32_t i = 0; memberWidgets.Get() && i < memberWidgets->GetLength(); ++i)
    {
        const Win127MemberWidgets& member = memberWidgets->Data()[i];
        const uint16_t memberId = set.values.Get() && i < set.values->GetLength() ? (*set.values)[i] : 0;
        const Win127Row entry = memberId <= 255 ? ConfigTables::GetWin127Row(static_cast<uint8_t>(memberId)) : Win127Row{};
        if (memberId == 0 || entry.id == 0 || entry.roleId == 0)
        {
            SetActive(member.root, false);
            continue;
        }
        SetActive(member.root, true);
        SetOverride(member.iconImage, GameUtil::GetRoleIcon(entry.roleId));
        SetOverride(member.frameImage, GameUtil::GetQualitySprite(entry.quality));
        SetText(member.nameText, GameUtil::GetRoleName(entry.roleId));
        SetColour(Ref<ZorvoEngine::UI::Graphic>(member.nameText.Get()), UIPalette::GetQualityColor(static_cast<QualityGrade>(entry.quality)));
        const bool isMissing = std::find(missing.begin(), missing.end(), memberId) != missing.end();
        const ZorvoEngine::Color tint = UIPalette::Entry(isMissing ? 47 : 1);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(member.iconImage.Get()), tint);
        SetColour(Ref<ZorvoEngine::UI::Graphic>(member.frameImage.Get()), tint);
    }
}

// The chooser is reached from the details page, for the set it shows.
void CollectionWindow::OpenChooser()
{
    SetActive(chooserPanel, true);
    ShowChooser(true, m_DetailsSet);
}

void CollectionWindow::CloseChooser() { ShowChooser(false, 0); }

void CollectionWindow::ShowChooser(bool shown, uint8_t setId)
{
    if (!shown)
    {
        SetActive(chooserPanel, false);
        return;
    }
    SetActive(chooserMarker, false);
    m_ChosenSlot = -1;
    m_ChooserSet = setId;
    FillChooser();
}

void CollectionWindow::FillChooser()
{
    Win127Ctrl* ctrl = Collection();
    const uint16_t level = PlayerLevel();
    for (int32_t i = 0; i < 3 && chooserSlots.Get() && i < chooserSlots->GetLength(); ++i)
    {
        const Win127SlotWidgets& slot = chooserSlots->Data()[i];
        const uint8_t need = Win127Ctrl::kSlotMinLevels[i];
        const Win127SetRow set = SetRow(ctrl->SetSlots()[i]);
        if (level < need)
        {
            ShowLockedSlot(slot, Text(21552, static_cast<int32_t>(need)));
            SetMarkers(slot, true);
        }
        else if (set.id != 0)
        {
            ShowPlacedSet(slot, set, -1);
            SetMarkers(slot, false);
        }
        else
        {
            ShowEmptySlot(slot, need);
            SetMarkers(slot, true);
        }
    }
}

void CollectionWindow::ChooseSlot(int32_t slot)
{
    if (slot < 0 || slot > 2 || PlayerLevel() < Win127Ctrl::kSlotMinLevels[slot])
        return;
    SetActive(chooserMarker, true);
    m_ChosenSlot = slot;
    MoveMarker(chooserMarker, kChooserMarkerY[slot]);
}

void CollectionWindow::ConfirmChooser()
{
    if (m_ChosenSlot < 0 || m_ChosenSlot > 2)
        return;
    const Win127SetRow set = SetRow(m_ChooserSet);
    if (set.id == 0)
        return;
    Collection()->SendPlaceSet(set.id, static_cast<uint8_t>(m_ChosenSlot + 1));
}
} // namespace Game
