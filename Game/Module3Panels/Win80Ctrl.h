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

    // The section shown (6 selects the second tab group of the view) and the flag under which
    // the panels read their sub-tab parameters once after a linked opening.
    int32_t currentSection = 0;
    bool jumpPending = false;

    // Window 80 opened through the navigation history with [section, sub, extra]; enumeration
    // values are taken as their numbers.
    template<class T>
    void OpenSection(int32_t section, T sub, int32_t extra)
    {
        NavigateTo({section, Number(sub), extra});
    }
    // With the jump flag set: [section, b, extra, 1, a, b].
    template<class TA, class TB>
    void OpenSectionLinked(int32_t section, TA a, TB b, int32_t extra)
    {
        jumpPending = true;
        NavigateTo({section, Number(b), extra, 1, Number(a), Number(b)});
    }
    // With the jump flag set: [section, a, extra, 1, 0, a].
    template<class T>
    void OpenSectionLinked(int32_t section, T a, int32_t extra)
    {
        jumpPending = true;
        NavigateTo({section, Number(a), extra, 1, 0, Number(a)});
    }

private:
    template<class T>
    static int32_t Number(T value)
    {
        return static_cast<int32_t>(value);
    }
    void NavigateTo(const std::vector<int32_t>& params);
};
} // namespace Game
