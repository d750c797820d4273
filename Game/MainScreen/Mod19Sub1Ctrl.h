#pragma once
// The module-19 activity of the main screen: its active value, start and end times, three indicator
// bytes, three count bytes and the three result bytes of its last run, and
// its members' battle records.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/FeatureRecords.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>

namespace Game
{
class Mod19Sub1Ctrl final : public Singleton<Mod19Sub1Ctrl>
{
    ZORVO_CLASS(Mod19Sub1Ctrl, Singleton<Mod19Sub1Ctrl>)

    uint32_t activeValue = 0;
    System::DateTime startTime{};
    System::DateTime endTime{};
    uint8_t indicators[3] = {};
    uint8_t counts[3] = {};
    uint8_t resultBytes[3] = {};

    // The members' battle records while active with a party (the own formation comes from them).
    System::Ref<System::Array<BattleUnitRecord>> members;

    bool IsActive() const { return activeValue != 0; }
    // The progress of an activity entry of progress kind 27: the sum of the two player counters of
    // the id's configured row, as a byte (0 until the feature is built).
    uint8_t GetProgressFor(uint32_t id) const
    {
        (void)id;
        return 0;
    }
    // The sum of the three count bytes (the main window's activity counter).
    int32_t GetCounterSum() const { return int32_t(counts[0]) + counts[1] + counts[2]; }
    // A busy period of the activity (event scripts wait for its end).
    bool busy = false;
    bool IsBusy() const { return busy; }
    // Seconds of server time since the activity's stored time.
    double elapsedSeconds = 0;
    double GetElapsed() const { return elapsedSeconds; }
    bool HasParty() const { return IsActive() && members.Get() != nullptr; }
    void SetActiveValue(uint32_t value);
    void SetStartTime(System::DateTime time);
    void SetEndTime(System::DateTime time);
    // A position outside 0-2 is ignored.
    void SetIndicator(int32_t position, uint8_t value);
    void SetCount(int32_t position, uint8_t value);
    // Indicators, counts and lists emptied, the active value and the selection cleared.
    void Reset();
    // The player's position on entering a map.
    void SetPosition(float x, float y, float z);
};
} // namespace Game
