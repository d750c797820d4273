#include "Game/Formation/Views/FormationItemWindows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Formation/Win13View.h"
#include "Game/Formation/Win28Slots.h"
#include "Game/Formation/Win28View.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <cmath>

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(FormationItemCell, "FormationItemCell", GAME_FORMATION_ITEM_CELL_FIELDS)

GAME_DEFINE_CLASS(Win29RowCell)
{
    ZORVO_FIELDS(GAME_WIN29_ROW_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win13SubRowCell)
{
    ZORVO_FIELDS(GAME_WIN13_SUB_ROW_CELL_FIELDS)
}

GAME_DEFINE_CLASS(Win29View)
{
    ZORVO_FIELDS(GAME_WIN29_VIEW_FIELDS)
    ZORVO_METHOD(OnConfirm);
    ZORVO_METHOD(OnClose);
}

GAME_DEFINE_CLASS(Win13SubView)
{
    ZORVO_FIELDS(GAME_WIN13_SUB_VIEW_FIELDS)
    ZORVO_CTOR()
    ZORVO_METHOD(OnMaterialButton);
    ZORVO_METHOD(OnConfirm);
    ZORVO_METHOD(OnHomeButton);
}

namespace
{
constexpr uint8_t kItemMaxLevel = 4;
constexpr const char16_t* kMaxMark = u"MAX";
constexpr const char16_t* kValuePrefix = u" +";
constexpr const char16_t* kItemPercent = u"%";
constexpr const char16_t* kNextLeadIn = u" (";
constexpr const char16_t* kNextEnd = u")";
constexpr const char16_t* kNextPercentEnd = u"%)";
constexpr const char16_t* kItemLineEnd = u"\n";
constexpr const char16_t* kLevelPrefix = u"Lv.";
constexpr const char16_t* kExpSeparator = u"/";
constexpr const char* kEmptyMaterialSprite = "icon_item_empty";
constexpr const char* kEnabledButtonSprite = "button_enabled";
constexpr const char* kDisabledButtonSprite = "button_disabled";
// The hint while no material is chosen.
constexpr int32_t kMaterialHintText = 69870;

Ref<String> ItemNumber(int64_t v) { return String::New(std::to_string(v)); }
std::u16string ItemDigits(int64_t v) { return std::u16string(ItemNumber(v)->View()); }

std::u16string Coloured(const std::u16string& text, const Color& c)
{
    return std::u16string(GameText::ColorText(String::New(text), c.r, c.g, c.b, 1)->View());
}

void ColourAll(const Ref<FormationItemGraphics>& graphics, const Color& c)
{
    for (int32_t i = 0; graphics && i < graphics->GetLength(); ++i)
        SetColour((*graphics)[i], c);
}

Color QualityColour(int32_t grade) { return UIPalette::GetQualityColor(static_cast<QualityGrade>(grade)); }

// The rows of an item entry: its item row and the formation-item row of the row's key.
struct ItemRows
{
    ItemRow item{};
    SpecialBonusRow type{};
};
ItemRows RowsOf(const EquipRecord& equip)
{
    ItemRows rows;
    if (equip.itemId == 0)
        return rows;
    rows.item = ConfigTables::GetItemRow(equip.itemId);
    if (rows.item.id != 0)
        rows.type = ConfigTables::GetSpecialBonusRow(static_cast<uint8_t>(rows.item.setId & 0xFF));
    return rows;
}

// One bonus entry at level L: current and next value. Stat ids from 29 on are tenths of a percent.
struct BonusValues
{
    int64_t current = 0;
    int64_t next = 0;
    bool percent = false;
};
BonusValues BonusAt(const SpecialBonusEntry& e, uint8_t level)
{
    BonusValues v;
    v.percent = e.attr >= 29;
    if (v.percent)
    {
        v.current = static_cast<int64_t>(std::floor(e.base / 10.0 + level * e.perLevel / 10.0));
        v.next = static_cast<int64_t>(std::floor(((level + 1) * e.perLevel + e.base) / 10.0));
    }
    else
    {
        v.current = static_cast<int64_t>(level) * e.perLevel + e.base;
        v.next = static_cast<int64_t>(level + 1) * e.perLevel + e.base;
    }
    return v;
}

// The cell's button: the one it names, else the root's own (added when it has none).
Ref<ZorvoEngine::UI::Button> CellButton(const FormationItemCell& cell)
{
    if (!IsDead(cell.button.Get()))
        return cell.button;
    if (IsDead(cell.root.Get()))
        return nullptr;
    Ref<ZorvoEngine::UI::Button> button = cell.root->GetComponent<ZorvoEngine::UI::Button>();
    return IsDead(button.Get()) ? cell.root->AddComponent<ZorvoEngine::UI::Button>() : button;
}

void SetOnlyListener(const Ref<ZorvoEngine::UI::Button>& button, std::function<void()> action)
{
    if (IsDead(button.Get()))
        return;
    button->get_clickEvent()->RemoveAllListeners();
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New(std::move(action)));
}

void SetFrame(const FormationItemCell& cell, uint8_t quality)
{
    Ref<ZorvoEngine::UI::Image> frame = cell.frame;
    if (IsDead(frame.Get()) && !IsDead(cell.root.Get()))
        frame = cell.root->GetComponent<ZorvoEngine::UI::Image>();
    SetSprite(frame, GameUtil::GetQualitySprite(quality));
}

void CloseWindow(int32_t id) { UIManager::Close(id); }
} // namespace

