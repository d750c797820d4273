#include "Runtime/Player/NativePlugins.h"

#include <cstddef>
#include <vector>

#include "Runtime/Player/PlayerLoop.h"

namespace
{
std::vector<NativePlugin>& NativePlugins()
{
    static std::vector<NativePlugin> plugins;
    return plugins;
}
}

void RegisterNativePlugin(const NativePlugin& plugin) { NativePlugins().push_back(plugin); }
void ClearNativePluginsForTests() { NativePlugins().clear(); }

int GetNativePluginCount() { return int(NativePlugins().size()); }

int GetNativePluginAudioEffects(int index, void*** definitions)
{
    if (index < 0 || index >= GetNativePluginCount())
        return 0;
    const NativePlugin& plugin = NativePlugins()[size_t(index)];
    return plugin.getAudioEffectDefinitions != nullptr ? plugin.getAudioEffectDefinitions(definitions) : 0;
}

void InvokePluginRenderEvents(int eventID)
{
    if (GetPlayerLoopDevice() == nullptr)
        return;
    for (const NativePlugin& plugin : NativePlugins())
        if (plugin.renderEvent != nullptr)
            plugin.renderEvent(eventID);
}
