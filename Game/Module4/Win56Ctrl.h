#pragma once
// The guide controller: guide groups are chains of steps read from the guide group table (window
// 56's trigger rows) and the guide step table (its text rows); each step shows window 56 over the
// current screen and waits for its completion condition (a tap, a window opened or closed, an id
// event, a server confirmation with (4,55), a battle event). Requests queue first in, first out;
// one group runs at a time; finished groups are kept as player flags; player flag 806 turns the
// guides off. Other features ask IsStepActive to hold back their own input while a step shows.

#include "Game/Foundation/Hook.h"

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Delegate.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace Game
{
// The guide group and step rows are the trigger and text rows of window 56.
using GuideGroupRow = Win56TriggerRow;
using GuideStepRow = Win56TextRow;

// What the guide asks of features above it; installed at start-up. An empty entry answers false or
// does nothing (the map link: none).
struct Win56Services
{
    Hook<bool()> IsLoggedIn{"Win56Services", "IsLoggedIn"};
    // The current map link (map id, stage); false when there is none.
    Hook<bool(uint16_t& mapId, uint16_t& stage)> CurrentMapLink{"Win56Services", "CurrentMapLink"};
    // The notice feature's entry of the player's current level (no automatic group was left).
    Hook<void()> AddLevelNotice{"Win56Services", "AddLevelNotice"};
    // Window 71 selects the tab, its controller keeps it as its current tab and the window refreshes.
    Hook<void(uint8_t tab)> SelectListTab{"Win56Services", "SelectListTab"};
    // The battle controller's auto switch.
    Hook<void(bool on)> SetBattleAuto{"Win56Services", "SetBattleAuto"};
};

class Win56Ctrl final : public Singleton<Win56Ctrl>,
                        public IEventListener<WindowEvent>,
                        public IEventListener<PlayerFlag>,
                        public IEventListener<StateCode>
{
    ZORVO_CLASS(Win56Ctrl, Singleton<Win56Ctrl>)

public:
    static constexpr int32_t kWindow = 56;
    static constexpr int32_t kGuidesOffFlag = 806;
    static constexpr int32_t kMainGameFlag = 1996;
    static constexpr uint16_t kNextAutomaticGroup = 65535;

    struct Pending
    {
        uint16_t groupId = 0;
        uint16_t stepId = 0;
        std::function<void()> onFinished;
    };

    static Win56Services& Services();

    void Init() override;
    void OnRelease() override;

    // Mode 1: the next automatic group; mode 2: the given group. Queues it and tries to start it.
    // Another name of it: Refresh.
    void StartGuide(int32_t mode, uint16_t groupId, std::function<void()> onFinished);
    // The running step is complete: the next step, or the end of the group.
    void AdvanceStep();
    // A (4,55) confirmation: it advances a step only when that step's request is out (another
    // feature's (4,55) answers the same way); the answer to a skip's flag only ends the skip.
    // Another name: OnSub55.
    void OnFlagReply();
    // The player confirmed skipping every guide: the group ends silently and (1,78) asks the server.
    void SkipAllGuides();
    void EndGroup(bool silent, bool skipped);
    // Sets up the running step's condition; window 56 hands in its click area and advance listener.
    void SetupStep(const System::Ref<ZorvoEngine::UI::Button>& clickArea, const System::Ref<System::Action<>>& advance);
    void SelectListTab();
    // True while player flag 806 is set. Other names: GetConfiguredItemCount, IsFeatureFlagSet,
    // HasConfiguredFlag.
    bool IsGuideOff() const;
    // A step that waits, hidden, for its button to show holds no feature's input.
    bool IsStepActive() const { return stepActive && !IsWaitingForTarget(); }
    // The running tap step's button is not on the screen: it was not there when the step was set
    // up (the step is set up anew when a window opens), or its window has closed since. The guide
    // window shows nothing meanwhile.
    bool IsWaitingForTarget() const;
    // The button the tap step points at, once found (null for other steps).
    const System::Ref<ZorvoEngine::GameObject>& StepTarget() const { return m_StepTarget; }
    int32_t GetStepNumber() const { return stepNumber; }
    GuideGroupRow GetGroupRow() const { return group; }
    GuideStepRow GetStepRow() const { return step; }
    void SetPendingTrigger(uint16_t value) { pendingTrigger = value; }
    // A battle reports its guide event (kind 8).
    void OnBattleEvent();
    // A battle action asks before it runs: refused only by a kind-10 step whose parameter differs
    // from the action's one argument.
    bool OnBattleAction(const std::vector<int32_t>& arguments);
    // The first step of the chain from the id that fits the map link (0, 0: any); 0 when none.
    static uint16_t FindStep(uint16_t stepId, uint16_t mapId, uint16_t stage);

    // Event-hub listeners: window opened/closed, the id event (a player flag) and the signals.
    void OnEvent(const WindowEvent& e) override;
    void OnEvent(const PlayerFlag& e) override;
    void OnEvent(const StateCode& code) override;
    void OnWindowEvent(int32_t windowId, int32_t action);
    void OnIdEvent(uint16_t id, uint8_t action);
    void OnSignal(int32_t signal);

    // ---- Names other features call ----
    // 1 while the guides are off, else 0.
    int32_t GetConfiguredItemCount() const { return IsGuideOff() ? 1 : 0; }
    void OnSub55() { OnFlagReply(); }
    // The next automatic group (a unit selection of the battle window, a new login).
    void Refresh();
    // Leaving the world ends the running group.
    void Reset();
    // A tapped battle target's position code (side x 10 + slot + 11) as the action's argument.
    bool IsTapAllowed(int32_t positionCode) { return OnBattleAction({positionCode}); }
    // The end of a battle that an event script asked to hear about: the result to present for the
    // mode. Nothing is presented until that feature is built, so the continuation (when given) runs
    // at once.
    void OnBattleEnd(int32_t mode, int32_t id, const std::function<void()>& continuation);
    // The start-up option byte (copied from the start-up state when start-up ends); set, a map
    // entry ends at once.
    uint8_t option = 0;
    // The id the event scripts select (65535: none).
    uint16_t selectedId = 0;
    void SetSelectedId(uint16_t id) { selectedId = id; }
    // Set while pinch zoom of the home scene's camera is blocked.
    uint8_t zoomLock = 0;
    bool IsZoomLocked() const { return zoomLock != 0; }

    // ---- State ----
    int32_t skipTapLimit = 15;
    int32_t skipTaps = 0;
    // The player confirmed skipping all guides and the server's answer is awaited.
    bool skipRequested = false;
    // Guides exist in this build.
    bool enabled = true;
    bool stepActive = false;
    bool ignoreNextAdvance = false;
    int32_t stepNumber = 0;
    GuideGroupRow group{};
    GuideStepRow step{};
    std::function<void()> onFinished;
    int32_t groupKind = 0;
    int32_t stepKind = 0;
    int32_t stepParam = -1;
    std::vector<GuideGroupRow> allGroups;
    bool allGroupsBuilt = false;
    std::deque<Pending> queue;
    uint16_t pendingTrigger = 0;

    // The step rows' fields by their meaning.
    static uint8_t StepKind(const GuideStepRow& s) { return s.value11; }
    static int32_t StepParam(const GuideStepRow& s);
    static int32_t GroupDestination(const GuideGroupRow& g) { return static_cast<int32_t>(g.value9 | (uint32_t{g.value10} << 16)); }

private:
    void TryStartNext();
    void FinishGroup();
    bool NextAutomaticGroup(GuideGroupRow& found);
    static bool OpenGroup(uint16_t groupId, GuideGroupRow& found);
    void CompleteStep(int32_t kind);
    void ShowEndMessage();
    void SendFlag(uint16_t flagId);
    void ClearRunning();
    bool LoggedIn() const;

    bool IsRunningOrQueued(uint16_t groupId) const;

    bool m_StepReplyOut = false;
    bool m_TargetMissing = false;
    // The button a tap step lends the guide window's click area.
    System::Ref<ZorvoEngine::GameObject> m_StepTarget;
    int32_t m_SkipReplyOut = 0;
};
} // namespace Game
