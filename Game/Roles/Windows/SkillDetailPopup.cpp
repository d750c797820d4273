#include "Game/Roles/Windows/SkillDetailPopup.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Roles/ActionText.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

#include <string>

namespace Game
{
bool SkillDetailPopup::OnShowParams(const std::vector<int32_t>& params)
{
    if (params.size() == 3)
        return Show(params[0], params[1], params[2]);
    Close();
    return false;
}

bool SkillDetailPopup::Show(int32_t shownKind, int32_t id, int32_t level)
{
    const BattleActionRow row = ConfigTables::GetBattleActionRow(static_cast<uint16_t>(id));
    if (row.id == 0)
    {
        Close();
        return false;
    }
    kind = shownKind;
    skillId = static_cast<uint16_t>(id);
    skillLevel = static_cast<uint16_t>(level);
    skillNameText = GameText::GetText(static_cast<int32_t>(row.nameTextId));
    nameColourIndex = row.kind; // offset 23: the grade
    iconNumber = row.value24;   // offset 50
    skillLevelText = String::New(std::to_string(skillLevel));
    skillDescText = GameText::GetTextWith(kTextDescription, GameText::GetText(static_cast<int32_t>(row.value5)));
    const uint8_t extra = row.value17; // offset 32
    skillExtraText = extra != 0 ? GameText::GetTextWith(kTextExtra, String::New(std::to_string(extra)))
                                : GameText::GetText(kTextNoExtra);
    skillEffectText = ActionText::FormatActionText(skillId, skillLevel);
    frameSprite = row.value6 + 1; // offset 20: the frame index
    kindPartShown = kind != 0;
    commonPartShown = true;
    panelWidth = kPanelWidth;
    panelHeight = kind != 0 ? kPanelHeightWithKind : kPanelHeight;
    return true;
}

void SkillDetailPopup::Close() { UIManager::Close(kWindowId); }

void SkillDetailPopup::OnGoClicked()
{
    Close();
    UIManager::Navigate(kSkillWindowId, {});
}
} // namespace Game
