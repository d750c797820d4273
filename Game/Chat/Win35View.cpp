#include "Game/Chat/Win35View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"

namespace Game
{
GAME_DEFINE_SEAM(Win35View)

Win35View* Win35View::Find() { return SeamWindowLoaded(35) ? Instance() : nullptr; }
void Win35View::SetupOnce() { RecordCall("Win35View", "SetupOnce"); }
void Win35View::ShowOption(uint8_t option) { RecordCall("Win35View", "ShowOption", option); }
void Win35View::SetCounter(int32_t index, uint8_t value) { RecordCall("Win35View", "SetCounter", index, value); }
void Win35View::RefreshMembers() { RecordCall("Win35View", "RefreshMembers"); }
void Win35View::FillMemberRow(const MemberRecord& record) { RecordCall("Win35View", "FillMemberRow", record.Value4, record.Value0); }
void Win35View::ClearMemberRow(int32_t slot) { RecordCall("Win35View", "ClearMemberRow", slot); }
void Win35View::ResetMembers() { RecordCall("Win35View", "ResetMembers"); }
void Win35View::ShowCandidates(const std::vector<MemberBrief>& candidates)
{
    std::vector<int64_t> ids;
    for (const MemberBrief& c : candidates)
        ids.push_back(c.Value0);
    RecordCall("Win35View", "ShowCandidates", ids);
}
void Win35View::RefreshCandidate(const MemberBrief& candidate) { RecordCall("Win35View", "RefreshCandidate", candidate.Value0, candidate.Value25); }
} // namespace Game
