#pragma once
// A listener that notes whether it listens to the hub stops through one call.

#include "Game/UI/Hub/EventHub.h"

namespace Game
{
// While `listening`, the listener's removal (nothing when the hub is gone); `listening` is false after.
template<class T>
void StopHubListening(bool& listening, void (EventHub::*remove)(IEventListener<T>*), IEventListener<T>* listener)
{
    if (listening)
        RemoveHubListener<T>(remove, listener);
    listening = false;
}
} // namespace Game
