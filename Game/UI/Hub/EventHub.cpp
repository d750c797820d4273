#include "Game/UI/Hub/EventHub.h"

#include "Game/Behaviour/GameClock.h"
#include "Platform/Managed/Runtime.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(EventHub, "Assembly-CSharp.dll", "", "EventHub")
{
    ZORVO_METHOD(Init)
}

void EventHub::Init()
{
#define GAME_EVENT_HUB_CREATE(Index, Name, Type) m_##Name = std::make_unique<EventChannel<Type>>();
    GAME_EVENT_HUB_CHANNELS(GAME_EVENT_HUB_CREATE)
#undef GAME_EVENT_HUB_CREATE
    m_LinkClicked = std::make_unique<EventChannel<LinkRecord>>();
    m_ThrottleTimer = 0;
}

namespace
{
template<class C>
C& ChannelOf(const std::unique_ptr<C>& channel)
{
    if (!channel)
        System::ThrowNullReferenceException();
    return *channel;
}
} // namespace

#define GAME_EVENT_HUB_DEFINE(Index, Name, Type)                                                 \
    void EventHub::Add##Name##Listener(IEventListener<Type>* listener)                           \
    {                                                                                            \
        ChannelOf(m_##Name).AddListener(listener);                                               \
    }                                                                                            \
    void EventHub::Remove##Name##Listener(IEventListener<Type>* listener)                        \
    {                                                                                            \
        ChannelOf(m_##Name).RemoveListener(listener);                                            \
    }
GAME_EVENT_HUB_CHANNELS(GAME_EVENT_HUB_DEFINE)
#undef GAME_EVENT_HUB_DEFINE

void EventHub::AddLinkClickedListener(IEventListener<LinkRecord>* listener) { ChannelOf(m_LinkClicked).AddListener(listener); }
void EventHub::RemoveLinkClickedListener(IEventListener<LinkRecord>* listener)
{
    ChannelOf(m_LinkClicked).RemoveListener(listener);
}
void EventHub::RaiseLinkClicked(const LinkRecord& record) { ChannelOf(m_LinkClicked).Raise(record); }

#define GAME_EVENT_HUB_DISPATCH(Index, Name, Type)                                               \
    void EventHub::Dispatch##Name(const Type& value) { ChannelOf(m_##Name).Raise(value); }
GAME_EVENT_HUB_DISPATCH(0, WindowEvent, WindowEvent)
GAME_EVENT_HUB_DISPATCH(1, MoveCommand, System::Ref<MoveCommand>)
GAME_EVENT_HUB_DISPATCH(2, UnitRecord, System::Ref<UnitRecord>)
GAME_EVENT_HUB_DISPATCH(3, PickRecord, System::Ref<PickRecord>)
GAME_EVENT_HUB_DISPATCH(4, PlayerSlotValue, PlayerSlotValue)
GAME_EVENT_HUB_DISPATCH(5, PlayerFlag, PlayerFlag)
GAME_EVENT_HUB_DISPATCH(6, ServerValue, ServerValue)
GAME_EVENT_HUB_DISPATCH(7, StateCode, StateCode)
GAME_EVENT_HUB_DISPATCH(8, NavigationRequest, NavigationRequest)
GAME_EVENT_HUB_DISPATCH(9, PromptRecord, System::Ref<TimedPromptRecord>)
GAME_EVENT_HUB_DISPATCH(10, MoveCode, MoveCode)
GAME_EVENT_HUB_DISPATCH(11, StartupRecord, StartupRecord)
GAME_EVENT_HUB_DISPATCH(12, DirectRecord, System::Ref<DirectRecord>)
GAME_EVENT_HUB_DISPATCH(13, BattleCode, BattleCode)
GAME_EVENT_HUB_DISPATCH(14, UnitValue, UnitValue)
GAME_EVENT_HUB_DISPATCH(15, ShortValue, uint16_t)
GAME_EVENT_HUB_DISPATCH(16, SceneRecord, System::Ref<SceneRecord>)
GAME_EVENT_HUB_DISPATCH(17, Window65Record, Window65Record)
GAME_EVENT_HUB_DISPATCH(18, LargeRecord, LargeRecord)
GAME_EVENT_HUB_DISPATCH(20, EffectRecord, System::Ref<EffectRecord>)
#undef GAME_EVENT_HUB_DISPATCH

// The throttled channel: a value is dropped (and the frame's time counted) until half a second
// has gathered; the next one goes out and starts the count again.
void EventHub::DispatchThrottledRecord(const ThrottledRecord& value)
{
    EventChannel<ThrottledRecord>& channel = ChannelOf(m_ThrottledRecord);
    if (m_ThrottleTimer < kThrottleSeconds)
    {
        m_ThrottleTimer += GameClock::DeltaTime();
        return;
    }
    m_ThrottleTimer = 0;
    channel.Raise(value);
}
} // namespace Game
