#pragma once
// The shape of a talent tree connector: the line from a prerequisite's grid position to a node's,
// straight within a column, bent across columns (mirrored when it runs leftwards).

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"

#include <cstdint>

namespace Game
{
struct TalentConnector
{
    static constexpr const char* kStraightSprite = "line_talent_straight";
    static constexpr const char* kBentSprite = "line_talent_bent";
    // Positions are 1-based grid cells four columns wide; cellSpacing is the distance between cells.
    static void Layout(const System::Ref<ZorvoEngine::UI::Image>& connector, int32_t siblingIndex, float fromPosition,
                       float toPosition, uint8_t cellSpacing);
};
} // namespace Game
