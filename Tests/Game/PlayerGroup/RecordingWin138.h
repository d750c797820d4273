#pragma once
// Window 138 as the replies' tests see it: a face that records each call in the reply sink while it
// lives (the replies still ask whether the window is shown).

#include "Game/Foundation/ReplyArgs.h"
#include "Game/PlayerGroup/Win138Calls.h"
#include "Game/PlayerGroup/Win138Ctrl.h"

namespace Game
{
class RecordingWin138 final : public Win138Calls
{
public:
    RecordingWin138() { Register(this); }
    ~RecordingWin138() override { Unregister(this); }
    void OnMembersArrived() override { RecordCall("Win138View", "OnMembersArrived"); }
    void SetClaimState(bool claimed) override { RecordCall("Win138View", "SetClaimState", claimed); }
    void BuildRanking(const std::vector<Win138Entry>& entries) override { RecordCall("Win138View", "BuildRanking", entries); }
    void OnRankingNames(const std::vector<PlayerBrief>& cards) override
    {
        std::vector<int32_t> ids;
        for (const PlayerBrief& c : cards)
            ids.push_back(c.PlayerId);
        RecordCall("Win138View", "OnRankingNames", ids);
    }
};
} // namespace Game