// ---- Row cells ----------------------------------------------------------------------------------

void Win29RowCell::SetIndex(int32_t index)
{
    const Ref<Win29View> window = UIManager::GetWindowAs<Win29View>(Win29View::kWindowId);
    if (IsDead(window.Get()) || !cells)
        return;
    for (int32_t i = 0; i < cells->GetLength(); ++i)
        window->FillCell(index, i, (*cells)[i]);
}

void Win13SubRowCell::SetIndex(int32_t index)
{
    // A late fill after the window closed or went inactive is ignored.
    const Ref<Win13SubView> window = UIManager::GetWindowAs<Win13SubView>(Win13SubView::kWindowId);
    if (IsDead(window.Get()) || !window->get_gameObject()->get_activeInHierarchy())
        return;
    window->FillCell(index, row);
}

// ---- Window 29 ----------------------------------------------------------------------------------

Ref<String> Win29View::GetWindowName() { return String::New(u"Wn029FormationItems"); }

void Win29View::OnInit()
{
    PrepareList();
    System::WeakRef<Win29View> self(this);
    Win13Ctrl::Services().SelectItemInWindow29 = [self](int32_t index) {
        if (Ref<Win29View> w = self.Lock(); !IsDead(w.Get()))
            w->SelectItem(index);
    };
}

void Win29View::OnDestroy()
{
    Win13Ctrl::Services().SelectItemInWindow29 = nullptr;
    UIWindow::OnDestroy();
}

void Win29View::PrepareList()
{
    if (!IsDead(itemList.Get()))
        itemList->EnsureInitialized();
}

void Win29View::OnShowWithParams(const WindowArgs& args)
{
    const int32_t index = args.Get() && args->GetLength() > 0 ? (*args)[0] : 0;
    mode = args.Get() && args->GetLength() > 1 ? (*args)[1] : 0;
    const int32_t n = Win13Ctrl::Instance()->GetItemCount();
    const int32_t rows = (n + kPerRow - 1) / kPerRow;
    ShowItem(index);
    if (IsDead(itemList.Get()))
        return;
    itemList->SetCount(rows);
    itemList->ScrollToIndex(0);
    itemList->RefreshItems();
}

void Win29View::SelectItem(int32_t index)
{
    ShowItem(index);
    if (!IsDead(itemList.Get()))
        itemList->RefreshItems();
}

Ref<String> Win29View::GetTargetText(int32_t code) { return GameText::GetText(69800 + code); }

uint16_t Win29View::GetExpNeeded(uint8_t nextLevel, uint8_t quality) { return Win28Slots::MaxExperience(nextLevel, quality); }

