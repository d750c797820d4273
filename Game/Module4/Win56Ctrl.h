#pragma once
// The controller of window 56: its queued action and the player flag that opens its configured
// item.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>

namespace Game
{
class Win56Ctrl final : public Singleton<Win56Ctrl>
{
    ZORVO_CLASS(Win56Ctrl, Singleton<Win56Ctrl>)

    // The player flag of the configured item (806 unless the login reply sets another).
    static inline int32_t s_ConfiguredFlag = 806;

    // Continues the queued action after a (4,55) success.
    void OnSub55();
    // 1 when the player has the configured flag, else 0.
    int32_t GetConfiguredItemCount() const;
    // The start-up option byte (copied from the start-up state when start-up ends); set, a map
    // entry ends at once.
    uint8_t option = 0;
    // The id the window shows selected (65535: none).
    uint16_t selectedId = 0;
    void SetSelectedId(uint16_t id) { selectedId = id; }
    // Refreshes on a unit selection of the battle window.
    void Refresh();
    // The battle window's guide button.
    void OnGuideClick();
    // The controller's state back to its start (leaving the world).
    void Reset();
    // Set while pinch zoom of the home scene's camera is blocked.
    uint8_t zoomLock = 0;
    bool IsZoomLocked() const { return zoomLock != 0; }
    // Whether a tapped target may be chosen; position code side x 10 + slot + 11 (11-19 own side,
    // 21-29 opposing side). Every tap is allowed until the feature is built.
    bool IsTapAllowed(int32_t positionCode);
    bool refuseTaps = false;
    // The end of a battle that an event script asked to hear about: the result to present for the
    // mode. Nothing is presented until the feature is built, so the continuation (when given) runs
    // at once.
    void OnBattleEnd(int32_t mode, int32_t id, const std::function<void()>& continuation);
};
} // namespace Game
