#pragma once
// The game's switchboard of 21 typed event channels. A sender dispatches a value on a channel; the
// listeners of that channel (objects implementing IEventListener for its value type) are called at
// once, in the order they were added. A listener added during a dispatch is called in it; one that
// removes itself makes the next one wait for the next dispatch; an exception of a listener ends the
// dispatch and reaches the sender. The channels hold their managed listeners alive: a listener
// removes itself when it goes away (asking HasInstance first while the game shuts down).

#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Game/UI/Hub/LinkRecord.h"

namespace Game
{
// index, channel name, value type
#define GAME_EVENT_HUB_CHANNELS(X)                                                               \
    X(0, WindowEvent, WindowEvent)                                                               \
    X(1, MoveCommand, System::Ref<MoveCommand>)                                                  \
    X(2, UnitRecord, System::Ref<UnitRecord>)                                                    \
    X(3, PickRecord, System::Ref<PickRecord>)                                                    \
    X(4, PlayerSlotValue, PlayerSlotValue)                                                       \
    X(5, PlayerFlag, PlayerFlag)                                                                 \
    X(6, ServerValue, ServerValue)                                                               \
    X(7, StateCode, StateCode)                                                                   \
    X(8, NavigationRequest, NavigationRequest)                                                   \
    X(9, PromptRecord, System::Ref<TimedPromptRecord>)                                           \
    X(10, MoveCode, MoveCode)                                                                    \
    X(11, StartupRecord, StartupRecord)                                                          \
    X(12, DirectRecord, System::Ref<DirectRecord>)                                               \
    X(13, BattleCode, BattleCode)                                                                \
    X(14, UnitValue, UnitValue)                                                                  \
    X(15, ShortValue, uint16_t)                                                                  \
    X(16, SceneRecord, System::Ref<SceneRecord>)                                                 \
    X(17, Window65Record, Window65Record)                                                        \
    X(18, LargeRecord, LargeRecord)                                                              \
    X(19, ThrottledRecord, ThrottledRecord)                                                      \
    X(20, EffectRecord, System::Ref<EffectRecord>)

class EventHub final : public Singleton<EventHub>
{
    ZORVO_CLASS(EventHub, System::Object)

public:
    static constexpr int32_t kChannelCount = 21;
    // Channel 19 passes a value on at most once per this much frame time.
    static constexpr float kThrottleSeconds = 0.5f;

    // Creates the channels; Instance calls it once.
    void Init() override;

#define GAME_EVENT_HUB_DECLARE(Index, Name, Type)                                                \
    virtual void Add##Name##Listener(IEventListener<Type>* listener);                            \
    virtual void Remove##Name##Listener(IEventListener<Type>* listener);                         \
    virtual void Dispatch##Name(const Type& value);                                              \
    EventChannel<Type>* Name##Channel() { return m_##Name.get(); }
    GAME_EVENT_HUB_CHANNELS(GAME_EVENT_HUB_DECLARE)
#undef GAME_EVENT_HUB_DECLARE

    // Shorthand for the many senders of plain codes.
    void DispatchStateCode(int32_t code) { DispatchStateCode(static_cast<StateCode>(code)); }
    void DispatchMoveCode(int32_t code) { DispatchMoveCode(static_cast<MoveCode>(code)); }
    void DispatchBattleCode(int32_t code) { DispatchBattleCode(static_cast<BattleCode>(code)); }

    float ThrottleTimer() const { return m_ThrottleTimer; }

    // The rich-text labels' link clicks: an event of its own beside the numbered channels.
    void AddLinkClickedListener(IEventListener<LinkRecord>* listener);
    void RemoveLinkClickedListener(IEventListener<LinkRecord>* listener);
    void RaiseLinkClicked(const LinkRecord& record);

private:
#define GAME_EVENT_HUB_MEMBER(Index, Name, Type) std::unique_ptr<EventChannel<Type>> m_##Name;
    GAME_EVENT_HUB_CHANNELS(GAME_EVENT_HUB_MEMBER)
#undef GAME_EVENT_HUB_MEMBER
    std::unique_ptr<EventChannel<LinkRecord>> m_LinkClicked;
    float m_ThrottleTimer = 0;
};

// A listener's removal at shutdown: nothing when the hub is gone.
template<class T>
void RemoveHubListener(void (EventHub::*remove)(IEventListener<T>*), IEventListener<T>* listener)
{
    if (EventHub::HasInstance())
        (EventHub::Instance()->*remove)(listener);
}
} // namespace Game