void Win29View::FillCell(int32_t row, int32_t column, const FormationItemCell& cell)
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const int32_t i = row * kPerRow + column;
    if (i < 0 || i >= ctrl->GetItemCount())
    {
        SetActive(cell.root, false);
        return;
    }
    SetActive(cell.root, true);
    const FormationItemEntry entry = ctrl->GetItem(i);
    const ItemRows rows = RowsOf(entry.equip);
    SetSprite(cell.icon, GameUtil::GetNumberedSpriteB(rows.type.iconNumber));
    SetText(cell.stageText, GameText::GetText(69986 + rows.item.quality));
    SetText(cell.levelText, ItemNumber(FormationItemFields::Level(entry.equip) + 1));
    ColourAll(cell.graphics, QualityColour(rows.item.quality));
    SetFrame(cell, rows.item.quality);
    SetActive(cell.selectedMark, i == selectedIndex);
    SetActive(cell.stateLabel, entry.equipSlot == ctrl->GetSelectedItemSlot());
    SetOnlyListener(CellButton(cell), [i] { Win13Ctrl::Instance()->OnItemCellClicked(i); });
}

Ref<String> Win29View::BonusLines(const EquipRecord& equip)
{
    const ItemRows rows = RowsOf(equip);
    const uint16_t grade = FormationItemFields::Grade(equip);
    const uint8_t level = FormationItemFields::Level(equip);
    const Color activeLabel = ColourFromBytes(64, 32, 10);
    const Color activeNext = ColourFromBytes(0, 255, 0);
    const Color inactive = ColourFromBytes(80, 80, 80);
    std::u16string lines;
    for (int32_t i = 0; rows.type.entries && i < rows.type.entries->GetLength(); ++i)
    {
        const SpecialBonusEntry& e = (*rows.type.entries)[i];
        if (e.attr == 0)
            continue;
        const bool active = i <= grade;
        const BonusValues v = BonusAt(e, level);
        const std::u16string label =
            std::u16string(GetTargetText(e.condition)->View()) + std::u16string(GameUtil::GetStatName(e.attr)->View());
        const std::u16string current = kValuePrefix + ItemDigits(v.current) + (v.percent ? kItemPercent : u"");
        const std::u16string next = kNextLeadIn + ItemDigits(v.next) + (v.percent ? kNextPercentEnd : kNextEnd);
        lines += Coloured(label, active ? activeLabel : inactive) + Coloured(current, active ? activeLabel : inactive) +
                 Coloured(next, active ? activeNext : inactive) + kItemLineEnd;
    }
    return String::New(lines);
}

void Win29View::ShowItem(int32_t index)
{
    selectedIndex = index;
    // An index outside the list shows the all-zero entry.
    const FormationItemEntry entry = Win13Ctrl::Instance()->GetItem(index);
    const ItemRows rows = RowsOf(entry.equip);
    const uint8_t level = FormationItemFields::Level(entry.equip);
    SetText(detailName, GameText::GetText(static_cast<int32_t>(rows.type.value2)));
    SetSprite(detailIcon, GameUtil::GetNumberedSpriteB(rows.type.iconNumber));
    SetText(detailLevel, GameText::GetTextWith(20008, ItemNumber(level + 1)));
    if (entry.equip.mainValues && entry.equip.mainValues->GetLength() > 0)
    {
        const uint16_t grade = FormationItemFields::Grade(entry.equip);
        SetText(detailType, GameText::GetText(21140 + grade));
        SetColour(detailGradeGraphic, QualityColour(grade + 1));
    }
    if (level < kItemMaxLevel)
    {
        const uint16_t experience = FormationItemFields::Experience(entry.equip);
        const uint16_t needed = GetExpNeeded(static_cast<uint8_t>(level + 1), rows.item.quality);
        SetText(expText, GameText::GetTextWith(20146, ItemNumber(experience), ItemNumber(needed)));
        SetFillOf(expBar, experience, needed);
    }
    else
    {
        SetText(expText, String::New(kMaxMark));
        SetFillOf(expBar, 0, 0);
    }
    SetSprite(detailFrame, GameUtil::GetQualitySprite(rows.item.quality));
    SetText(detailBonus, BonusLines(entry.equip));
}

