#pragma once
// The listings of window 74: the search results, the player's own listings (at most five), the
// current item kind, a query byte and a view mode.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
struct OwnedEquipRecord;
using ItemListing = OwnedEquipRecord;

class Win74Ctrl final : public Singleton<Win74Ctrl>
{
    ZORVO_CLASS(Win74Ctrl, Singleton<Win74Ctrl>)

    int32_t currentKind = 0;
    uint8_t queryByte = 0;
    int32_t viewMode = 0;

    void ClearListings();
    void AddListing(const ItemListing& listing);
    void ClearOwnListings();
    // A slot above 4 is refused (logged only); otherwise the listing is appended.
    void SetOwnListing(uint8_t slot, const ItemListing& listing);
    // Sends (9,4) with the first and last item kind of the kind and the query byte.
    void QueryKind(int32_t kind);
    // Window 74's list view.
    void RefreshListView();
    void ClearListView();
    // Queries the feature's module-3 data and opens window 74.
    void Open(int32_t mode);
    // A listing linked in a chat line shown in the item view (also OpenForEntry).
    void ShowItemEntry(int32_t mode, const ItemListing& entry);
};
} // namespace Game
