#pragma once
// The explorer's check of blocked input: the waits of the pending requests against the server's
// answers, and input blocked longer than a request takes.

#include "Tools/GameSample/explorer/ExploreChecks.h"

namespace GameExplore
{
// One wait of the pending-request tracker as the explorer sees it in a frame.
struct WaitSample
{
    Pair request;
    bool network = false;
    // Seconds before a network wait times out.
    float timeLeft = 0;
};

// Input blocked and requests that time out. The server answers every request of the sample's
// scenario, so the tracker's waits end with the replies: input that stays blocked for more than a
// second (and 30 frames) after the reply of what it waits for came, or while nothing waits at all,
// is stuck; a request that comes within a second of its time-out got no answer. On a slow machine
// the replies come later and the frames slower, and the check waits as long.
class BlockCheck
{
public:
    static constexpr double kAfterReply = 1.0;
    static constexpr int64_t kAfterReplyFrames = 30;
    static constexpr float kTimingOut = 1.0f;

    struct Frame
    {
        double now = 0;
        int64_t frame = 0;
        // The blocker (the waiting window) catches every touch: not only the settling moment around
        // a tapped place.
        bool blocking = false;
        std::vector<WaitSample> waits;
        // The replies handled since the last frame.
        std::vector<Pair> replies;
        // Requests may go unanswered (the server is silenced or down, or was a moment ago).
        bool serverAway = false;
    };
    // The fault the frame shows, or empty.
    std::string Check(const Frame& frame);
    void Reset();

private:
    struct Mark
    {
        double at = 0;
        int64_t frame = 0;
    };
    bool Past(const Mark& mark, const Frame& f) const { return f.now - mark.at > kAfterReply && f.frame - mark.frame > kAfterReplyFrames; }
    // When each request waited for was first seen waiting, and when its reply came.
    std::map<Pair, Mark> m_Waiting, m_Answered;
    bool m_IdleBlocked = false;
    Mark m_IdleSince;
};
} // namespace GameExplore
