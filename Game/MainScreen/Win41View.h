#pragma once
// The map window (window 41): its two point lists and its point marker. Declared for the map point
// cells; until the main screen builds the window the lists are the fields below and placing the
// marker records its call (ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <vector>

namespace Game
{
// One point of a list: icon sprite name, colour (bytes), name, a byte and a 16-bit value, and the
// point's position.
struct Win41PointRow
{
    System::Ref<System::String> iconName;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    System::Ref<System::String> name;
    uint8_t byteValue = 0;
    uint16_t shortValue = 0;
    float x = 0, y = 0, z = 0;
};

class Win41View final : public Singleton<Win41View>
{
    ZORVO_CLASS(Win41View, Singleton<Win41View>)

public:
    // The view while window 41 is loaded, else null.
    static Win41View* Find();

    // The list shown: 1 or 2 (others: none).
    int32_t listMode = 1;
    std::vector<Win41PointRow> listA;
    std::vector<Win41PointRow> listB;

    // The row of an index of the list of mode 1 or 2; false for another mode or an index outside.
    bool GetPointRow(int32_t mode, int32_t index, Win41PointRow& row) const;
    // Places the point marker at x and y (an anchored position) with the two values.
    void PlacePointMarker(float x, float y, float z, uint8_t byteValue, uint16_t shortValue);
};
} // namespace Game
