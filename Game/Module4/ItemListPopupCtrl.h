#pragma once
// The item list of window 6: a plain or grouped list of item entries with its title.
// The list builders are real (other features use them as converters); the list's window is
// declared for its callers: until it is built SetList and Show record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <vector>

namespace Game
{
// One displayed entry: the item row's id, kind and quality, the amount and the row's name; a role
// entry (made from a role token) carries the role's id, name and grade + 1 and the amount 1.
struct ItemDisplayEntry
{
    uint16_t itemId = 0;
    uint8_t kind = 0;
    int32_t amount = 0;
    uint8_t quality = 0;
    System::Ref<System::String> name;
    bool isRole = false;
};

class ItemListPopupCtrl final : public Singleton<ItemListPopupCtrl>
{
    ZORVO_CLASS(ItemListPopupCtrl, Singleton<ItemListPopupCtrl>)

public:
    // Item id 15 is a role token (its amount is a role id); ids 14, 29, 30 and 65535 are never
    // listed.
    static constexpr uint16_t kRoleToken = 15;

    // Drops zero ids, zero amounts and the unlisted ids, turns role tokens into role entries
    // (a token whose role has no row is dropped) and sets the reveal flag when one was made.
    // BuildList groups roles, then other entries, then the unstackable kinds 101-115, each
    // group by kind ascending and quality descending (ties keep input order); BuildPlainList
    // keeps input order. Both clear the reveal flag first.
    std::vector<ItemDisplayEntry> BuildList(const std::vector<RewardEntry>& pairs);
    std::vector<ItemDisplayEntry> BuildPlainList(const std::vector<RewardEntry>& pairs);

    bool IsRevealing() const { return revealing; }
    void SetRevealing(bool value) { revealing = value; }

    // Zero ids and zero amounts are skipped.
    void SetList(const std::vector<RewardEntry>& entries, bool plain);
    void Show(const System::Ref<System::String>& title, bool history, int32_t mode);

private:
    std::vector<ItemDisplayEntry> Build(const std::vector<RewardEntry>& pairs, bool plain);

    bool revealing = false;
};
} // namespace Game