void Win29View::OnConfirm()
{
    if (mode == 0)
        ConfirmAttach();
    else if (mode == 1)
        ConfirmTimedSlot();
    else if (mode == 2)
        ConfirmMaterial();
}

void Win29View::ConfirmAttach()
{
    Win13Ctrl::Instance()->SendAttachItem(selectedIndex);
    CloseWindow(kWindowId);
}

void Win29View::ConfirmTimedSlot()
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const FormationItemEntry entry = ctrl->GetItem(selectedIndex);
    if (FormationItemFields::Level(entry.equip) == kItemMaxLevel)
    {
        GameUtil::ShowMessage(GameText::GetText(68728), kMessageNotice);
        return;
    }
    ctrl->SetTimedSlotItem(entry.equipSlot);
    ctrl->itemPicked = true;
    if (Win28View* view = Win28View::Find())
        view->Slots().ResumeSelected();
    CloseWindow(kWindowId);
}

void Win29View::ConfirmMaterial()
{
    const FormationItemEntry entry = Win13Ctrl::Instance()->GetItem(selectedIndex);
    if (const Ref<Win13SubView> fusion = UIManager::GetWindowAs<Win13SubView>(Win13SubView::kWindowId); !IsDead(fusion.Get()))
        fusion->SetMaterial(entry.equipSlot);
    CloseWindow(kWindowId);
}

void Win29View::OnClose()
{
    CloseWindow(kWindowId);
    if (mode == 0)
    {
        if (Win13View* view = Win13View::Find())
            view->Refresh();
    }
    else if (mode == 2)
    {
        if (const Ref<Win13SubView> fusion = UIManager::GetWindowAs<Win13SubView>(Win13SubView::kWindowId); !IsDead(fusion.Get()))
            Win13SubView::RebuildAndSortItems();
    }
}

// ---- Window 31 ----------------------------------------------------------------------------------

void Win13SubView::Ctor()
{
    firstShow = true;
    materialSlot = kNoMaterial;
}

Ref<String> Win13SubView::GetWindowName() { return String::New(u"Wn031FormationFusion"); }

void Win13SubView::OnInit() { Install(this); }

void Win13SubView::OnDestroy()
{
    Uninstall(this);
    UIWindow::OnDestroy();
}

void Win13SubView::OnShowWithParams(const WindowArgs&)
{
    Install(this);
    Show();
}

void Win13SubView::OnShow(bool shown)
{
    if (shown)
        Install(this);
}

uint8_t Win13SubView::SuccessRate(uint16_t materialGrade, uint16_t mainGrade)
{
    return kSuccessTable[materialGrade > 2 ? 2 : materialGrade][mainGrade > 2 ? 2 : mainGrade];
}

void Win13SubView::RebuildItemList()
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ctrl->BuildItemList();
    for (int32_t t = 0; t < Win13Ctrl::kTimedSlotCount; ++t)
    {
        const TimedSlotRecord slot = ctrl->GetTimedSlot(t);
        if (slot.roleIndex != 255)
            ctrl->RemoveItemBySlot(slot.equipSlot);
    }
}

void Win13SubView::RebuildAndSortItems()
{
    RebuildItemList();
    Win13Ctrl::Instance()->BuildItemSortKeys();
    Win13Ctrl::Instance()->SortItems();
}

void Win13SubView::Show()
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    RebuildItemList();
    if (ctrl->GetItemCount() == 0)
    {
        UIManager::BackToMain();
        GameUtil::ShowMessage(GameText::GetText(69980), kMessageNotice);
        return;
    }
    if (firstShow)
    {
        firstShow = false;
        if (!IsDead(itemList.Get()))
            itemList->EnsureInitialized();
    }
    ctrl->BuildItemSortKeys();
    ctrl->SortItems();
    SetText(successRateText, GameText::GetText(kMaterialHintText));
    mainSlot = ctrl->GetItem(0).equipSlot;
    ClearMaterial();
    if (!IsDead(itemList.Get()))
    {
        itemList->SetCount(ctrl->GetItemCount());
        itemList->ScrollToIndex(0);
        itemList->RefreshItems();
    }
    System::WeakRef<Win13SubView> self(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kFusionAction,
        [self](bool ok, const Ref<System::Array<uint8_t>>&) {
            if (Ref<Win13SubView> w = self.Lock(); !IsDead(w.Get()))
                w->OnPriceAnswer(ok);
        },
        false, 0);
}

