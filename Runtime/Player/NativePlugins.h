#pragma once

// The native plug-in registry; nothing registers a plug-in in this system.
struct NativePlugin
{
    void (*renderEvent)(int eventID) = nullptr;
    int (*getAudioEffectDefinitions)(void*** definitions) = nullptr;
};
// Plug-ins linked into the player register themselves here (in registration order).
void RegisterNativePlugin(const NativePlugin& plugin);
void ClearNativePluginsForTests();
int GetNativePluginCount();
int GetNativePluginAudioEffects(int index, void*** definitions);
void InvokePluginRenderEvents(int eventID);
