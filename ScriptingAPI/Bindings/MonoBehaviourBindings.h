#pragma once
// The internal calls of ZorvoEngine.MonoBehaviour (coroutines, invokes), ZorvoEngine.Coroutine and
// Object::get_name, over the scripting bridge's behaviours.

void RegisterMonoBehaviourInternalCalls();