void Win13SubView::OnPriceAnswer(bool ok)
{
    if (!ok)
    {
        LogString("Win13SubView.OnPriceAnswer: the fusion price was not answered");
        return;
    }
    SetText(priceText, ItemNumber(Mod3Sub30Ctrl::Instance()->GetCountA(kFusionAction)));
}

void Win13SubView::SelectMainItem(uint16_t equipSlot)
{
    ClearMaterial();
    mainSlot = equipSlot;
    if (!IsDead(itemList.Get()))
        itemList->RefreshItems();
}

void Win13SubView::ClearMaterial()
{
    SetText(successRateText, GameText::GetText(kMaterialHintText));
    SetActive(materialPanel, false);
    materialSlot = kNoMaterial;
    SetText(materialName, GameText::GetText(20271));
    SetSprite(materialIcon, NamedSprite(kEmptyMaterialSprite));
    SetImageSize(materialIcon, 48, 48);
    SetSprite(materialFrame, GameUtil::GetQualitySprite(0));
    if (!IsDead(confirmButton.Get()))
    {
        Game::Ui::SwitchControl(confirmButton, false);
        if (Ref<ZorvoEngine::UI::Image> image = confirmButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(); !IsDead(image.Get()))
            SetSprite(image, NamedSprite(kDisabledButtonSprite));
    }
}

void Win13SubView::FillCell(int32_t index, const FormationItemCell& cell)
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const FormationItemEntry entry = ctrl->GetItem(index);
    const ItemRows rows = RowsOf(entry.equip);
    const uint16_t grade = FormationItemFields::Grade(entry.equip);
    SetActive(cell.root, true);
    SetText(cell.levelText, ItemNumber(FormationItemFields::Level(entry.equip) + 1));
    SetText(cell.stageText, GameText::GetText(69986 + grade));
    SetFrame(cell, rows.item.quality);
    SetSprite(cell.icon, GameUtil::GetNumberedSpriteB(rows.type.iconNumber));
    ColourAll(cell.graphics, QualityColour(grade + 1));
    const bool attached = entry.equipSlot == ctrl->GetSelectedItemSlot();
    const bool material = materialSlot != kNoMaterial && entry.equipSlot == materialSlot;
    SetActive(cell.stateLabel, attached || material);
    if (attached || material)
        SetText(cell.stateText, GameText::GetText(attached ? 69858 : 69859));
    const Ref<ZorvoEngine::UI::Button> button = CellButton(cell);
    if (entry.equipSlot != mainSlot)
    {
        if (!IsDead(button.Get()))
            Game::Ui::ShowChosen(button, false);
        System::WeakRef<Win13SubView> self(this);
        const uint16_t slot = entry.equipSlot;
        SetOnlyListener(button, [self, slot] {
            if (Ref<Win13SubView> w = self.Lock(); !IsDead(w.Get()))
                w->SelectMainItem(slot);
        });
        return;
    }
    if (!IsDead(button.Get()))
        Game::Ui::ShowChosen(button, true);
    FillMainPanel(entry);
}

