#pragma once
// The explorer's watch of what the game shows as it plays (Watch): the requests and their replies,
// the screen's parts and the ground, the log's lines, the frames read back, every tap's answer, a
// chosen row's action, a close that sends, a burst, and the windows against the state.

#include "Tools/GameSample/explorer/ExploreFloatWatch.h"
#include "Tools/GameSample/explorer/ExploreFrontWatch.h"

namespace GameExplore::Play
{
// The numbers a window's cells show (a count, a level) with the pictures beside them, each as the
// lists they lie in show it (ExploreOrder.h, NumberAcrossPicture).
std::vector<CellNumber> CellNumbersOf(int32_t window, const System::Ref<ZorvoEngine::GameObject>& root);
// The check of ExploreLookCheck.h TapSwallowed on the window in front's lit controls as the screen
// stands: the fault in words, or empty.
std::string TapSwallowedOn(Screen& screen, const std::vector<ShownWindow>& shown);

class Watch
{
public:
    Watch(Run& run, Screen& screen, FrontWatch& front) : m_Run(run), m_Screen(screen), m_Front(front)
    {
        m_Look.SetBoxes({std::begin(kBoxWindows), std::end(kBoxWindows)});
        m_Look.SetSettling({Game::kWindowLoading});
    }

    void SetChanging(std::map<Pair, std::string> changing) { m_CloseSends.SetJudged(std::move(changing)); }
    void SetSpending(std::map<Pair, std::string> spending)
    {
        m_SpendNames = spending;
        m_Burst.SetSpending(std::move(spending));
    }

    // Every frame's checks; the run fails on the first fault.
    void CheckFrame();
    // The log's new lines: the walk's taps (watching a walk), the harness's requests, the faults.
    void ReadLog();
    // What the windows show against the state, on a frame the server is there.
    void WatchStates(double now);

    // A person looks at what the tap did before the next action: whether a tap's answer or a chosen
    // row's action is still being judged.
    bool Judging() const { return m_Silent.Judging() || m_ChosenRow.Judging() || m_Look.Judging(); }
    // Whether the screen changed since the action began, as the check of every tap's answer sees it.
    bool ChangedSinceAction();
    // The action's tap, for its answer (none needed: judged by nothing).
    void Tapped(const std::string& tapped, bool needsNoAnswer, const std::string& drawnOff = "");
    bool NeedsNoAnswer(const Control& c) const;
    // A burst's end before the next action begins (false: it failed), its taps, and its last move.
    bool EndBurst();
    void BurstTap();
    void BurstDone() { m_BurstDone = Now(); }

    // A chosen row's action, and a close that sends (ExploreActChecks.h); the windows against the
    // state (ExploreStateWatch.h).
    ChosenRowCheck& ChosenRow() { return m_ChosenRow; }
    CloseSendsCheck& CloseSends() { return m_CloseSends; }
    StateWatch& States() { return m_StateWatch; }

private:
    void CheckScreen();
    void CheckGround();
    void TrackRequests();
    void WatchSilence();
    void WatchActs();
    std::string GuideAway(const std::vector<ShownWindow>& shown);

    Run& m_Run;
    Screen& m_Screen;
    FrontWatch& m_Front;
    // The draw order's faults seen a second ago (the same fault a second apart fails).
    std::string m_DrawnUnder;
    std::string m_ShowsThrough;
    std::string m_SpillsOut;
    std::string m_ModelOver;
    std::string m_CoverThrough;
    std::string m_GuideAway;
    std::string m_LitButDead;
    std::string m_TapSwallowed;
    std::string m_PartlyUnder;
    std::string m_CaptionCovered;
    std::string m_NoticeOver;
    std::string m_FloatUnder;
    std::string m_MapLabelUnder;
    std::string m_FigureUnder;
    HomeFigureWatch m_HomeFigures;
    std::string m_NumberAcross;
    double m_NextCheck = 0, m_EmptySince = -1;
    UnseenWindows m_Unseen;
    // The frames read for the blank-screen check, twice a second once home was reached; the read
    // comes back at the frame's end, its fault kept until the next check looks.
    struct FrameReads
    {
        BlankScreen blank;
        std::string fault;
    };
    std::shared_ptr<FrameReads> m_FrameReads = std::make_shared<FrameReads>();
    double m_NextFrameRead = 0;
    StillScreen m_Still;
    // The burst's end: the last of its moves done then.
    BurstCheck m_Burst;
    double m_BurstDone = -1;
    BlockCheck m_Block;
    std::map<Pair, int32_t> m_LastWaits;
    std::map<Pair, uint32_t> m_ReplyMarks;
    std::map<Pair, uint32_t> m_SpendReplies;
    std::set<std::string> m_TextsSeen;
    std::map<int32_t, double> m_BoxSince;
    int32_t m_GroundFaults = 0;
    ChosenRowCheck m_ChosenRow;
    CloseSendsCheck m_CloseSends;
    uint64_t m_RequestsSeen = 0;
    SilentCheck m_Silent;
    LookCheck m_Look;
    std::map<Pair, std::string> m_SpendNames;
    std::map<Pair, uint32_t> m_SilentReplies;
    double m_NextSilentLook = 0;
    // What the windows show against the state.
    StateWatch m_StateWatch;
};
} // namespace GameExplore::Play
