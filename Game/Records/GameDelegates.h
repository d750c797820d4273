#pragma once
// The game's callback types shared across its subsystems. A value binds a method (and its target
// for an instance method); values combine into a chain that runs oldest first with the same
// arguments, the result being the last one's.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace Game
{
using GameObjectRef = System::Ref<ZorvoEngine::GameObject>;

// An asset arrived (the resource-load coroutine).
using AssetLoadedHandler = System::Action<System::Ref<ZorvoEngine::Object>>;
// A bundle asset arrived: its name and the asset.
using BundleAssetLoadedHandler = System::Action<System::Ref<System::String>, System::Ref<ZorvoEngine::Object>>;
using GameObjectHandler = System::Action<GameObjectRef>;
// A click or list listener: the sender and its data.
using GameObjectEventHandler = System::Action<GameObjectRef, int32_t>;
// The message box with text input: sender, button and the input.
using TextInputHandler = System::Action<GameObjectRef, int32_t, System::Ref<System::String>>;
using GameObjectTextEventHandler = TextInputHandler;
using ActionHandler = System::Action<>;
// An awaited UI element was found.
using ObjectIdFlagCallback = System::Action<GameObjectRef, uint16_t, bool>;
using RegistryAction = System::Action<>;
using BoolHandler = System::Action<bool>;
} // namespace Game
