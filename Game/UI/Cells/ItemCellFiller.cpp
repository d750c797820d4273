#include "Game/UI/Cells/ItemCellFiller.h"

#include "Game/Bag/Inventory.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/ColourBytes.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Log/GameLog.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>
#include <string>

namespace Game
{
using ZorvoEngine::UI::Text;

ZORVO_DEFINE_VALUE_TYPE_IN(ItemCell, "Assembly-CSharp.dll", "", "ItemCell")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
    ZORVO_FIELDS(GAME_ITEM_CELL_FIELDS)
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

namespace
{
constexpr uint8_t kRoleCardKind = 15;
constexpr uint8_t kUseKind = 116;
constexpr uint8_t kLinkedKind = 154;
constexpr uint8_t kSpecialKind = 151;
constexpr uint8_t kAlwaysUsableKind = 194;

bool Alive(const System::Object* o) { return !IsDead(o); }

// General discipline: a missing part is skipped.
void Activate(const Ref<GameObject>& go, bool active)
{
    if (Alive(go.Get()))
        go->SetActive(active);
}
void Activate(const Ref<ZorvoEngine::Component>& part, bool active)
{
    if (Alive(part.Get()))
        part->get_gameObject()->SetActive(active);
}
template<class T>
void Activate(const Ref<T>& part, bool active)
{
    Activate(Ref<ZorvoEngine::Component>(part.Get()), active);
}

// Bag discipline: a missing part is the null-reference error.
template<class T>
T& Bound(const Ref<T>& part)
{
    if (IsDead(part.Get()))
        System::ThrowNullReferenceException();
    return *part;
}
void Show(const Ref<GameObject>& go, bool active) { Bound(go).SetActive(active); }
template<class T>
void Show(const Ref<T>& part, bool active)
{
    Bound(part).get_gameObject()->SetActive(active);
}

Ref<Sprite> AsSprite(const Ref<System::Object>& o) { return System::As<Sprite>(o); }
Ref<Sprite> UiSprite(const char16_t* name) { return UISpriteLoader::FindSprite(String::New(name)); }

void SetSprite(const Ref<Image>& image, const Ref<Sprite>& sprite) { image->set_overrideSprite(sprite); }

void SetText(const Ref<Text>& text, const Ref<String>& value)
{
    if (Alive(text.Get()))
        text->set_text(value);
}

void SetCount(const Ref<Text>& text, const Ref<String>& value)
{
    if (!Alive(text.Get()))
        return;
    text->set_text(value);
    text->set_color(ItemCellFiller::CountColor());
}

Ref<String> NameOf(const ItemInfo& item) { return item.GetName(); }

Ref<String> TextWith(int32_t id, const Ref<String>& value)
{
    Ref<System::Array<Ref<String>>> args = System::Array<Ref<String>>::New(1);
    (*args)[0] = value;
    return GameText::GetText(id, args);
}

Ref<String> Decimal(int64_t n) { return String::New(std::to_string(n)); }

// The icon of an item or, for role cards, of the role.
// The quality frame and the icon of a filled cell, each where the cell has it.
void ShowQualityAndIcon(ItemCell& cell, int32_t quality, const Ref<Sprite>& icon)
{
    if (Alive(cell.qualityFrame.Get()))
        SetSprite(cell.qualityFrame, AsSprite(GameUtil::GetQualitySprite(quality)));
    if (Alive(cell.icon.Get()))
    {
        Activate(cell.icon, true);
        SetSprite(cell.icon, icon);
    }
}

Ref<Sprite> IconOf(uint8_t kind, uint16_t id)
{
    return AsSprite(kind == kRoleCardKind ? GameUtil::GetRoleIcon(id) : GameUtil::GetItemIcon(id));
}

// The grade sprite of a role: its row's grade + 1, as a byte (an unknown role reads the all-zero row).
Ref<Sprite> RoleGradeSprite(uint16_t roleId)
{
    const RoleRow role = ConfigTables::GetRoleRow(roleId);
    const int32_t grade = role.grade + 1;
    if (grade > 255)
        System::ThrowOverflowException();
    return AsSprite(GameUtil::GetOffsetSprite(grade));
}

// The glow of the item a row or reward names: none when the item table lacks it.
void FillGlowOfId(const Ref<SpriteFrameAnimation>& glow, uint16_t itemId)
{
    if (!Alive(glow.Get()))
        return;
    ItemInfo item;
    if (GameUtil::TryCreateItemInfo(itemId, item))
        ItemCellFiller::FillGlow(item, glow);
    else
        glow->Hide();
}

void HideGlow(const Ref<SpriteFrameAnimation>& glow)
{
    if (Alive(glow.Get()))
        glow->Hide();
}

int32_t UsesOf(const ItemInfo& item)
{
    const int32_t per = item.GetUnitsPerUse();
    return per == 0 ? 0 : GameUtil::CountItem(item.GetItemId()) / per;
}

// An empty cell's frame: no glow, no count or level, the plain quality frame.
void ShowEmptyFrame(ItemCell& cell)
{
    HideGlow(cell.glow);
    Activate(cell.root, true);
    SetCount(cell.countText, String::Empty());
    SetText(cell.levelText, String::Empty());
    if (Alive(cell.qualityFrame.Get()))
        SetSprite(cell.qualityFrame, AsSprite(GameUtil::GetQualitySprite(0)));
}

// The marks only a bag's own pieces wear, hidden.
void HideBagMarks(ItemCell& cell)
{
    Activate(cell.useBadge, false);
    Activate(cell.compareArrow, false);
    Activate(cell.assignedMark, false);
    Activate(cell.extraPart, false);
}

void ChooseUseBadge(const ItemInfo& item, const Ref<Image>& badge, bool bag)
{
    const bool useBranch = (item.GetKind() == kUseKind && UsesOf(item) >= 1) || (bag && item.GetKind() == kAlwaysUsableKind);
    Ref<ZorvoEngine::RectTransform> rect = badge->get_rectTransform();
    if (useBranch)
    {
        badge->get_gameObject()->SetActive(true);
        SetSprite(badge, UiSprite(ItemCellFiller::kUseBadgeSprite));
        rect->set_sizeDelta(Vector2{30, 30});
        rect->set_anchoredPosition(Vector2{-30, 30});
    }
    else if (item.IsRecordFlagged())
    {
        badge->get_gameObject()->SetActive(true);
        SetSprite(badge, UiSprite(ItemCellFiller::kFlagBadgeSprite));
        rect->set_sizeDelta(Vector2{40, 20});
        rect->set_anchoredPosition(Vector2{-20, 35});
    }
    else
    {
        badge->get_gameObject()->SetActive(false);
    }
}

// The parts every bag operation fills alike.
void FillBagCommon(ItemCell& cell, const ItemInfo& item, const Ref<String>& countText)
{
    ItemCellFiller::FillGlow(item, Ref<SpriteFrameAnimation>(&Bound(cell.glow)));
    Bound(cell.countText).set_text(countText);
    cell.countText->set_color(ItemCellFiller::CountColor());
    Bound(cell.levelText).set_text(ItemCellFiller::LevelSuffix(item.GetKind(), item.GetUpgradeLevel()));
    SetSprite(Ref<Image>(&Bound(cell.qualityFrame)), AsSprite(GameUtil::GetQualitySprite(item.GetQuality())));
    Show(cell.icon, true);
    SetSprite(cell.icon, AsSprite(GameUtil::GetItemIcon(item.GetItemId())));
}

void FillBagTail(ItemCell& cell, const ItemInfo& item)
{
    ItemCellFiller::FillUseBadgeBag(item, Ref<Image>(&Bound(cell.useBadge)));
    ItemCellFiller::FillKindBadge(item.GetKind(), Ref<Image>(&Bound(cell.kindBadge)));
}

void FillAssigned(ItemCell& cell, const ItemInfo& item)
{
    Show(cell.assignedMark, item.IsAssigned());
    Bound(cell.assignedText).set_text(GameText::GetText(ItemCellFiller::kAssignedText));
}

void FillGradeBadge(ItemCell& cell, bool show, const ItemInfo& item)
{
    Image& badge = Bound(cell.gradeBadge);
    badge.get_gameObject()->SetActive(show);
    if (show)
        badge.set_overrideSprite(AsSprite(GameUtil::GetOffsetSprite(item.GetBonusGrade())));
}

// A bag piece's selection, badges, holder and grade; never the compare arrow or the extra part.
void FillBagOwn(ItemCell& cell, const ItemInfo& item, bool select, bool graded)
{
    Show(cell.selectMark, select);
    FillBagTail(cell, item);
    FillAssigned(cell, item);
    Show(cell.compareArrow, false);
    Show(cell.extraPart, false);
    FillGradeBadge(cell, graded, item);
}

bool RowKindUnstackable(const ItemInfo& item)
{
    ItemRow row;
    return ConfigTables::TryGetItemRow(item.GetItemId(), row) && ItemCellFiller::IsUnstackableKind(row.kind);
}
} // namespace

Color ItemCellFiller::CountColor() { return ColourFromBytes(245, 245, 245, 255); }

Color ItemCellFiller::GlowColor(int32_t quality)
{
    switch (quality)
    {
    case 3: return ColourFromBytes(223, 167, 255, 220);
    case 4: return ColourFromBytes(255, 190, 70, 220);
    case 5: return ColourFromBytes(255, 130, 84, 220);
    default: return ColourFromBytes(245, 245, 245, 255);
    }
}

Color ItemCellFiller::HigherColor() { return ColourFromBytes(146, 231, 63, 255); }
Color ItemCellFiller::LowerColor() { return ColourFromBytes(255, 142, 150, 255); }

Ref<String> ItemCellFiller::CountText(const ItemInfo& item) { return Bag::Inventory::StackCountText(item); }

Ref<String> ItemCellFiller::LevelSuffix(int32_t kind, int32_t level)
{
    return Bag::Inventory::LevelSuffixText(static_cast<uint8_t>(kind), static_cast<uint8_t>(level));
}

void ItemCellFiller::FillByItemId(ItemCell& cell, uint16_t itemId, uint8_t count, bool select)
{
    if (GameUtil::TryCreateCountedItemInfo(itemId, count, s_ScratchItem))
    {
        FillFromItem(cell, s_ScratchItem, select);
        return;
    }
    HideCell(cell);
    GAME_LOG3(String::New(u"ItemCellFiller: no item row of id {0}"), static_cast<int32_t>(itemId));
}

void ItemCellFiller::FillFromItem(ItemCell& cell, const ItemInfo& item, bool select)
{
    if (Alive(cell.glow.Get()))
        FillGlow(item, cell.glow);
    Activate(cell.root, true);
    if (Alive(cell.nameText.Get()))
    {
        cell.nameText->set_text(NameOf(item));
        cell.nameText->set_color(UIPalette::GetQualityColor(static_cast<QualityGrade>(item.GetQuality())));
    }
    const bool noCount = IsUnstackableKind(item.GetKind()) || item.GetKind() == kRoleCardKind;
    SetCount(cell.countText, noCount ? String::Empty() : item.GetCountText());
    SetText(cell.levelText, LevelSuffix(item.GetKind(), item.GetUpgradeLevel()));
    ShowQualityAndIcon(cell, item.GetQuality(), AsSprite(GameUtil::GetItemIcon(item.GetItemId())));
    Activate(cell.selectMark, select);
    if (Alive(cell.useBadge.Get()))
        FillUseBadge(item, cell.useBadge);
    if (Alive(cell.kindBadge.Get()))
        FillKindBadge(item.GetKind(), cell.kindBadge);
    Activate(cell.gradeBadge, false);
    Activate(cell.assignedMark, false);
    Activate(cell.compareArrow, false);
    Activate(cell.extraPart, false);
}

void ItemCellFiller::FillFromRow(ItemCell& cell, const ItemRow& row, uint32_t amount, bool select)
{
    FillGlowOfId(cell.glow, row.id);
    Activate(cell.root, true);
    if (Alive(cell.nameText.Get()))
    {
        cell.nameText->set_text(GameText::GetText(static_cast<int32_t>(row.nameTextId)));
        cell.nameText->set_color(UIPalette::GetQualityColor(static_cast<QualityGrade>(row.quality)));
    }
    const bool noCount = IsUnstackableKind(row.kind) || row.kind == kRoleCardKind;
    SetCount(cell.countText, noCount ? String::Empty() : GameUtil::FormatTenThousands(amount, true));
    Activate(cell.levelText, false);
    ShowQualityAndIcon(cell, row.quality, IconOf(row.kind, row.id));
    Activate(cell.selectMark, select);
    if (Alive(cell.kindBadge.Get()))
        FillKindBadge(row.kind, cell.kindBadge);
    Activate(cell.gradeBadge, false);
    HideBagMarks(cell);
}

CellReward ItemCellFiller::RewardOf(const ItemDisplayEntry& entry)
{
    CellReward reward;
    reward.itemId = entry.itemId;
    reward.kind = entry.kind;
    reward.amount = uint32_t(entry.amount);
    reward.quality = entry.quality;
    reward.name = entry.name;
    return reward;
}

Ref<String> ItemCellFiller::RewardCountText(const CellReward& reward, bool scaled)
{
    if (reward.kind == kSpecialKind)
        return TextWith(kSpecialAmountText, Decimal(1));
    if (IsUnstackableKind(reward.kind) || reward.kind == kRoleCardKind)
        return String::Empty();
    if (scaled && (reward.kind == 11 || reward.kind == 12 || reward.kind == 17))
        return GameUtil::FormatLevelScaledAmount(reward.kind, reward.amount);
    return GameUtil::FormatTenThousands(reward.amount, true);
}

void ItemCellFiller::FillFromReward(ItemCell& cell, const CellReward& reward, bool select, bool scaled)
{
    if (reward.noGlow)
        HideGlow(cell.glow);
    else
        FillGlowOfId(cell.glow, reward.itemId);
    Activate(cell.root, true);
    if (Alive(cell.nameText.Get()))
    {
        cell.nameText->set_text(reward.name.Get() ? reward.name : String::Empty());
        cell.nameText->set_color(UIPalette::GetQualityColor(static_cast<QualityGrade>(reward.quality)));
    }
    SetCount(cell.countText, RewardCountText(reward, scaled));
    Activate(cell.levelText, false);
    ShowQualityAndIcon(cell, reward.quality, IconOf(reward.kind, reward.itemId));
    Activate(cell.selectMark, select);
    if (Alive(cell.kindBadge.Get()))
        FillKindBadge(reward.kind, cell.kindBadge);
    if (reward.kind == kLinkedKind)
        Activate(cell.flagMark, Win127Ctrl::Instance()->IsOwnedEntryCard(reward.itemId));
    else
        Activate(cell.flagMark, false);
    if (reward.kind == kRoleCardKind && Alive(cell.gradeBadge.Get()))
    {
        Activate(cell.gradeBadge, true);
        SetSprite(cell.gradeBadge, RoleGradeSprite(reward.itemId));
    }
    else
    {
        Activate(cell.gradeBadge, false);
    }
    HideBagMarks(cell);
}

void ItemCellFiller::Clear(ItemCell& cell)
{
    ShowEmptyFrame(cell);
    Activate(cell.icon, false);
    Activate(cell.selectMark, false);
    Activate(cell.kindBadge, false);
    Activate(cell.gradeBadge, false);
    HideBagMarks(cell);
}

void ItemCellFiller::FillExpandCell(ItemCell& cell) { FillPlaceholder(cell, String::New(kBagExpandSprite)); }

void ItemCellFiller::FillPlaceholder(ItemCell& cell, const Ref<String>& spriteName)
{
    ShowEmptyFrame(cell);
    if (Alive(cell.icon.Get()))
    {
        Activate(cell.icon, true);
        SetSprite(cell.icon, UISpriteLoader::FindSprite(spriteName));
    }
    Activate(cell.selectMark, false);
    Activate(cell.kindBadge, false);
    Activate(cell.gradeBadge, false);
    HideBagMarks(cell);
}

void ItemCellFiller::HideCell(ItemCell& cell) { Activate(cell.root, false); }

void ItemCellFiller::FillBagItem(ItemCell& cell, const ItemInfo& item, bool select)
{
    FillBagCommon(cell, item, CountText(item));
    FillBagOwn(cell, item, select, item.GetBonusGrade() != 0);
}

void ItemCellFiller::FillBagItemWithRow(ItemCell& cell, const ItemInfo& item, bool select)
{
    FillBagCommon(cell, item, CountText(item));
    FillBagOwn(cell, item, select, RowKindUnstackable(item) && item.GetBonusGrade() != 0);
}

void ItemCellFiller::FillBagItemForSelection(ItemCell& cell, const ItemInfo& item)
{
    const bool selected = Win71Ctrl::Instance()->IsItemSelected(item);
    Ref<String> count = CountText(item);
    if (selected)
        count = IsUnstackableKind(item.GetKind()) ? String::Empty() : Decimal(item.GetChosenCount());
    FillBagCommon(cell, item, count);
    FillBagOwn(cell, item, selected, RowKindUnstackable(item) && item.GetBonusGrade() != 0);
}

void ItemCellFiller::FillBagItemForCompare(ItemCell& cell, const ItemInfo& item, bool select)
{
    FillBagCommon(cell, item, CountText(item));
    Show(cell.selectMark, select);
    FillBagTail(cell, item);
    Win71Ctrl* bag = Win71Ctrl::Instance();
    if (item.IsAssigned())
    {
        Show(cell.assignedMark, true);
        Bound(cell.assignedText).set_text(GameText::GetText(kAssignedText));
        Show(cell.compareArrow, false);
    }
    else
    {
        Show(cell.compareArrow, true);
        FillCompareArrow(item.GetPower(), cell.compareArrow);
        const bool overLimit = bag->GetLimitValue() < static_cast<int32_t>(item.GetRequiredLevel());
        Show(cell.assignedMark, overLimit);
        if (overLimit)
            Bound(cell.assignedText).set_text(GameText::GetText(kOverLimitText));
    }
    Show(cell.extraPart, bag->FitsItem(item.GetItemId()));
    FillGradeBadge(cell, item.GetBonusGrade() != 0, item);
}

void ItemCellFiller::FillBagEmpty(ItemCell& cell)
{
    Bound(cell.countText).set_text(String::Empty());
    Bound(cell.levelText).set_text(String::Empty());
    SetSprite(Ref<Image>(&Bound(cell.qualityFrame)), AsSprite(GameUtil::GetQualitySprite(0)));
    Show(cell.icon, true);
    SetSprite(cell.icon, UiSprite(kBagPlaceholderSprite));
    Show(cell.selectMark, false);
    Show(cell.useBadge, false);
    Show(cell.kindBadge, false);
    Show(cell.assignedMark, false);
    Show(cell.compareArrow, false);
    Show(cell.extraPart, false);
    Show(cell.gradeBadge, false);
}

void ItemCellFiller::FillRoleCardGrade(const ItemInfo& item, Ref<Image>& image)
{
    ItemRow row;
    const bool linked = ConfigTables::TryGetItemRow(item.GetItemId(), row) && row.kind == kUseKind &&
                        row.mainAttrs.Get() && row.mainAttrs->GetLength() > 0 && (*row.mainAttrs)[0].attr == 1;
    if (!Alive(image.Get()))
        return;
    image->get_gameObject()->SetActive(linked);
    if (linked)
        image->set_overrideSprite(RoleGradeSprite((*row.mainAttrs)[0].value));
}

void ItemCellFiller::FillGlow(const ItemInfo& item, const Ref<SpriteFrameAnimation>& glow)
{
    if (item.GetKind() > 2 && item.GetDisplayStyle() == 2)
    {
        glow->Show();
        glow->SetSpritePrefix(String::New(kGlowPrefix));
        glow->set_loopDelay(kGlowLoopDelay);
        glow->Play();
        glow->SetColor(GlowColor(item.GetQuality()));
        return;
    }
    glow->Stop();
    glow->Hide();
}

void ItemCellFiller::FillUseBadge(const ItemInfo& item, const Ref<Image>& badge) { ChooseUseBadge(item, badge, false); }

void ItemCellFiller::FillUseBadgeBag(const ItemInfo& item, const Ref<Image>& badge) { ChooseUseBadge(item, badge, true); }

void ItemCellFiller::FillKindBadge(int32_t kind, const Ref<Image>& badge)
{
    if (kind != kUseKind && kind != kLinkedKind)
    {
        badge->get_gameObject()->SetActive(false);
        return;
    }
    badge->get_gameObject()->SetActive(true);
    const bool a = kind == kUseKind;
    SetSprite(badge, UiSprite(a ? kKindBadgeSpriteA : kKindBadgeSpriteB));
    const float size = a ? 35.0f : 32.0f;
    badge->get_rectTransform()->set_sizeDelta(Vector2{size, size});
}

void ItemCellFiller::FillCompareArrow(uint32_t value, const Ref<Image>& arrow)
{
    const uint16_t selected = Win71Ctrl::Instance()->selectedSlot;
    bool higher = true;
    if (selected != ItemInfo::kSlotNone)
    {
        const uint32_t s = GameUtil::GetBagItem(selected)->GetPower();
        if (value == s)
        {
            arrow->get_gameObject()->SetActive(false);
            return;
        }
        higher = value > s;
    }
    arrow->set_color(higher ? HigherColor() : LowerColor());
    Ref<ZorvoEngine::Transform> t = arrow->get_transform();
    const ZorvoEngine::Vector3 e = t->get_localEulerAngles();
    t->set_localRotation(ZorvoEngine::Quaternion::FromEulerDegrees(e.x, e.y, higher ? 0.0f : 180.0f));
}

std::vector<ItemDisplayEntry> ItemCellFiller::BuildList(const std::vector<RewardEntry>& pairs)
{
    return ItemListPopupCtrl::Instance()->BuildList(pairs);
}

std::vector<ItemDisplayEntry> ItemCellFiller::BuildPlainList(const std::vector<RewardEntry>& pairs)
{
    return ItemListPopupCtrl::Instance()->BuildPlainList(pairs);
}
} // namespace Game
