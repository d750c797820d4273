#pragma once
// A list cell that hands its scene object to the open role view: window 15 while it is loaded
// and shown, else window 22 while it is loaded; with neither the cell does nothing.

#include "Game/UI/Lists/RecyclingScrollList.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <array>
#include <cstdint>

namespace Game
{
struct RoleSlotCell
{
    System::Ref<System::Object> object;

    // The list's item-update event for the cell at the position.
    void Fill(int32_t position) const;
};

// The click of one reward entry, captured as its four bytes: kind at byte 0 (0: an item) and a
// 16-bit id at bytes 2-3 (low byte first). An item shows its tip; any other kind opens the role
// picker (window 17) with the id as its context and no result callback.
struct RewardEntryClick
{
    std::array<uint8_t, 4> entry{};

    uint8_t Kind() const { return entry[0]; }
    uint16_t Id() const { return static_cast<uint16_t>(entry[2] | (entry[3] << 8)); }
    void operator()() const;
};

// The role strip's cell of windows 15 and 22: its model parent handed over on every item update.
#define GAME_ROLE_STRIP_CELL_FIELDS(F) F(System::Ref<ZorvoEngine::GameObject>, modelParent, Public)

class RoleStripCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(RoleStripCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_ROLE_STRIP_CELL_FIELDS)

public:
    void SetIndex(int32_t position) override { RoleSlotCell{System::Ref<System::Object>(modelParent.Get())}.Fill(position); }
};
} // namespace Game
