#pragma once
// The explorer's watch of what the windows show against the state (ExploreStateChecks.h): it reads
// the game for those checks as the explorer plays, or as a walk plays under -exploreChecks. Each
// frame it notes the windows that came and went and the control under every finger that went down;
// on a settled screen it reads each window's texts, the player's roles, the badges, the item tip. It
// also asks the explorer for the taps a stale window's check needs: the window's way back, then the
// control that opened it, twice.

#include "Platform/Managed/Object.h"
#include "Tools/GameSample/explorer/ExploreStateChecks.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ZorvoEngine
{
class GameObject;
}

namespace GameExplore
{
class StateWatch
{
public:
    struct Fault
    {
        std::string check, why;
        bool Failed() const { return !why.empty(); }
    };
    // What the explorer is asked to tap for a stale window's check: the window's own way back
    // (Back, Close, X), or the control that opened it.
    struct Ask
    {
        enum Kind
        {
            None,
            WayBack,
            Control,
        };
        Kind kind = None;
        int32_t window = 0;
        System::Ref<ZorvoEngine::GameObject> control;
    };
    // How long after a window's check the same window is checked again, at the least.
    static constexpr double kCheckAgainAfter = 120.0;

    // Installs the watch of the fingers (once).
    void Start();
    // One frame. settled: nothing waits, grows or loads and no finger is down; restless: the parts
    // that change on their own. The first fault, or none.
    Fault Frame(double now, bool settled, const std::set<std::string>& restless);
    // The tap the explorer should make next, when it may choose; None when nothing is asked.
    Ask Next(double now);
    // The explorer could not make the asked tap: the window's check is left.
    void Abandon();
    // The server went away: what was waited for is not judged.
    void Reset();

private:
    struct Seen
    {
        double appearedAt = 0;
        uint64_t appearedGeneration = 0;
        System::Ref<ZorvoEngine::GameObject> opener;
        std::string openerName;
        bool looked = false;
    };
    void OnDown();
    // What the screen shows since the badged tap: the windows it opened or the parts it showed.
    BadgeCheck::After BadgeAfter();
    void NoteWindows(double now);
    Fault Look(double now, const std::set<std::string>& restless);

    bool m_Started = false;
    // A fault found at a finger down, told at the next frame.
    Fault m_Pending;
    std::vector<int32_t> m_Registered;
    int32_t m_RegisteredCount = -1;
    double m_NextRegistry = 0;
    std::map<int32_t, Seen> m_Shown;
    // The control under the last finger down, and when.
    System::Ref<ZorvoEngine::GameObject> m_DownControl;
    std::string m_DownName;
    double m_DownAt = -1e9;
    uint64_t m_Downs = 0;
    // The frames played, the frame of the last finger down, and the frames between it and the down
    // before it (how long the screen had to answer the tap before).
    uint64_t m_Frames = 0;
    uint64_t m_DownFrame = 0;
    uint64_t m_FramesSinceDownBefore = 0;
    // What the screen showed at the last finger down: the tapped control's window's texts, and the
    // parts shown there (for what the tap showed), the windows shown and the notices.
    int32_t m_DownWindow = 0;
    WindowTexts m_DownTexts;
    std::set<std::string> m_DownParts;
    std::set<int32_t> m_DownWindows;
    std::string m_DownNotices;
    bool m_StepOrTab = false;
    bool m_RoleLooked = true;
    StaleCheck m_Stale;
    BadgeCheck m_Badge;
    // The item tip judged last (its item and count text), so that it is judged once.
    std::string m_TipJudged;
    // The stale window's check under way: the window, its opener and the openings again seen.
    int32_t m_CheckWindow = 0;
    System::Ref<ZorvoEngine::GameObject> m_CheckOpener;
    int32_t m_CheckReopened = 0;
    bool m_CheckClosed = false;
    double m_CheckSince = 0;
    std::map<int32_t, double> m_CheckedAt;
    double m_LastLook = 0;
    // The last state change seen, and when.
    uint64_t m_Generation = 0;
    double m_ChangedAt = 0;
};
} // namespace GameExplore
