#include "Game/MainScreen/Mod19Sub1Ctrl.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
GAME_DEFINE_SEAM(Mod19Sub1Ctrl)

void Mod19Sub1Ctrl::SetActiveValue(uint32_t value)
{
    activeValue = value;
    RecordCall("Mod19Sub1Ctrl", "SetActiveValue", value);
}
void Mod19Sub1Ctrl::SetStartTime(System::DateTime time)
{
    startTime = time;
    RecordCall("Mod19Sub1Ctrl", "SetStartTime", time);
}
void Mod19Sub1Ctrl::SetEndTime(System::DateTime time)
{
    endTime = time;
    RecordCall("Mod19Sub1Ctrl", "SetEndTime", time);
}
void Mod19Sub1Ctrl::SetIndicator(int32_t position, uint8_t value)
{
    if (position >= 0 && position < 3)
        indicators[position] = value;
    RecordCall("Mod19Sub1Ctrl", "SetIndicator", position, value);
}
void Mod19Sub1Ctrl::SetCount(int32_t position, uint8_t value)
{
    if (position >= 0 && position < 3)
        counts[position] = value;
    RecordCall("Mod19Sub1Ctrl", "SetCount", position, value);
}
void Mod19Sub1Ctrl::Reset()
{
    activeValue = 0;
    indicators[0] = indicators[1] = indicators[2] = 0;
    counts[0] = counts[1] = counts[2] = 0;
    RecordCall("Mod19Sub1Ctrl", "Reset");
}
void Mod19Sub1Ctrl::SetPosition(float x, float y, float z) { RecordCall("Mod19Sub1Ctrl", "SetPosition", x, y, z); }
} // namespace Game
