#pragma once
// The party window (window 35) as the party controller drives it: the member rows, the option
// marker, the counter, the one-time setup and the candidate list.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win35View final : public Singleton<Win35View>
{
    ZORVO_CLASS(Win35View, Singleton<Win35View>)

    // The view while window 35 is loaded as it, else null.
    static Win35View* Find();
    void SetupOnce();
    void ShowOption(uint8_t option);
    void SetCounter(int32_t index, uint8_t value);
    void RefreshMembers();
    void FillMemberRow(const MemberRecord& record);
    void ClearMemberRow(int32_t slot);
    // Rows cleared, the option marker on option 0 and, while the window is shown, back.
    void ResetMembers();
    void ShowCandidates(const std::vector<MemberBrief>& candidates);
    void RefreshCandidate(const MemberBrief& candidate);
};
} // namespace Game
