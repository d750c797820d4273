#include "Game/Module4/Views/Win77Windows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module15Lists/Win92Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/TierColor.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
using ZorvoEngine::UI::Text;
using namespace ViewWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win77SlotGroup, "Win77SlotGroup", GAME_WIN77_SLOT_GROUP_FIELDS)
GAME_DEFINE_CLASS(Win77SubView)
{
    ZORVO_FIELDS(GAME_WIN77_SUB_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnBackButton);
    ZORVO_METHOD(OnPrivilegesButton);
    ZORVO_METHOD(OnRoleButton);
}
GAME_DEFINE_CLASS(Mod3Sub101View)
{
    ZORVO_FIELDS(GAME_MOD3_SUB101_VIEW_FIELDS)
    ZORVO_METHOD(OnTierDetailButton);
    ZORVO_METHOD(OnStepButton);
    ZORVO_METHOD(OnBackButton);
}

namespace
{
constexpr int32_t kTierDetailWindow = 83;
constexpr float kNextTierY = -230;
constexpr float kAfterTextGap = 10;

Ref<String> Number(uint64_t value) { return String::New(std::to_string(value)); }
// Text 20146 with the two numbers as {0} and {1}.
Ref<String> Progress(uint32_t have, uint32_t need)
{
    Ref<String> format = GameText::GetText(Mod3Sub101View::kProgressText);
    return String::IsNullOrEmpty(format) ? String::Empty() : GameText::FillWith(format, Number(have), Number(need));
}
} // namespace

// ---- Window 77 -------------------------------------------------------------------------------------

void Win77SubView::Ctor()
{
    fixedImages = System::Array<Ref<ZorvoEngine::UI::RawImage>>::New(2);
    slotGroups = System::Array<Win77SlotGroup>::New(4);
}

Ref<String> Win77SubView::GetWindowName() { return String::New(u"Wn077Steps"); }

void Win77SubView::OnShow(bool shown)
{
    if (!shown)
        return;
    Win77Ctrl::Instance()->Prepare();
    Refresh();
}

void Win77SubView::Refresh()
{
    Win77Ctrl* ctrl = Win77Ctrl::Instance();
    const Win77Header& header = ctrl->header;
    if (!IsDead(stepImage.Get()) && header.imageName)
        TextureLoader::LoadToImage(header.imageName, stepImage, true, nullptr);
    for (int32_t i = 0; fixedImages.Get() && i < fixedImages->GetLength() && i < 2; ++i)
        if (Ref<ZorvoEngine::UI::RawImage> image = (*fixedImages)[i]; !IsDead(image.Get()))
            TextureLoader::LoadToImage(String::New(kFixedPictures[i]), image, true, nullptr);

    ctrl->rewardLists.clear();
    for (const RewardSlot& slot : header.slots)
    {
        std::vector<RewardEntry> pairs;
        const RewardGroupRow group = ConfigTables::GetRewardGroup(slot.groupId);
        for (int32_t k = 0; group.entries && k < group.entries->GetLength(); ++k)
            if ((*group.entries)[k].itemId != 0)
                pairs.push_back((*group.entries)[k]);
        ctrl->rewardLists.push_back(ItemCellFiller::BuildPlainList(pairs));
    }

    SetActive(stepImageHolder, !header.imageName || header.imageName->ToUtf8() != Win77Ctrl::kImageNameZero);
    SetText(titleText, header.title);
    const RoleRow role = ConfigTables::GetRoleRow(header.roleId);
    SetText(roleNameText, GameText::GetText(static_cast<int32_t>(role.nameTextId)));
    SetColour(Ref<ZorvoEngine::UI::Graphic>(roleNameText.Get()), GameUtil::GetRoleGradeColor(role.grade));

    for (int32_t i = 0; slotGroups.Get() && i < slotGroups->GetLength(); ++i)
        SetActive((*slotGroups)[i].root, false);
    for (size_t i = 0; i < header.slots.size() && slotGroups.Get() && static_cast<int32_t>(i) < slotGroups->GetLength(); ++i)
    {
        const RewardSlot& slot = header.slots[i];
        // A slot that no step has filled (no reward group) has no privilege behind its button: it
        // stays hidden rather than offering a card that does not exist.
        if (slot.groupId == 0)
            continue;
        Win77SlotGroup& group = (*slotGroups)[static_cast<int32_t>(i)];
        SetActive(group.root, true);
        SetText(group.label, slot.label);
        System::WeakRef<Win77SubView> weak = Ref<Win77SubView>(this);
        const uint16_t rowId = slot.rowId;
        Listen(group.button, [weak, rowId] {
            if (Ref<Win77SubView> self = weak.Lock(); !IsDead(self.Get()))
                self->OnSlotButton(rowId);
        });
        const std::vector<ItemDisplayEntry>& list = ctrl->rewardLists[i];
        for (int32_t k = 0; group.itemCells.Get() && k < group.itemCells->GetLength(); ++k)
        {
            ItemCell& cell = (*group.itemCells)[k];
            if (static_cast<size_t>(k) >= list.size())
            {
                ItemCellFiller::HideCell(cell);
                continue;
            }
            const ItemDisplayEntry entry = list[static_cast<size_t>(k)];
            ItemCellFiller::FillFromReward(cell, ItemCellFiller::RewardOf(entry), false, false);
            Listen(System::As<ZorvoEngine::UI::Button>(cell.button), [entry] { OnItemClick(entry); });
        }
        for (int32_t k = 0; group.flagIcons.Get() && k < group.flagIcons->GetLength(); ++k)
            SetActive((*group.flagIcons)[k], k < 32 && (slot.flags & (1u << k)) != 0);
    }

    for (int32_t i = 0; gradeStars.Get() && i < gradeStars->GetLength(); ++i)
        SetActive((*gradeStars)[i], role.grade != 255 && i < role.grade + 1);
    SetActive(firstStepMarker, ctrl->IsProgressZero());
}

