#pragma once
// The four timed tracks of window 60 (activity kinds 4-7): each track holds one activity row per
// difficulty, opens on the days of its schedule package (module 15), has a daily attempt limit, a
// cooldown date and a troop of enemies that follows the player's progress.

#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace System
{
struct DateTime;
}

namespace Game
{
class ActivePackage;

class Win60Track
{
public:
    // Kind 4-7; its cooldown date (module 4's date list) and its schedule package follow from it.
    void Setup(uint8_t kind);
    uint8_t kind = 0;
    int32_t cooldownDateIndex = 0;
    System::Ref<System::String> scheduleText;
    // The rows by difficulty number; difficulty 1 carries the track-wide values.
    std::map<uint8_t, ActivityRow> rows;
    bool open = false;
    uint16_t packageId = 0;

    // A second row of a difficulty is ignored.
    void AddRow(const ActivityRow& row);
    const ActivityRow* GetRow(uint8_t difficulty) const;
    bool IsOpen() const { return open; }
    // 2 for kind 7, 1 for the others.
    int32_t GetProgressGroup() const { return kind == 7 ? 2 : 1; }
    System::Ref<System::String> GetName() const;
    // Kinds 6 and 7: the title text formatted with the troop's role names; 4 and 5: the plain text.
    System::Ref<System::String> GetTitle() const;
    uint16_t GetCurrentTroopId() const;
    // One entry per troop member: its monster's role id, 0 for a member without effect id.
    std::vector<uint16_t> GetTroopRoleIds() const;
    System::Ref<System::String> GetTroopRoleNames() const;
    // Kinds 6 and 7: the troop members' icons; none otherwise.
    System::Ref<System::Array<System::Ref<System::Object>>> GetEnemyIcons() const;
    // The daily limit less today's uses, never below 0 (a counter of 255 reads as no attempts).
    uint8_t GetRemainingAttempts() const;
    uint16_t GetRequiredLevel(uint8_t difficulty) const;
    bool IsUnlocked(uint8_t difficulty) const;
    bool IsCleared(uint8_t difficulty) const;
    // Below 2, or a missing or cleared previous difficulty: true; else text 230195 and false.
    bool CheckPreviousCleared(uint8_t difficulty) const;
    System::DateTime GetNextTime() const;
    void RequestPackage();
    void OnPackage(bool success, const ActivePackage* package);
};

class Win60HelperCtrl final : public Singleton<Win60HelperCtrl>
{
    ZORVO_CLASS(Win60HelperCtrl, Singleton<Win60HelperCtrl>)

public:
    static constexpr int32_t kTrackCount = 4;
    // The server dates the tracks' cooldowns read (kinds 4, 5, 6 and 7).
    static constexpr std::array<uint8_t, 4> kDateIds{8, 9, 10, 12};

    std::array<Win60Track, kTrackCount> tracks;

    void Init() override;
    void CreateTracks();
    void LoadRows();
    // Rows of a kind outside 4-7 are ignored.
    void AddRow(const ActivityRow& row);
    void RefreshPackages();
    void RequestDates();
    // The track of a kind; null for another kind.
    Win60Track* GetTrack(uint8_t kind);

    // Lets the activity controller ask for the tracks (it sits below this controller).
    static void InstallTrackHooks();
};
} // namespace Game
