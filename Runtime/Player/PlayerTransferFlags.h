#pragma once
// Meta flags the settings managers put on their fields, besides those the transfer framework names.

#include <cstdint>

constexpr uint32_t kSimpleEditorMask = 0x800;          // plain settings fields
constexpr uint32_t kSimpleEditorAndHideMask = 0x801;   // the same, hidden in the editor
constexpr uint32_t kTransferAsArrayEntryNameFlag = 0x200000; // vector nodes (Vector2f, Vector3f)

// The field lists of the settings managers are instantiated for all six transfer kinds in their own
// translation units, so that loaders and tests can run them directly.
#define INSTANTIATE_PLAYER_TRANSFER(Class)                                                          \
    template void Class::Transfer<ReadTransfer>(ReadTransfer&);                                     \
    template void Class::Transfer<SwappedReadTransfer>(SwappedReadTransfer&);                       \
    template void Class::Transfer<WriteTransfer>(WriteTransfer&);                                   \
    template void Class::Transfer<TolerantReadTransfer>(TolerantReadTransfer&);                     \
    template void Class::Transfer<TypeTreeBuildTransfer>(TypeTreeBuildTransfer&);                   \
    template void Class::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);

// The global-manager base adds no field of its own (its field list is Object's, which is empty); its
// Transfer body lives in the object model's translation unit and is instantiated there only for the
// kinds the serialization module enables, so the managers here run Object's list directly.
#define TRANSFER_GLOBAL_GAME_MANAGER_BASE(transfer) Object::Transfer(transfer)
