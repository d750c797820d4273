#pragma once
// The item list of window 6: a plain or grouped list of item entries with its title.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
class ItemListPopupCtrl final : public Singleton<ItemListPopupCtrl>
{
    ZORVO_CLASS(ItemListPopupCtrl, Singleton<ItemListPopupCtrl>)

    // Zero ids and zero amounts are skipped.
    void SetList(const std::vector<RewardEntry>& entries, bool plain);
    void Show(const System::Ref<System::String>& title, bool history, int32_t mode);
};
} // namespace Game
