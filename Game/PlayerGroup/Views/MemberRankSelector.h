#pragma once
// The rank choice of a member card: one tab per rank (0 the leader to 3) and a marker on a tab.
// Only the ranks the viewer may hand out are enabled; the member's rank is marked, and confirming
// asks the group controller to change it. The card window holds it inline.

#include "Game/UI/Widgets/TabBarWidget.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cstdint>

namespace Game
{
#define GAME_MEMBER_RANK_SELECTOR_FIELDS(F)                                                      \
    F(System::Ref<ZorvoEngine::Transform>, marker, Public)                                       \
    F(System::Ref<TabBarWidget>, rankTabs, Public)

struct MemberRankSelector
{
    ZORVO_VALUE_TYPE(MemberRankSelector)
    ZORVO_DECLARE_FIELDS(GAME_MEMBER_RANK_SELECTOR_FIELDS)

    // The card switched to rank editing for the player (nothing for one outside the group).
    void ShowFor(uint32_t playerId);
    // The marker onto the tab of the rank (nothing for a rank without a tab).
    void MoveMarker(int32_t rank);
    // The chosen rank for the card's player, when it differs from the member's.
    void Apply();
};
} // namespace Game
