#include "Game/Bag/Win74Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Records/FeatureRecords.h"

namespace Game
{
GAME_DEFINE_SEAM(Win74Ctrl)

void Win74Ctrl::ClearListings() { RecordCall("Win74Ctrl", "ClearListings"); }
void Win74Ctrl::AddListing(const ItemListing& listing) { RecordCall("Win74Ctrl", "AddListing", listing); }
void Win74Ctrl::ClearOwnListings() { RecordCall("Win74Ctrl", "ClearOwnListings"); }
void Win74Ctrl::SetOwnListing(uint8_t slot, const ItemListing& listing)
{
    RecordCall("Win74Ctrl", "SetOwnListing", slot, listing);
}
void Win74Ctrl::QueryKind(int32_t kind) { RecordCall("Win74Ctrl", "QueryKind", kind); }
void Win74Ctrl::RefreshListView() { RecordCall("Win74Ctrl", "RefreshListView"); }
void Win74Ctrl::ClearListView() { RecordCall("Win74Ctrl", "ClearListView"); }
void Win74Ctrl::Open(int32_t mode) { RecordCall("Win74Ctrl", "Open", mode); }
void Win74Ctrl::ShowItemEntry(int32_t mode, const ItemListing& entry) { RecordCall("Win74Ctrl", "ShowItemEntry", mode, entry); }
} // namespace Game
