#include "Game/Module15/Views/Win130LogCell.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

#include <string>

namespace Game
{
GAME_DEFINE_CLASS(Win130LogCellData) {}
GAME_DEFINE_CLASS(Win130LogCell) { ZORVO_FIELDS(GAME_WIN130_LOG_CELL_FIELDS) }

void Win130LogCellData::OnReplay()
{
    if (Win130Ctrl::HasInstance())
        Win130Ctrl::Instance()->RequestReplay(record.battleId);
}

void Win130LogCell::Fill(int32_t index)
{
    Win130Ctrl* log = Win130Ctrl::Instance();
    if (index < 0 || index >= log->GetBattleRecordCount())
    {
        get_gameObject()->SetActive(false);
        return;
    }
    data = System::New<Win130LogCellData>();
    data->record = log->GetBattleRecord(index);
    const Win130BattleRecord& record = data->record;
    auto setText = [](const Ref<ZorvoEngine::UI::Text>& text, const Ref<String>& value) {
        if (!IsDead(text.Get()))
            text->set_text(value ? value : String::Empty());
    };
    setText(nameText1, record.sides[0].name);
    setText(nameText2, record.sides[1].name);
    const bool won = record.result == 1;
    if (!IsDead(badge1.Get()))
        badge1->set_anchoredPosition(won ? BadgePosition1() : BadgePosition2());
    if (!IsDead(badge2.Get()))
        badge2->set_anchoredPosition(won ? BadgePosition2() : BadgePosition1());
    const Win130Side& own = record.sides[0].playerId == PlayerData::Instance()->GetPlayerId() ? record.sides[0] : record.sides[1];
    const Ref<String> change = own.change < 0 ? String::New(std::to_string(own.change))
                                              : String::Concat(String::New(kGainPrefix), String::New(std::to_string(own.change)));
    setText(changeText, GameText::GetTextWith(kChangeText, change));
    if (IsDead(replayButton.Get()))
        return;
    replayButton->get_clickEvent()->RemoveAllListeners();
    if (record.battleId != 0)
    {
        Ref<Win130LogCellData> shown = data;
        replayButton->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([shown] { shown->OnReplay(); }));
    }
}
} // namespace Game
