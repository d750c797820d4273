#pragma once
// The level-up of window 22 without its widgets: what the next level costs and whether it is
// affordable, the tap-and-hold of the level button, the maximum affordable levels, and the
// level-up asked through module-3 entry 132 with its reply.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Game
{
class RoleLevelUpPanel
{
public:
    static constexpr uint8_t kLevelEntry = 132;
    static constexpr int32_t kTextFailed = 68739;
    static constexpr int32_t kTextMaxLevels = 20869;
    static constexpr int32_t kDialogTitle = 20676;
    static constexpr int32_t kNoLevelUpEffectFlag = 1360;

    RoleLevelUpPanel();

    // Settings the layout may give.
    float effectTime = 1.0f;
    float holdDelay = 1.0f;
    float firstRepeatDelay = 0;
    bool repeatStepping = false;

    uint8_t currentRole = 255;
    int32_t costPerLevel = 0;

    // What the last fill found.
    uint32_t nextCost3 = 0;
    uint32_t nextCost4 = 0;
    bool buttonsInteractable = false;
    bool cost3Short = false;
    bool cost4Short = false;
    bool statusMark = false;
    bool levelControls = false; // the role's level is below the player's

    bool holding = false;
    bool repeating = false;
    bool requestPending = false;
    bool effectsShown = false;
    bool effectsStopped = true;
    bool endTimerOn = false;
    bool modelInEffectLayer = false;
    float holdTime = 0, repeatTime = 0, repeatInterval = 0, endTime = 0, modelLayerTime = 0;
    uint32_t cost3 = 0;
    uint32_t cost4 = 0;
    uint16_t pendingLevels = 0;
    RoleRecord heldRole{};
    int32_t powerBefore = 0;
    int32_t powerAfter = 0;

    // The window's parts: the dialog asking for the maximum levels (confirm sends them), the
    // refill after a level-up, and the projected level while levels are added by holding.
    std::function<void(const System::Ref<System::String>& title, const System::Ref<System::String>& text,
                       std::function<void()> confirm)>
        showDialog;
    std::function<void()> onLevelUp;
    std::function<void(uint16_t level)> showProjection;

    void Show();
    void Fill(uint8_t role);
    void OnPress();
    // A tap on a greyed button: a notice names the resource that is short.
    void SayWhatIsShort() const;
    void OnRelease();
    // The window's per-frame call.
    void Extra(float deltaTime);
    void SendPendingLevels();
    void SendLevelUp(uint8_t role, uint8_t levels);
    void OnLevelUpReply(bool ok);
    void RequestMaxLevels();
    void OnMaxLevelsQueried(bool ok, uint8_t entryId);
    void PlayHoldEffects(bool withEffects);
    void StopEffects();
    // Entry 132 is held: the level-up goes out with its three-byte extra payload.
    void OnLevelQueried(bool ok, uint8_t role, uint8_t levels);

private:
    std::shared_ptr<RoleLevelUpPanel*> m_Self;
};
} // namespace Game
