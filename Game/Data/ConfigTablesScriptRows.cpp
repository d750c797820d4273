// The rows the event scripts and their server messages read: tween rows (prepared action
// sequences played as one group), reward packages and the dialogue scripts.

#include "Game/Data/TableStoreState.h"

namespace Game
{
void ConfigTables::BuildTweenTable(const System::Ref<System::Array<BattleActionTableRow>>& rows)
{
    if (!rows)
        System::ThrowNullReferenceException();
    auto table = System::Dictionary<uint16_t, BattleActionList>::New();
    for (int32_t i = 0; i < rows->GetLength(); ++i)
    {
        const BattleActionTableRow& row = rows->Data()[i];
        // A count beyond the row's 30 actions is bad data: the row is left out.
        if (row.Count > BattleActionTableRow::kActionCount || !row.Actions || row.Actions->GetLength() < row.Count)
            continue;
        table->set_Item(row.Id, BattleActionList::FromRow(row));
    }
    Tables().tweens = table;
}

bool ConfigTables::GetTweenRow(uint16_t id, BattleActionList& row)
{
    const auto& table = Tables().tweens;
    return table && table->TryGetValue(id, row);
}

void ConfigTables::BuildRewardPackageTable(const System::Ref<System::Array<RewardPackageRow>>& rows)
{
    if (!rows)
        System::ThrowNullReferenceException();
    auto table = System::Dictionary<uint16_t, RewardPackageRow>::New();
    for (int32_t i = 0; i < rows->GetLength(); ++i)
        table->set_Item(rows->Data()[i].id, rows->Data()[i]);
    Tables().rewardPackages = table;
}

bool ConfigTables::GetRewardPackage(uint16_t id, RewardPackageRow& row)
{
    const auto& table = Tables().rewardPackages;
    return table && table->TryGetValue(id, row);
}

void ConfigTables::BuildDialogueScriptTable(const System::Ref<System::Array<DialogueScriptRow>>& rows)
{
    if (!rows)
        System::ThrowNullReferenceException();
    auto table = System::Dictionary<int32_t, DialogueScriptRow>::New();
    for (int32_t i = 0; i < rows->GetLength(); ++i)
        table->set_Item(rows->Data()[i].id, rows->Data()[i]);
    Tables().dialogueScripts = table;
}

DialogueScriptRow ConfigTables::GetDialogueScript(int32_t id)
{
    DialogueScriptRow row{};
    const auto& table = Tables().dialogueScripts;
    if (table && table->TryGetValue(id, row))
        return row;
    row = NewRecord<DialogueScriptRow>();
    row.id = 0;
    row.steps = System::Array<DialogueStep>::New(0);
    return row;
}
} // namespace Game
