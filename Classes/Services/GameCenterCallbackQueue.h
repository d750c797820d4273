#pragma once
// Game Center results waiting for script code: producers on any thread push (method, argument);
// the player loop hands exactly one entry per pass to the script method, in push order.

#include <cstddef>

// The argument marker of a method called without argument.
constexpr int kGameCenterNoArgument = -1000;

// Calls the named static method of the script-side Game Center platform; installed by the
// scripting bridge. Unset, drained entries go nowhere.
typedef void (*GameCenterCallbackInvoker)(const char* method, bool hasArgument, int argument);
void SetGameCenterCallbackInvoker(GameCenterCallbackInvoker invoker);

// The method name must be a static text.
void PushGameCenterCallback(const char* method, int argument = kGameCenterNoArgument);
// Once per player-loop pass: invokes and removes the front entry, holding the queue's lock.
void DrainGameCenterCallbackQueue();
size_t GameCenterCallbackQueueSize();

// The device's system version compared numerically, part by part ("10.0" is after "9.3").
bool IsSystemVersionAtLeast(const char* systemVersion, const char* version);
