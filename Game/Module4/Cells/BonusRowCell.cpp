#include "Game/Module4/Cells/BonusRowCell.h"

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Text/GameUtil.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
GAME_DEFINE_CLASS(BonusRowCell)
{
    ZORVO_FIELDS(GAME_BONUS_ROW_CELL_FIELDS)
}

void BonusRowCell::Fill(int32_t id)
{
    const CountBonusRow row = ConfigTables::GetWin89Row(id);
    if (row.required == 0)
        return;
    if (!IsDead(thresholdText.Get()))
        thresholdText->set_text(String::New(std::to_string(row.required)));
    if (!IsDead(notReachedMarker.Get()))
        notReachedMarker->SetActive(Win127Ctrl::CountMarkedEntries() < row.required);
    Ref<String> text = String::Empty();
    for (int32_t i = 0; row.bonuses.Get() && i < row.bonuses->GetLength(); ++i)
    {
        const AttrValue& bonus = (*row.bonuses)[i];
        if (bonus.attr == 0)
            continue;
        text = String::Concat(text, GameUtil::GetStatName(bonus.attr), String::New(kSeparator));
        text = String::Concat(text, GameUtil::FormatStatValue(bonus.attr, bonus.value, false, 1), String::New(kLineEnd));
    }
    if (!IsDead(bonusText.Get()))
        bonusText->set_text(text);
}
} // namespace Game
