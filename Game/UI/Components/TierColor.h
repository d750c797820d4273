#pragma once
// Tier colouring of a text: light text under a gradient of the tier's two colours.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"

#include <cstdint>

namespace Game::GameUtil
{
// The graphic turns light (245, 245, 245); a gradient effect on its object takes the tier's top
// colour and gradient colour as its top and bottom and runs again.
void ApplyTierColor(int32_t tier, const System::Ref<ZorvoEngine::UI::Graphic>& text);
} // namespace Game::GameUtil
