#pragma once
// Window 31, the formation-item fusion, as the replies see it: the answers of its timed-slot
// queries and of the fusion. The window installs itself while it is loaded (Game/Formation/Views);
// Find answers null otherwise.

#include <cstdint>

namespace Game
{
class Win31View
{
public:
    virtual ~Win31View() = default;

    static Win31View* Find();
    static void Install(Win31View* view);
    static void Uninstall(Win31View* view);

    // A window-kind (4,52) answer with the item slot it names.
    virtual void OnTimedSlotAnswer(uint16_t itemSlot) = 0;
    // The (4,53) result type.
    virtual void OnFusionResult(uint8_t resultType) = 0;
};
} // namespace Game
