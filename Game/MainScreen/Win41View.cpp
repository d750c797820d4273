#include "Game/MainScreen/Win41View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win41View)

Win41View* Win41View::Find() { return SeamWindowLoaded(41) ? Instance() : nullptr; }

bool Win41View::GetPointRow(int32_t mode, int32_t index, Win41PointRow& row) const
{
    const std::vector<Win41PointRow>* list = mode == 1 ? &listA : mode == 2 ? &listB : nullptr;
    if (!list || index < 0 || index >= static_cast<int32_t>(list->size()))
        return false;
    row = (*list)[static_cast<size_t>(index)];
    return true;
}

void Win41View::PlacePointMarker(float x, float y, float z, uint8_t byteValue, uint16_t shortValue)
{
    RecordCall("Win41View", "PlacePointMarker", x, y, z, byteValue, shortValue);
}
} // namespace Game
