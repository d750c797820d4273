#pragma once
// The controller of window 80: the id list with its marks, a time value, a state byte, its waiting
// and busy flags, its mode and two queues of requests.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win80Ctrl final : public Singleton<Win80Ctrl>
{
    ZORVO_CLASS(Win80Ctrl, Singleton<Win80Ctrl>)

    std::vector<uint16_t> ids;
    std::vector<bool> marks;
    double timeValue = 0;
    uint8_t stateByte = 0;
    uint8_t waitingFlag = 0;
    uint8_t busyFlag = 0;
    int32_t mode = 0;

    // Texts 21391 and 21437 with the counters of Mod3Sub30Ctrl.
    void RefreshTexts();
    bool HasQueued() const { return false; }
    // Sends the second queue at once as a new request (3,4).
    void SendQueued();
    void ClearQueues();
    void Reselect();
    // Text 36197 as a notice.
    void ShowLimitText();
};
} // namespace Game