void Win13SubView::FillMainPanel(const FormationItemEntry& entry)
{
    const ItemRows rows = RowsOf(entry.equip);
    const uint16_t grade = FormationItemFields::Grade(entry.equip);
    const uint8_t level = FormationItemFields::Level(entry.equip);
    SetText(mainName, GameText::GetText(static_cast<int32_t>(rows.type.value2)));
    SetText(mainLevel, String::New(kLevelPrefix + ItemDigits(level + 1)));
    SetSprite(mainIcon, GameUtil::GetNumberedSpriteB(rows.type.iconNumber));
    SetSprite(mainFrame, GameUtil::GetQualitySprite(rows.item.quality));
    SetText(mainType, GameText::GetText(21140 + grade));
    SetColour(mainGradeGraphic, QualityColour(grade + 1));
    SetText(mainDescription, GameText::GetText(static_cast<int32_t>(rows.item.descTextId)));
    if (level < kItemMaxLevel)
    {
        const uint16_t experience = FormationItemFields::Experience(entry.equip);
        const uint16_t needed = Win29View::GetExpNeeded(static_cast<uint8_t>(level + 1), rows.item.quality);
        SetText(mainExpText, String::New(ItemDigits(experience) + kExpSeparator + ItemDigits(needed)));
        SetFillOf(mainExpBar, experience, needed);
    }
    else
    {
        SetText(mainExpText, String::New(kMaxMark));
        SetFillOf(mainExpBar, 0, 0);
    }
    SetActive(bonusRows, true);
    const Color active = ColourFromBytes(255, 232, 193);
    const Color inactive = ColourFromBytes(80, 80, 80);
    int32_t written = 0;
    for (int32_t i = 0; rows.type.entries && i < rows.type.entries->GetLength(); ++i)
    {
        const Ref<ZorvoEngine::UI::Text> title = At(bonusRowTexts, i * 3);
        const Ref<ZorvoEngine::UI::Text> status = At(bonusRowTexts, i * 3 + 1);
        const Ref<ZorvoEngine::UI::Text> bonus = At(bonusRowTexts, i * 3 + 2);
        SetText(title, String::Empty());
        SetText(status, String::Empty());
        SetText(bonus, String::Empty());
        const SpecialBonusEntry& e = (*rows.type.entries)[i];
        if (e.attr == 0)
            continue;
        ++written;
        const bool on = i <= grade;
        const BonusValues v = BonusAt(e, level);
        const std::u16string suffix = v.percent ? kItemPercent : u"";
        SetText(status, GameText::GetText(on ? 69867 : 69868));
        SetText(bonus, String::New(std::u16string(Win29View::GetTargetText(e.condition)->View()) +
                                   std::u16string(GameUtil::GetStatName(e.attr)->View()) + kValuePrefix + ItemDigits(v.current) +
                                   suffix + kNextLeadIn + ItemDigits(v.next) + suffix + kNextEnd));
        SetText(title, GameText::GetText(69861 + i));
        for (const Ref<ZorvoEngine::UI::Text>& t : {title, status, bonus})
            SetColour(t, on ? active : inactive);
    }
    const bool allActive = written == grade + 1;
    SetText(allActiveText, allActive ? GameText::GetText(69869) : String::Empty());
    SetActive(bonusRows, !allActive);
}

void Win13SubView::OnMaterialButton()
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    timedRepliesReceived = 0;
    const FormationItemEntry main = ctrl->FindItemBySlot(mainSlot);
    ctrl->BuildItemListFor(main.equip.itemId);
    ctrl->RemoveItems(mainSlot, true);
    ctrl->RemoveItems(static_cast<uint16_t>(ctrl->GetSelectedItemSlot()), true);
    for (uint8_t t = 1; t <= Win13Ctrl::kTimedSlotCount; ++t)
    {
        PacketIO::WriteByte(t);
        PacketIO::WriteSByte(1);
        NetManager::SendRequest(4, 52, true);
    }
}

void Win13SubView::OnTimedSlotAnswer(uint16_t itemSlot)
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    ++timedRepliesReceived;
    ctrl->RemoveItems(itemSlot, true);
    if (timedRepliesReceived != Win13Ctrl::kTimedSlotCount)
        return;
    if (ctrl->GetItemCount() > 0)
        UIManager::Open(Win29View::kWindowId, {0, 2});
    else
    {
        RebuildAndSortItems();
        GameUtil::ShowMessage(GameText::GetText(69878), kMessageNotice);
    }
}

