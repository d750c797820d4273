#pragma once
// A unit or scene object as the map window lists it: its place on the ground, its icon (an empty
// name: no map icon), its name, its sort key (a unit's kind, 255 for objects) and its source (1 a
// scene unit, 2 a scene object: the walk target type). The scene managers give them.

#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
struct MapEntry
{
    uint16_t id = 0;
    float x = 0, z = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    System::Ref<System::String> iconName;
    System::Ref<System::String> displayName;
    uint8_t sortKey = 0;
    uint8_t source = 1;
};
} // namespace Game
