// The fill operations of Win118Ctrl that reach window 118's widgets: they live with the window, the
// only library that fills its cells (the controller's own library sits below the UI cells).

#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameSprites.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Cells/ItemTips.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
void Win118Ctrl::FillEntryCell(int32_t index, const Win118EntryWidgets& cell)
{
    if (!IsValidIndex(index))
    {
        if (!IsDead(cell.root.Get()))
            cell.root->SetActive(false);
        return;
    }
    const Win118Entry& e = positions[static_cast<size_t>(index)];
    if (!IsDead(cell.root.Get()))
        cell.root->SetActive(true);
    if (!IsDead(cell.picture.Get()))
        TextureLoader::LoadToImage(String::Format(kPicturePattern, static_cast<int32_t>(e.Picture)), cell.picture, true, nullptr);
    if (!IsDead(cell.nameText.Get()))
        cell.nameText->set_text(e.Name ? e.Name : String::Empty());
    if (!IsDead(cell.button.Get()))
        cell.button->get_clickEvent()->RemoveAllListeners();
    const bool open = e.Key != 0;
    if (!IsDead(cell.lockMark.Get()))
        cell.lockMark->SetActive(!open);
    if (!IsDead(cell.picture.Get()))
        cell.picture->set_color(open && index == selected ? ZorvoEngine::Color32::ToColor(ZorvoEngine::Color32::Make(255, 255, 255, 255)) : ZorvoEngine::Color32::ToColor(ZorvoEngine::Color32::Make(80, 80, 80, 255)));
    if (IsDead(cell.button.Get()))
        return;
    if (open)
        cell.button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([index] { Win118Ctrl::Instance()->Select(index); }));
    else
    {
        // One listener serves every locked cell.
        static const Ref<ZorvoEngine::ZorvoAction> locked = ZorvoEngine::ZorvoAction::New([] { Win118Ctrl::Instance()->ShowLocked(); });
        cell.button->get_clickEvent()->AddListener(locked);
    }
}

void Win118Ctrl::FillRewardCell(int32_t index, ItemCell& cell)
{
    if (index < 0 || index >= static_cast<int32_t>(rewardList.size()))
        return;
    const ItemDisplayEntry entry = rewardList[static_cast<size_t>(index)];
    if (entry.itemId == 0)
    {
        if (!IsDead(cell.root.Get()))
            cell.root->SetActive(false);
        return;
    }
    if (!IsDead(cell.root.Get()))
        cell.root->SetActive(true);
    ItemCellFiller::FillFromReward(cell, ItemCellFiller::RewardOf(entry), false, false);
    if (Ref<ZorvoEngine::UI::Button> button = System::As<ZorvoEngine::UI::Button>(cell.button); !IsDead(button.Get()))
    {
        button->get_clickEvent()->RemoveAllListeners();
        button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([entry] { GameUtil::ShowDisplayEntry(entry); }));
    }
}

void Win118Ctrl::FillRoleCell(int32_t index, const Win118RoleWidgets& cell)
{
    if (index < 0 || index >= kFeaturedRoles)
        return;
    const uint16_t role = featuredRoles[static_cast<size_t>(index)];
    if (!IsDead(cell.root.Get()))
        cell.root->SetActive(role != 0);
    if (role == 0)
        return;
    if (!IsDead(cell.icon.Get()))
        cell.icon->set_sprite(System::As<ZorvoEngine::Sprite>(GameUtil::GetRoleIcon(role)));
    if (!IsDead(cell.formationMark.Get()))
        cell.formationMark->SetActive(Win13Ctrl::IsRoleIdInFormation(role, PlayerData::Instance()->GetCurrentFormationIndex()));
}

void Win118Ctrl::FillMemberCell(int32_t index, const Win118MemberWidgets& cell)
{
    const std::vector<Win118Member>* members = IsValidIndex(selected) ? &positions[static_cast<size_t>(selected)].Members : nullptr;
    const bool inside = members && index >= 0 && index < static_cast<int32_t>(members->size());
    if (!IsDead(cell.root.Get()))
        cell.root->SetActive(inside);
    if (!inside)
        return;
    const Win118Member& m = (*members)[static_cast<size_t>(index)];
    if (!IsDead(cell.nameText.Get()))
        cell.nameText->set_text(m.name ? m.name : String::Empty());
    if (!IsDead(cell.valueText.Get()))
        cell.valueText->set_text(String::New(std::to_string(m.third)));
}
} // namespace Game