void Win13SubView::SetMaterial(uint16_t equipSlot)
{
    RebuildItemList();
    materialSlot = equipSlot;
    const EquipRecord material = PlayerData::Instance()->GetEquipRecord(equipSlot);
    const ItemRows rows = RowsOf(material);
    const uint16_t materialGrade = FormationItemFields::Grade(material);
    SetSprite(materialIcon, GameUtil::GetNumberedSpriteB(rows.type.iconNumber));
    SetImageSize(materialIcon, 64, 64);
    const Color q = QualityColour(GameUtil::GetItemQuality(material.itemId));
    SetText(materialName, GameText::ColorText(GameText::GetText(static_cast<int32_t>(rows.type.value2)), q.r, q.g, q.b, 1));
    SetSprite(materialFrame, GameUtil::GetQualitySprite(rows.item.quality));
    SetActive(materialPanel, true);
    SetText(materialLevelText, ItemNumber(FormationItemFields::Level(material) + 1));
    SetText(materialStageText, GameText::GetText(69986 + materialGrade));
    const EquipRecord main = PlayerData::Instance()->GetEquipRecord(mainSlot);
    SetText(successRateText, String::New(ItemDigits(SuccessRate(materialGrade, FormationItemFields::Grade(main))) + kItemPercent));
    ColourAll(materialGraphics, QualityColour(materialGrade));
    if (!IsDead(confirmButton.Get()))
    {
        Game::Ui::SwitchControl(confirmButton, true);
        if (Ref<ZorvoEngine::UI::Image> image = confirmButton->get_gameObject()->GetComponent<ZorvoEngine::UI::Image>(); !IsDead(image.Get()))
            SetSprite(image, NamedSprite(kEnabledButtonSprite));
    }
    RebuildAndSortItems();
    if (!IsDead(itemList.Get()))
    {
        itemList->SetCount(Win13Ctrl::Instance()->GetItemCount());
        itemList->RefreshItems();
    }
}

void Win13SubView::OnConfirm()
{
    // The two slots little-endian, as the request buffer writes them.
    const Ref<System::Array<uint8_t>> payload = System::Array<uint8_t>::From(
        {static_cast<uint8_t>(mainSlot & 0xFF), static_cast<uint8_t>(mainSlot >> 8), static_cast<uint8_t>(materialSlot & 0xFF),
         static_cast<uint8_t>(materialSlot >> 8)});
    System::WeakRef<Win13SubView> self(this);
    Mod3Sub30Ctrl::Instance()->Use(
        kFusionAction, payload,
        [self](bool ok) {
            if (Ref<Win13SubView> w = self.Lock(); !IsDead(w.Get()))
                w->OnUseAnswer(ok);
        },
        0);
}

void Win13SubView::OnUseAnswer(bool ok) { LogString(std::string("Win13SubView.OnUseAnswer: the fusion was ") + (ok ? "answered" : "refused")); }

void Win13SubView::OnFusionResult(uint8_t resultType)
{
    Win13Ctrl* ctrl = Win13Ctrl::Instance();
    const FormationItemEntry entry = ctrl->GetItem(ctrl->IndexOfItem(mainSlot));
    const ItemRows rows = RowsOf(entry.equip);
    const Ref<String> name = GameText::GetText(static_cast<int32_t>(rows.type.value2));
    if (resultType == 2)
        GameUtil::ShowMessage(GameText::GetTextWith(28066, name), kMessageNotice);
    else if (resultType == 1)
    {
        const uint16_t grade = FormationItemFields::Grade(entry.equip);
        const Color c = QualityColour(grade);
        GameUtil::ShowMessage(GameText::GetTextWith(28065, name, GameText::ColorText(GameText::GetText(21140 + grade), c.r, c.g, c.b, 1)),
                              kMessageNotice);
    }
    ClearMaterial();
    RebuildAndSortItems();
    if (!IsDead(itemList.Get()))
    {
        itemList->SetCount(ctrl->GetItemCount());
        itemList->RefreshItems();
    }
}

void Win13SubView::OnHomeButton() { UIManager::BackToMain(); }
} // namespace Game
