#pragma once
// Meta flags the settings managers put on their fields, besides those the transfer framework names.

#include <cstdint>

constexpr uint32_t kSimpleEditorMask = 0x800;          // plain settings fields
constexpr uint32_t kSimpleEditorAndHideMask = 0x801;   // the same, hidden in the editor
constexpr uint32_t kTransferAsArrayEntryNameFlag = 0x200000; // vector nodes (Vector2f, Vector3f)

// IMPLEMENT_OBJECT_SERIALIZE emits every field list for all six transfer kinds, and the managers'
// base transfers like any other class; these two remain for settings code written against them.
#define INSTANTIATE_PLAYER_TRANSFER(Class)
#define TRANSFER_GLOBAL_GAME_MANAGER_BASE(transfer) Super::Transfer(transfer)
