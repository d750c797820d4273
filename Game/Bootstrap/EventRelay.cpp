#include "Game/Bootstrap/EventRelay.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/MathLib.h"
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(EventRelayRecord)
{
    ZORVO_FIELDS(GAME_EVENT_RELAY_RECORD_FIELDS)
}

void EventRelay::Awake()
{
    if (m_Record.Get() == nullptr)
        m_Record = New<EventRelayRecord>();
}

void EventRelay::KeepAlive() { ZorvoEngine::ObjectAPI::DontDestroyOnLoad(Ref<ZorvoEngine::Object>(CachedGameObject().Get())); }

void EventRelay::Raise(const char* name)
{
    m_Record->name = String::New(name);
    EventHub::Instance()->DispatchEffectRecord(Ref<EffectRecord>(m_Record.Get()));
}

void EventRelay::Raise2(int64_t b, int64_t d)
{
    Awake();
    m_Record->slotB = b;
    m_Record->slotD = d;
    m_Record->flagH = false;
    m_Record->name = String::New("relay.pair");
    ZorvoEngine::Debug::LogError(String::New("relay: pair event"));
    EventHub::Instance()->DispatchEffectRecord(Ref<EffectRecord>(m_Record.Get()));
    ZorvoEngine::Debug::LogError(String::New("relay: pair event raised"));
}

void EventRelay::Raise6(int64_t a, int32_t c, int32_t e, int64_t b, int64_t d, int64_t f)
{
    Awake();
    EventRelayRecord& r = *m_Record;
    r.slotA = a, r.slotC = c, r.slotE = e, r.slotB = b, r.slotD = d, r.slotF = f;
    Raise("relay.six");
}

void EventRelay::Raise6Flag(int64_t a, int32_t c, int32_t e, int64_t b, bool h, int64_t f)
{
    Awake();
    EventRelayRecord& r = *m_Record;
    r.slotA = a, r.slotC = c, r.slotE = e, r.slotB = b, r.flagH = h, r.slotF = f;
    Raise("relay.six-flag");
}

void EventRelay::RaiseScaled(int64_t a, int64_t, int64_t bd, int64_t f, int32_t g, bool h, float scaledC, float scaledE)
{
    Awake();
    // Both conversions first: an overflow leaves the record as it was.
    const int32_t c = Convert::ToInt32(scaledC * 100.0f);
    const int32_t e = Convert::ToInt32(scaledE * 100.0f);
    EventRelayRecord& r = *m_Record;
    r.slotA = a, r.slotB = bd, r.slotD = bd, r.slotF = f, r.slotG = g, r.flagH = h, r.slotC = c, r.slotE = e;
    Raise("relay.scaled");
}

void EventRelay::Raise4Ints(int64_t a, int64_t b, int32_t c, int32_t e)
{
    Awake();
    EventRelayRecord& r = *m_Record;
    r.slotA = a, r.slotB = b, r.slotC = c, r.slotE = e;
    Raise("relay.four-ints");
}

void EventRelay::Raise4(int64_t a, int64_t b, int32_t c, int64_t d)
{
    Awake();
    EventRelayRecord& r = *m_Record;
    r.slotA = a, r.slotB = b, r.slotC = c, r.slotD = d;
    Raise("relay.four");
}

void EventRelay::Raise4B(int64_t a, int64_t b, int64_t d, int32_t e)
{
    Awake();
    EventRelayRecord& r = *m_Record;
    r.slotA = a, r.slotB = b, r.slotD = d, r.slotE = e;
    Raise("relay.four-b");
}

GAME_DEFINE_CLASS(EventRelay)
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD(KeepAlive);
    ZORVO_METHOD(NoOp);
    ZORVO_METHOD(Raise2);
    ZORVO_METHOD(Raise6);
    ZORVO_METHOD(Raise6Flag);
    ZORVO_METHOD(RaiseScaled);
    ZORVO_METHOD(Raise4Ints);
    ZORVO_METHOD(Raise4);
    ZORVO_METHOD(Raise4B);
}
} // namespace Game