void Win77SubView::OnBackButton() { UIManager::Back(); }

void Win77SubView::OnPrivilegesButton() { Win77Ctrl::Instance()->OpenWin78(0); }

void Win77SubView::OnRoleButton() { RoleListFilter::Instance()->OpenRolePicker(Win77Ctrl::Instance()->header.roleId, nullptr); }

void Win77SubView::OnSlotButton(uint16_t rowId)
{
    Win77Ctrl* ctrl = Win77Ctrl::Instance();
    // A loaded entry answers at once, before the availability is read.
    Mod15Sub1Ctrl::Instance()->LoadEntry(ctrl->GetEntryId(), [](bool loaded, const ActivePackageRef& entry) {
        Win77Ctrl::Instance()->available = loaded && entry && entry->IsAvailable(true);
    });
    if (ctrl->available)
        Win92Ctrl::Instance()->ShowForId(rowId);
    else
        GameUtil::ShowMessage(GameText::GetText(kNotAvailableText), kMessageNotice);
}

void Win77SubView::OnItemClick(const ItemDisplayEntry& entry)
{
    if (entry.isRole)
        RoleListFilter::Instance()->OpenRolePicker(entry.itemId, nullptr);
    else
        GameUtil::ShowItemTip(entry.itemId);
}

// ---- Window 78 -------------------------------------------------------------------------------------

Ref<String> Mod3Sub101View::GetWindowName() { return String::New(u"Wn078Tiers"); }

void Mod3Sub101View::OnInit()
{
    if (!IsDead(entryList.Get()))
        entryList->EnsureInitialized();
    SetActive(currency2Holder, false);
    SetActive(hiddenObject, false);
    if (!IsDead(nextTierGroup.Get()))
        if (Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(nextTierGroup->get_transform()); rect.Get())
            rect->set_anchoredPosition(Vector2{0, kNextTierY});
}

void Mod3Sub101View::OnShow(bool shown)
{
    if (!shown)
        return;
    Win77Ctrl::Instance()->Prepare();
    RefreshHeader();
    ShowHeaderObjects();
    RefreshList();
}

void Mod3Sub101View::OnRefresh()
{
    RefreshHeader();
    ShowHeaderObjects();
}

void Mod3Sub101View::ShowHeaderObjects()
{
    for (int32_t i = 0; headerObjects.Get() && i < headerObjects->GetLength(); ++i)
        SetActive((*headerObjects)[i], true);
}

void Mod3Sub101View::RefreshList()
{
    RefreshHeader();
    if (IsDead(entryList.Get()))
        return;
    entryList->EnsureInitialized();
    entryList->SetGridCount(kPerRow, Win77Ctrl::Instance()->GetEntryCount());
    entryList->ScrollToItem(kPerRow, 0);
    entryList->RefreshItems();
}

void Mod3Sub101View::RefreshHeader()
{
    System::WeakRef<Mod3Sub101View> weak = Ref<Mod3Sub101View>(this);
    Mod3Sub101Ctrl::Instance()->RequestData([weak](uint8_t tier, uint32_t points, uint32_t next, uint32_t top) {
        if (Ref<Mod3Sub101View> self = weak.Lock(); !IsDead(self.Get()))
            self->OnTierData(tier, points, next, top);
    });
    const PlayerData* player = PlayerData::Instance();
    SetText(currency1Text, Number(player->GetCurrency1()));
    SetText(currency2Text, Number(player->GetCurrency2()));
}

void Mod3Sub101View::OnTierData(uint8_t tier, uint32_t points, uint32_t next, uint32_t top)
{
    if (!IsDead(progressImage.Get()))
        progressImage->set_fillAmount(0);
    SetText(tierNameText, GameUtil::GetTierName(tier));
    GameUtil::ApplyTierColor(tier, Ref<ZorvoEngine::UI::Graphic>(tierNameText.Get()));
    if (tier < kTopTier)
    {
        SetActive(nextTierGroup, true);
        SetText(pointsNeededText, Number(next - points));
        SetText(nextTierNameText, GameUtil::GetTierName(tier + 1));
        GameUtil::ApplyTierColor(tier + 1, Ref<ZorvoEngine::UI::Graphic>(nextTierNameText.Get()));
        SetText(progressText, Progress(points, next));
        if (!IsDead(progressImage.Get()))
            progressImage->set_fillAmount(static_cast<float>(points) / static_cast<float>(next == 0 ? 1 : next));
        if (!IsDead(afterPointsObject.Get()) && !IsDead(pointsNeededText.Get()))
            if (Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(afterPointsObject->get_transform());
                rect.Get())
            {
                const Vector2 at = rect->get_anchoredPosition();
                rect->set_anchoredPosition(Vector2{pointsNeededText->get_preferredWidth() + kAfterTextGap, at.y});
            }
        return;
    }
    SetActive(nextTierGroup, false);
    SetText(progressText, Progress(top, top));
    if (!IsDead(progressImage.Get()))
        progressImage->set_fillAmount(1);
}

void Mod3Sub101View::OnTierDetailButton() { UIManager::Navigate(kTierDetailWindow); }

void Mod3Sub101View::OnStepButton() { UIManager::Navigate(Win77Ctrl::kWindow77); }

void Mod3Sub101View::OnBackButton() { UIManager::Back(); }

void Mod3Sub101View::OnDetailClick(bool flag, int32_t id)
{
    if (flag)
        Win92Ctrl::Instance()->ShowForId(id);
}
} // namespace Game
