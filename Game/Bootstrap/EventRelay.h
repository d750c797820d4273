#pragma once
// The event relay: entry points invoked by name from outside the game's code. Each writes its
// event name and arguments into one reused record and raises it on the hub's effect channel
// (channel 20). Slots an event does not write keep the previous event's values; a listener that
// keeps the record sees later events overwrite it.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/UI/Hub/HubRecords.h"

namespace Game
{
#define GAME_EVENT_RELAY_RECORD_FIELDS(F)                                                        \
    F(System::Ref<System::String>, name, Public)                                                 \
    F(int64_t, slotA, Public)                                                                    \
    F(int64_t, slotB, Public)                                                                    \
    F(int32_t, slotC, Public)                                                                    \
    F(int64_t, slotD, Public)                                                                    \
    F(int32_t, slotE, Public)                                                                    \
    F(int64_t, slotF, Public)                                                                    \
    F(int32_t, slotG, Public)                                                                    \
    F(bool, flagH, Public)
class EventRelayRecord final : public EffectRecord
{
    ZORVO_CLASS(EventRelayRecord, EffectRecord)
    ZORVO_DECLARE_FIELDS(GAME_EVENT_RELAY_RECORD_FIELDS)
};

class EventRelay : public MonoSingleton<EventRelay>
{
    ZORVO_CLASS(EventRelay, MonoSingleton<EventRelay>)

    void Awake();
    // Keeps the relay's object across scene loads.
    void KeepAlive();
    void NoOp() {}

    void Raise2(int64_t b, int64_t d);
    void Raise6(int64_t a, int32_t c, int32_t e, int64_t b, int64_t d, int64_t f);
    void Raise6Flag(int64_t a, int32_t c, int32_t e, int64_t b, bool h, int64_t f);
    // a and b are scaled by 100 and rounded half to even; a result outside int32 throws
    // OverflowException before anything is written or raised.
    void RaiseScaled(int64_t a, int64_t unused, int64_t bd, int64_t f, int32_t g, bool h, float scaledC, float scaledE);
    void Raise4Ints(int64_t a, int64_t b, int32_t c, int32_t e);
    void Raise4(int64_t a, int64_t b, int32_t c, int64_t d);
    void Raise4B(int64_t a, int64_t b, int64_t d, int32_t e);

    const System::Ref<EventRelayRecord>& Record() const { return m_Record; }

private:
    void Raise(const char* name);
    System::Ref<EventRelayRecord> m_Record;
};
} // namespace Game
