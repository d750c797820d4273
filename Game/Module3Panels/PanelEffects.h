#pragma once
// The result effects windows 18 and 32 play under their effect anchors. The player installs the
// effects on the home scene's effect manager at start-up (InstallPanelEffects,
// Game/Module3Panels/Views/EnhanceWindow.h); without them the effects are recorded
// (Game/Foundation/ReplySink.h) and never end.

#include <cstdint>
#include <functional>

namespace Game
{
class IPanelEffects
{
public:
    virtual ~IPanelEffects() = default;
    // Plays effect (kind, id) under the window's anchor (slow: the form with the further float 2.0
    // and number 0); finish runs once when it ends, told whether it was stopped. A handle, 0 for
    // none.
    virtual int32_t Play(int32_t windowId, uint8_t kind, uint16_t id, bool slow, std::function<void(bool stopped)> finish) = 0;
    // Stops a playing effect (its finish hears stopped); 0 and ended handles are ignored.
    virtual void Stop(int32_t handle) = 0;
};

void SetPanelEffects(IPanelEffects* effects);
IPanelEffects* GetPanelEffects();

namespace PanelEffects
{
// Through the installed effects, or recorded.
int32_t Play(int32_t windowId, uint8_t kind, uint16_t id, bool slow, std::function<void(bool stopped)> finish);
void Stop(int32_t handle);
} // namespace PanelEffects
} // namespace Game
