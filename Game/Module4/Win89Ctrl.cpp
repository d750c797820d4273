#include "Game/Module4/Win89Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/UI/GameUi.h"

namespace Game
{
GAME_DEFINE_CLASS(Win89Ctrl) {}
[[maybe_unused]] const bool gWin89Reset = (ReplySink::AddSeamReset(&Win89Ctrl::Release), true);

void Win89Ctrl::SetCounts(const std::vector<std::pair<uint16_t, uint32_t>>& counts)
{
    items.clear();
    for (const auto& pair : counts)
        if (pair.first != 0)
            items.push_back(pair);
}

void Win89Ctrl::SetItemsFromRewardGroup(uint16_t groupId)
{
    items.clear();
    const RewardGroupRow group = ConfigTables::GetRewardGroup(groupId);
    if (!group.entries.Get())
        return;
    for (const RewardEntry& e : *group.entries)
        if (e.itemId != 0)
            items.emplace_back(e.itemId, e.amount);
}

void Win89Ctrl::ShowItemList(const System::Ref<System::String>& newTitle, const System::Ref<System::String>& newText,
                             const System::Ref<System::String>& newExtra, Win89ConfirmCallback confirm, Win89CloseCallback close)
{
    const auto orEmpty = [](const System::Ref<System::String>& s) { return s.Get() ? s : System::String::Empty(); };
    title = orEmpty(newTitle);
    text = orEmpty(newText);
    extraText = orEmpty(newExtra);
    confirmCallback = std::move(confirm);
    closeCallback = std::move(close);
    hasConfirm = static_cast<bool>(confirmCallback);
    std::vector<RewardEntry> pairs;
    for (const auto& [id, amount] : items)
        pairs.push_back(RewardEntry{id, amount});
    rewards.clear();
    for (const ItemDisplayEntry& e : ItemListPopupCtrl::Instance()->BuildPlainList(pairs))
        rewards.push_back(Win89RewardEntry{e.itemId, static_cast<uint8_t>(e.isRole ? 1 : 0), e.kind,
                                           static_cast<uint32_t>(e.amount), e.quality, e.name, false});
    UIManager::Open(kWindowId, {});
}

void Win89Ctrl::OnConfirm()
{
    if (confirmCallback)
        confirmCallback();
}

void Win89Ctrl::OnClose()
{
    if (Win89CloseCallback close = std::exchange(closeCallback, nullptr))
        close();
    UIManager::Close(kWindowId);
}
} // namespace Game
