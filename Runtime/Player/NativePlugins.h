#pragma once

// The native plug-in registry; nothing registers a plug-in in this system.
struct NativePlugin
{
    void (*renderEvent)(int eventID) = nullptr;
    int (*getAudioEffectDefinitions)(void*** definitions) = nullptr;
};
int GetNativePluginCount();
int GetNativePluginAudioEffects(int index, void*** definitions);
void InvokePluginRenderEvents(int eventID);
