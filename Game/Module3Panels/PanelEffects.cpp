#include "Game/Module3Panels/PanelEffects.h"

#include "Game/Foundation/ReplyArgs.h"

namespace Game
{
namespace
{
IPanelEffects*& PanelEffectsSlot()
{
    static IPanelEffects* effects = nullptr;
    return effects;
}
} // namespace

void SetPanelEffects(IPanelEffects* effects) { PanelEffectsSlot() = effects; }
IPanelEffects* GetPanelEffects() { return PanelEffectsSlot(); }

int32_t PanelEffects::Play(int32_t windowId, uint8_t kind, uint16_t id, bool slow, std::function<void(bool stopped)> finish)
{
    if (IPanelEffects* effects = GetPanelEffects())
        return effects->Play(windowId, kind, id, slow, std::move(finish));
    RecordCall("EffectManager", "PlayEffect", windowId, kind, id, slow);
    return 0;
}

void PanelEffects::Stop(int32_t handle)
{
    if (handle == 0)
        return;
    if (IPanelEffects* effects = GetPanelEffects())
        effects->Stop(handle);
}
} // namespace Game
