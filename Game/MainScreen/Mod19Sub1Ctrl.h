#pragma once
// The timed scene activities of server module 19: the activity the player is in (0: none), its start
// and end on the server clock, three goal flags and three counters the server updates while it runs,
// and the team of a team activity. The activity table is sorted once into five id lists by row kind
// (kinds 1, 2, 3, the tracks 4-7 of window 60 and the chapter stages 10), which the activity windows
// read. The controller answers the availability questions of the notice badges, sends the enter
// (19,1) and leave (19,2) requests, watches the end time every frame (the game entry's update runs
// Update) and shows the leave, battle-end and expiry message boxes.

#include "Game/Foundation/Hook.h"

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
struct ActivityRow;
struct RoleRecord;

class Mod19Sub1Ctrl final : public Singleton<Mod19Sub1Ctrl>, public IEventListener<uint16_t>
{
    ZORVO_CLASS(Mod19Sub1Ctrl, Singleton<Mod19Sub1Ctrl>)

public:
    static constexpr int32_t kTeamRoles = 6;
    using IdList = System::Ref<System::List<uint32_t>>;
    struct TeamMember
    {
        System::Ref<System::String> name;
        int64_t valueA = 0;
        int64_t valueB = 0;
    };

    // ---- State ----
    IdList kind1Ids, kind2Ids, kind3Ids, trackIds, chapterIds;
    bool battleEnded = false;
    bool expiryHandled = false;
    std::array<uint32_t, 2> recentIds{};
    // The formation place of each team role; 255: empty.
    std::vector<uint8_t> teamSlots;
    uint32_t activityId = 0;
    std::array<TeamMember, 2> teamMembers{};
    std::vector<RoleRecord> teamRoles;
    std::array<uint8_t, 3> goalFlags{};
    System::DateTime startTime{};
    System::DateTime endTime{};
    std::array<uint8_t, 3> counters{};
    ZorvoEngine::Vector3 entryPosition{};
    uint32_t pendingId = 0;
    System::Ref<System::Array<BattleUnitRecord>> teamFighters;

    // Builds the lists and listens to the periodic reset of the player's counters.
    void Init() override;
    void OnRelease() override;
    void OnEvent(const uint16_t& value) override;

    // ---- Lists ----
    void BuildIdLists();
    // Channel byte 0: every client; 4: none; other values: only the client with that channel code.
    static bool MatchesChannel(uint8_t channel);
    // The client's channel code (the one its login request sends), installed at start-up; without
    // it only the rows of every client are listed.
    using ChannelSource = uint8_t (*)();
    static void SetChannelSource(ChannelSource source) { s_ChannelSource = source; }
    const IdList& GetKind1Ids() const { return kind1Ids; }
    const IdList& GetKind2Ids() const { return kind2Ids; }
    const IdList& GetKind3Ids() const { return kind3Ids; }
    const IdList& GetTrackIds() const { return trackIds; }
    const IdList& GetChapterIds() const { return chapterIds; }
    // Index 0: every kind-2 id; 1-3: the kind-2 ids whose row index byte equals it (list order
    // kept); other indexes leave the list alone.
    void FillKind2Ids(int32_t index, const IdList& list) const;

    // ---- The current activity ----
    // Aliases: IsBusy, the blocking check.
    bool IsActive() const { return activityId != 0; }
    bool IsExpired() const;
    System::TimeSpan GetRemainingTime() const;
    // Alias: GetElapsed.
    System::TimeSpan GetElapsedTime() const;
    bool IsTeamActivity() const;
    bool HasAttemptsLeft() const;
    // Alias: SetActiveValue.
    void SetActivityId(uint32_t id) { activityId = id; }
    uint32_t GetActivityId() const { return activityId; }
    void SetStartTime(System::DateTime time) { startTime = time; }
    void SetEndTime(System::DateTime time) { endTime = time; }
    // Indexes outside 0-2 are ignored. Aliases: SetIndicator, SetCount.
    void SetGoalFlag(int32_t index, uint8_t value);
    void SetCounter(int32_t index, uint8_t value);
    const std::array<uint8_t, 3>& GetGoalFlags() const { return goalFlags; }
    int32_t CountGoalsReached() const;
    int32_t GetCounterSum() const { return int32_t(counters[0]) + counters[1] + counters[2]; }
    // Written by the scene-change reply (2,1).
    void SetPosition(float x, float y, float z) { entryPosition = ZorvoEngine::Vector3{x, y, z}; }
    void SetPendingId(uint32_t id) { pendingId = id; }
    void AddRecentId(uint32_t id);

    // ---- Availability ----
    // The two halves of the row's packed count added (8 bits); a missing row is logged and gives
    // 0. Alias: GetProgressFor.
    static uint8_t GetUsedCount(uint32_t id);
    // Categories 1-3 the kind lists; 4-7 the tracks of window 60; others log and answer false.
    // Aliases: HasEntries, CheckNotice.
    bool HasAvailable(int32_t category);
    static bool AnyAvailable(const IdList& ids);
    static bool IsTrackAvailable(uint8_t trackKind);
    // Window 60's tracks (their controller sits above this one and installs these at start-up;
    // until then the refresh is recorded as "Win60HelperCtrl.RefreshPackages" and no track is open).
    struct TrackHooks
    {
        Hook<void()> refreshPackages{"Mod19Sub1Ctrl::TrackHooks", "refreshPackages"};
        // A track of the kind is open with attempts left.
        Hook<bool(uint8_t kind)> isTrackAvailable{"Mod19Sub1Ctrl::TrackHooks", "isTrackAvailable"};
    };
    static TrackHooks& GetTrackHooks();

    // ---- Requests and dialogs ----
    void SendEnterCurrent();
    // Nothing is sent without a pending id.
    void SendEnterPending();
    static void SendLeave();
    static void Leave();
    void ConfirmLeave();
    void ShowExpiredDialog();
    void ShowBattleEndDialog();
    void OnActivityBattleEnd();
    // The expiry watch, every frame.
    void Update();
    void RefreshActivityWindows();

    // ---- Team ----
    System::Ref<System::Array<BattleUnitRecord>> BuildTeamFighters();
    void ShowTeamFormation();
    void ClearTeamSlots();

    void Reset();
    void ClearSelection();

private:
    static inline Hook<uint8_t()> s_ChannelSource{"Mod19Sub1Ctrl", "ChannelSource"};
    void SendEnter(uint32_t id);
    ActivityRow CurrentRow() const;
    bool m_Listening = false;
};
} // namespace Game
