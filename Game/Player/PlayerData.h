#pragma once
// The state of the logged-in player: the login words, the account profile, the compact progress
// stores (two flag sets, the id/value counter list, keyed entries, two four-bit tables and the
// feature switches), the owned roles with their computed details, the formations, the bag of
// equipment, buffs, skill pages, stage stars and the walk order, as the network replies fill them.

#include "Game/Foundation/Singleton.h"
#include "Game/Foundation/Observable.h"
#include "Game/Records/PlayerRecords.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/PlayerStateRecords.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/UI/Hub/HubRecords.h"
#include "ScriptingAPI/Math/MathTypes.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
struct PendingQuery;
struct PendingStep;

// The stored login account of the device: a byte, the account name, a second text and the server
// ids used with the account (the first is the default server).
class AccountEntry final : public System::Object
{
    ZORVO_CLASS(AccountEntry, System::Object)

#define GAME_ACCOUNT_ENTRY_FIELDS(F)                                                             \
    F(uint8_t, Value, Public)                                                                    \
    F(System::Ref<System::String>, AccountName, Public)                                          \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(System::Ref<System::List<uint16_t>>, ServerIds, Public)
    ZORVO_DECLARE_FIELDS(GAME_ACCOUNT_ENTRY_FIELDS)

    // Both texts empty, a new empty list.
    void Ctor();
    static System::Ref<AccountEntry> Create() { return System::New<AccountEntry>(); }
    bool HasAccountName() const { return !System::String::IsNullOrEmpty(AccountName); }
};

// The event hub's tier-changed record (channel DirectRecord).
class TierChange final : public DirectRecord
{
    ZORVO_CLASS(TierChange, DirectRecord)
    void Ctor(uint8_t oldTier, uint8_t newTier)
    {
        OldTier = oldTier;
        NewTier = newTier;
    }
    uint8_t OldTier;
    uint8_t NewTier;
};

class PlayerData final : public Singleton<PlayerData>
{
    ZORVO_CLASS(PlayerData, Singleton<PlayerData>)

    static constexpr int32_t kFlagBytes = 1024;
    static constexpr int32_t kCounterCount = 100;
    static constexpr int32_t kFlagBBytes = 512;
    static constexpr int32_t kKeyedEntryCount = 20;
    static constexpr int32_t kStepBytes = 512;
    static constexpr int32_t kStageBytes = 50;
    static constexpr int32_t kSwitchBytes = 8;
    static constexpr int32_t kRoleSlots = 100;
    static constexpr int32_t kFormationCount = 3;
    static constexpr int32_t kFormationSlots = 6;
    static constexpr int32_t kBagBaseCapacity = 12;
    static constexpr int32_t kBagInitialLength = 72;
    static constexpr int32_t kBuffSlots = 20;
    static constexpr int32_t kSkillPageCount = 5;
    static constexpr int32_t kEquipPositions = 10;
    static constexpr uint16_t kNoBagIndex = 0xFFFF;

#define GAME_PLAYER_DATA_FIELDS(F)                                                               \
    F(uint16_t, ServerId, Public)                                                                \
    F(uint16_t, LoginWord2, Public)                                                              \
    F(uint16_t, LoginWord1, Public)                                                              \
    F(PlayerProfile, Profile, Public)                                                            \
    F(System::Ref<System::Array<CounterEntry>>, Counters, Public)                                \
    F(System::Ref<System::Array<uint8_t>>, Flags, Public)                                        \
    F(System::Ref<System::Array<uint8_t>>, FlagsB, Public)                                       \
    F(System::Ref<System::Array<KeyedEntry>>, KeyedEntries, Public)                              \
    F(System::Ref<System::Array<uint8_t>>, StepTable, Public)                                    \
    F(System::Ref<System::Array<uint8_t>>, StageBytes, Public)                                   \
    F(System::Ref<System::Array<uint8_t>>, FeatureSwitches, Public)                              \
    F(LastCounterChange, LastCounter, Public)                                                    \
    F(LastFlagChange, LastFlag, Public)                                                          \
    F(System::Boolean, Loaded, Public)                                                           \
    F(System::Ref<System::String>, VictoryPhrase, Public)                                        \
    F(System::Ref<System::String>, DefeatPhrase, Public)                                         \
    F(System::Ref<System::Array<EquipRecord>>, Bag, Public)                                      \
    F(System::Ref<System::Array<RoleRecord>>, Roles, Public)                                     \
    F(System::Ref<System::Array<RoleDetailRecord>>, Details, Public)                             \
    F(uint8_t, CurrentFormation, Public)                                                         \
    F(System::Ref<System::Array<FormationRecord>>, Formations, Public)                           \
    F(System::Ref<PlayerStageStars>, StageStars, Public)                                         \
    F(BattlePair, Pair, Public)                                                                  \
    F(uint16_t, RoleCapacity, Public)                                                            \
    F(uint16_t, ExtraBagSlots, Public)                                                           \
    F(uint16_t, CurrentMapId, Public)                                                            \
    F(ZorvoEngine::Vector3, Position, Public)                                                    \
    F(uint32_t, Amount312, Public)                                                               \
    F(System::Ref<System::Array<System::Ref<System::Array<uint8_t>>>>, SkillPages, Public)       \
    F(uint32_t, Amount328, Public)                                                               \
    F(System::Ref<System::Array<BuffRecord>>, Buffs, Public)                                     \
    F(WalkTarget, Walk, Public)                                                                  \
    F(ZorvoEngine::Vector3, Destination, Public)                                                 \
    F(uint8_t, PendingState, Public)                                                             \
    F(WalkTarget, PendingTarget, Public)                                                         \
    F(System::Boolean, BattleSwitchA, Public)                                                    \
    F(System::Boolean, BattleSwitchB, Public)                                                    \
    F(System::Boolean, MoveFlag, Public)                                                         \
    F(System::Boolean, ActionFlag, Public)                                                       \
    F(System::Boolean, SceneEntered, Public)                                                     \
    F(System::Boolean, SceneReadyHandled, Public)                                                \
    F(uint16_t, SceneValue448, Public)                                                           \
    F(uint32_t, LastClearedStage, Public)                                                        \
    F(uint16_t, Value456, Public)                                                                \
    F(uint8_t, Value458, Public)                                                                 \
    F(System::Ref<System::List<BuffRecord>>, BuffWorkList, Public)                               \
    F(System::Ref<System::List<uint8_t>>, TemporaryRoles, Public)                                \
    F(System::Ref<AccountEntry>, Account, Public)
    ZORVO_DECLARE_FIELDS(GAME_PLAYER_DATA_FIELDS)

    // The 16-bit game value the login reply sends last (a static setting of the game).
    static uint16_t s_GameValue;

    void Ctor();

    uint16_t GetServerId() const { return ServerId; }
    void SetServerId(uint16_t id) { ServerId = id; }
    uint16_t GetLoginWord1() const { return LoginWord1; }
    void SetLoginWord1(uint16_t v) { LoginWord1 = v; }
    uint16_t GetLoginWord2() const { return LoginWord2; }
    void SetLoginWord2(uint16_t v) { LoginWord2 = v; }

    PlayerProfile GetProfile() const { return Profile; }
    // Stores the record, then strips the padding of its texts.
    void SetProfile(const PlayerProfile& profile);
    uint32_t GetPlayerId() const { return Profile.PlayerId; }
    System::Ref<System::String> GetPlayerName() const;
    void SetPlayerName(const System::Ref<System::String>& name);
    uint8_t GetGender() const { return Profile.Gender; }
    uint8_t GetCategory() const { return Profile.Category; }
    uint32_t GetCurrency1() const { return Profile.Currency1; }
    uint32_t GetCurrency2() const { return Profile.Currency2; }
    uint8_t GetTier() const { return Profile.Tier.Tier; }
    uint16_t GetGroupId() const { return Profile.GroupId; }
    uint8_t GetSide() const { return Profile.Side; }
    // Both main-currency amounts become their sum.
    void MergeCurrencies();
    // The end of the login: the currencies merged, the formations copied, the stage stars built.
    void CompleteLogin();

    // Change events go out on the event hub: a counter stored or removed (PlayerSlotValue), a main
    // flag set or cleared (PlayerFlag), a periodic reset (ShortValue, PeriodicResetEvent::Pack), a
    // tier change (DirectRecord, a TierChange) and a walk begun (MoveCode 3).

    // Main flag set, flags 1-8192. SetFlag and ClearFlag announce the change (also when the bit
    // already had that state); the byte writes that load the set do not.
    bool HasFlag(int32_t id) const;
    void SetFlag(int32_t id);
    void ClearFlag(int32_t id);
    void SetFlagBit(int32_t id, bool set) { set ? SetFlag(id) : ClearFlag(id); }
    // Stores a whole byte when 0 <= position < 1024; otherwise nothing.
    void SetFlagByte(int32_t position, uint8_t value);
    void ClearFlags();
    System::Ref<System::Array<uint8_t>> GetFlagBytes() const { return Flags; }
    void SetFlagBytes(const System::Ref<System::Array<uint8_t>>& bytes)
    {
        Flags = bytes;
        ++m_FlagsVersion;
    }
    LastFlagChange GetLastFlagChange() const { return LastFlag; }
    // Changes with every write of the main flag set through these operations and with every new
    // player state (for caches of what the flags decide).
    uint32_t GetFlagsVersion() const { return m_FlagsVersion; }

    // Second flag set, flags 1-4096, no events. Mode 1 sets, mode 2 clears, others nothing.
    bool HasFlagB(int32_t id) const;
    void SetFlagB(int32_t mode, int32_t id);
    // IndexOutOfRangeException outside the table (nothing is written).
    void SetFlagBByte(int32_t position, uint8_t value);

    // Counter list: 100 entries, id 0 marks a free one.
    CounterEntry GetCounter(uint16_t id) const;
    bool HasCounter(uint16_t id) const { return FindCounterIndex(id) >= 0; }
    int32_t FindCounterIndex(uint16_t id) const;
    int32_t FindFreeCounterSlot() const;
    CounterEntry GetCounterEntryAt(int32_t index) const;
    // Stores the entry when the index is valid; an entry with an id announces itself.
    void SetCounterEntry(int32_t index, const CounterEntry& entry);
    void AddCounter(uint16_t id, uint16_t value);
    void SetCounterValueAt(int32_t index, uint16_t value);
    void SetCounterValue(uint16_t id, uint16_t value, bool add);
    void SetCounterValueAtOrAdd(int32_t index, uint16_t id, uint16_t value, bool add);
    void ClearCounterAt(int32_t index);
    void RemoveCounter(uint16_t id);
    System::Ref<System::Array<CounterEntry>> GetCounterArray() const { return Counters; }
    LastCounterChange GetLastCounterChange() const { return LastCounter; }

    // Keyed entries: the first entry with the 16-bit key, all-zero when absent.
    KeyedEntry GetKeyedEntry(uint16_t key) const;
    uint64_t GetKeyedEntryValue(uint16_t key) const;
    bool HasKeyedEntry(uint16_t key) const;
    void SetKeyedEntryAt(int32_t index, const KeyedEntry& entry);
    void ClearKeyedEntryAt(int32_t index);

    // Four-bit tables. GetStep: number 0 counts as 1; 255 beyond the table or for a half other
    // than 1 (low bits) and 2 (high bits).
    uint8_t GetStep(int32_t number, int32_t half) const;
    // IndexOutOfRangeException outside the table (nothing is written).
    void SetStepByte(int32_t position, uint8_t value);
    void ClearStepTable();
    // 1-100: odd numbers the low four bits, even numbers the high four bits; others 255.
    uint8_t GetStageNibble(int32_t number) const;
    void SetStageByte(int32_t position, uint8_t value);
    // Copies 50 bytes from the source at the start offset (ArgumentException when the source
    // holds fewer).
    void CopyStageTable(const System::Ref<System::Array<uint8_t>>& source, int32_t start);
    // The 50 bytes as 100 group counters of 4 bits: counter n (1-100) in byte (n - 1) / 2, odd n
    // the low bits, even n the high; 255 for any other n.
    uint8_t GetGroupCounter(int32_t n) const;

    // The periodic reset of daily state: flags 7001-7900 and counters 1001-2000 always; with
    // second also flags 8001-8100 and counters 2001-2950; with third flags 7901-8000 and counters
    // 2951-3000; the stage and step tables always. Counter removals raise no events; the reset
    // event follows.
    void ResetPeriodicState(bool second, bool third);
    // The state's own reset, then the periodic resets of the feature controllers in this order
    // (Game/Foundation/AccountResets.h), then the periodic-reset event.
    static const std::vector<std::string>& PeriodicResetOrder();
    void OnPeriodicReset(bool second, bool third);
    void ResetPeriodic(bool second, bool third) { OnPeriodicReset(second, third); }

    // ---- Hooks to code above the player state (see PlayerHooks.h) ----
    static PlayerHooks& Hooks();
    static PlayerTables& Tables();
    static SceneHooks& Scene();

    // ---- The device's login account ----
    // The marker an account name may hold.
    static constexpr const char16_t* kAccountMarker = u"#guest";
    System::Ref<AccountEntry> GetAccountEntry() const { return Account; }
    uint8_t GetAccountByte() const { return Account ? Account->Value : 0; }
    System::Ref<System::String> GetAccountName() const;
    System::Ref<System::String> GetAccountText() const;
    // Takes the settings store's account entry (the store also sets the server id).
    void ReloadAccountEntry();
    bool AccountNameHasMarker() const;

    // ---- Plain accessors ----
    System::Ref<System::String> GetVictoryPhrase() const;
    System::Ref<System::String> GetDefeatPhrase() const;
    void SetVictoryPhrase(const System::Ref<System::String>& text) { VictoryPhrase = text; }
    void SetDefeatPhrase(const System::Ref<System::String>& text) { DefeatPhrase = text; }
    void SetCurrency1(uint32_t v) { Profile.Currency1 = v; }
    void SetCurrency2(uint32_t v) { Profile.Currency2 = v; }
    uint32_t GetCurrency3() const { return Profile.Currency3; }
    void SetCurrency3(uint32_t v) { Profile.Currency3 = v; }
    uint32_t GetCurrency4() const { return Profile.Currency4; }
    void SetCurrency4(uint32_t v) { Profile.Currency4 = v; }
    // Reply (4, 100): both main-currency amounts become the sum of the two values.
    void SetMainCurrency(uint32_t a, uint32_t b);
#define GAME_PLAYER_AMOUNT_ACCESSORS(Name, Type)                                                 \
    Type Get##Name() const { return Profile.Name; }                                              \
    void Set##Name(Type v) { Profile.Name = v; }
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount14, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount15, uint8_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount16, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount17, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount18, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount19, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount20, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount21, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount23, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(Amount24, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(GroupValue, uint32_t)
    GAME_PLAYER_AMOUNT_ACCESSORS(GroupValue2, uint16_t)
#undef GAME_PLAYER_AMOUNT_ACCESSORS
    void SetGroupId(uint16_t id) { Profile.GroupId = id; }
    void SetSide(uint8_t side) { Profile.Side = side; }
    uint32_t GetTierPoints() const { return Profile.Tier.TierPoints; }
    void SetTierPoints(uint32_t v) { Profile.Tier.TierPoints = v; }
    // Stores the tier; a different tier than the stored one is announced (old, new).
    void SetTier(uint8_t tier);
    System::Ref<System::Array<uint8_t>> GetFeatureSwitches() const { return FeatureSwitches; }
    void SetFeatureSwitches(const System::Ref<System::Array<uint8_t>>& bytes) { FeatureSwitches = bytes; }
    uint16_t GetCurrentMapId() const { return CurrentMapId; }
    void SetCurrentMapId(uint16_t id) { CurrentMapId = id; }
    ZorvoEngine::Vector3 GetPosition() const { return Position; }
    void SetPosition(const ZorvoEngine::Vector3& p) { Position = p; }
    uint16_t GetRoleCapacity() const { return RoleCapacity; }
    void SetRoleCapacity(uint16_t n) { RoleCapacity = n; }
    uint16_t GetExtraBagSlots() const { return ExtraBagSlots; }
    uint32_t GetAmount312() const { return Amount312; }
    // The relation capacity of (8,3): the most friends the player may have.
    uint32_t GetFriendLimit() const { return Amount312; }
    // The player's server number, and the address of that server from the server list (empty when
    // the list does not hold it).
    uint16_t GetServerNumber() const { return ServerId; }
    System::Ref<System::String> GetServerHost() const;
    void SetAmount312(uint32_t v) { Amount312 = v; }
    uint32_t GetAmount328() const { return Amount328; }
    void SetAmount328(uint32_t v) { Amount328 = v; }
    BattlePair GetBattlePair() const { return Pair; }
    void SetBattlePair(const BattlePair& pair) { Pair = pair; }
    // The battle code's test of a value against the pair (false while it is not installed).
    bool TestBattlePair(int32_t value) const;
    // Battle rolls on the pair (row and cursor in its value, step beside it): a number in [0, n)
    // drawn from the random-digit table; the state moves on (PlayerDataBattle.cpp).
    int32_t RandomBelow(int32_t n);
    // Row, cursor << 8 and step << 16.
    uint32_t GetRandomState() const;
    void SetRandomState(uint32_t packed);
    // The first 8 bytes of role record 0 (0 while there is none).
    uint64_t GetMainRoleUid() const;
    // The player's own line-up: the battle units of the current formation's places.
    System::Ref<System::Array<BattleUnitRecord>> GetLineUp() const { return BuildFormationUnits(); }
    // The bonus list the battle applies to the own units: the buff row id of buff slot i (0 = none).
    static constexpr int32_t kBonusSlots = kBuffSlots;
    uint16_t GetBonusId(int32_t slot) const;
    // The marker of the fight in progress (0 = none); a local battle start resets it.
    int32_t GetFightMarker() const { return m_FightMarker; }
    void SetFightMarker(int32_t marker) { m_FightMarker = marker; }
    void ResetFightMarker() { m_FightMarker = 0; }
    // The developer switches of replies (5,200) and (5,201): no encounter roll; every damage entry
    // of the battle calculation deals 100000 (the battle's test byte).
    bool GetDevNoEncounterRoll() const { return m_DevNoEncounterRoll; }
    void SetDevNoEncounterRoll(bool on) { m_DevNoEncounterRoll = on; }
    bool GetDevFixedHitValue() const { return m_DevFixedHitValue; }
    void SetDevFixedHitValue(bool on) { m_DevFixedHitValue = on; }
    uint16_t GetValue456() const { return Value456; }
    uint8_t GetValue458() const { return Value458; }
    void SetValue458(uint8_t v) { Value458 = v; }
    // Level and experience of role 0 (0 and zero records while the role array does not exist).
    uint16_t GetLevel() const;
    void SetMainRoleLevel(uint16_t level);
    LevelExp GetMainRoleLevelExp() const;
    void SetMainRoleLevelExp(const LevelExp& value);
    uint32_t GetMainRoleExp() const;
    void SetMainRoleExp(uint32_t exp);

    // ---- Derived queries ----
    // The name and second text of the server row of ServerId; empty when there is none.
    System::Ref<System::String> GetServerName() const;
    System::Ref<System::String> GetServerText2() const;
    // The first server's id, 1 when the list is empty.
    static uint16_t GetFirstServerId();
    // (x cos a - y sin a, x sin a + y cos a), a in degrees.
    static ZorvoEngine::Vector2 RotateVector2(float x, float y, float degrees);

    // ---- Logout ----
    void ResetForLogout();

    // ---- Roles (slot 0 is the player's own character) ----
    RoleRecord GetRole(int32_t index) const;
    // The stored record itself (no copy), null outside the role array; valid until the roles change.
    const RoleRecord* StoredRole(int32_t index) const;
    bool IsRoleOccupied(int32_t index) const { return GetRole(index).roleId != 0; }
    int32_t GetRoleCount() const;
    int32_t GetRoleArrayLength() const { return Roles ? Roles->GetLength() : 0; }
    System::Ref<System::List<RoleRecord>> FindRolesById(uint16_t roleId) const;
    void FillRoleView(int32_t index, RoleRecord& destination) const;
    // Setters raise IndexOutOfRangeException for an index outside the array.
    void SetRole(int32_t index, const RoleRecord& record, bool refresh);
    void StoreRole(int32_t index, const RoleRecord& record, bool refresh);
    void ResetRoles();
    // The level and experience of the role at the index; its detail is computed again.
    void SetLevelRecord(int32_t index, const LevelExp& record);
    void SetRoleBytes(int32_t index, const System::Ref<System::Array<uint8_t>>& bytes);
    void SetRoleBusyFlag(int32_t index, uint8_t value);
    uint8_t GetMainRoleTypeByte() const;
    static uint8_t GetRoleRowTypeByte(uint16_t roleId);
    int32_t CountRolesByGrade(uint8_t value, bool orHigher) const;
    int32_t CountRolesByRowByte60(uint8_t value, bool orHigher) const;
    int32_t CountRolesByStepTier(uint8_t value, bool orHigher) const;
    int32_t CountRolesWithLevel(uint16_t level) const;
    int32_t CountRolesByByte3(uint8_t value, bool orHigher) const;

    // ---- Formations ----
    FormationRecord GetFormation(int32_t index) const;
    uint8_t GetCurrentFormationIndex() const { return CurrentFormation; }
    void SetCurrentFormationIndex(int32_t index);
    int32_t GetFormationValue(int32_t index) const;
    void SetFormationValue(int32_t index, int32_t value);
    void SetFormationSlotRaw(int32_t formation, int32_t slot, const FormationSlot& value);
    // Role index in the low byte, position in the high byte; 0 for a slot of 6 or more.
    uint16_t GetFormationSlotValue(int32_t formation, int32_t slot) const;
    void ResetFormations();
    void SetFormation(int32_t formation, int32_t value, const System::Ref<System::Array<FormationSlot>>& slots);
    void MarkFormationRolesBusy();
    int32_t GetFormationPower() const;
    int32_t GetFormationPowerWith(int32_t roleIndex, const RoleDetailRecord& detail) const;
    static int32_t SumDetailPower(const System::Ref<System::Array<RoleDetailRecord>>& details);
    // The six battle units of the current formation: a place whose role is occupied and has
    // attribute 9 gets the battle code's unit, the others a default unit.
    System::Ref<System::Array<BattleUnitRecord>> BuildFormationUnits() const;

    // ---- Temporary roles ----
    void AddTemporaryRole(uint16_t roleId, uint16_t level, int32_t slot, int32_t position);
    // The role slot taken, 255 when the array is full or the free slot is already temporary.
    uint8_t ReserveTemporaryRole(uint16_t roleId, uint16_t level);
    void PlaceInFirstFormation(int32_t roleIndex, int32_t slot, int32_t position);
    void RemoveTemporaryRoles();

    // ---- Bag and role equipment ----
    int32_t GetBagCapacity() const { return ExtraBagSlots + kBagBaseCapacity; }
    void SetExtraBagSlots(uint16_t n);
    void SetExtraBagSlotsAndRefresh(uint16_t n);
    System::Ref<System::Array<EquipRecord>> GetEquipRecords() const { return Bag; }
    void SetEquipRecords(const System::Ref<System::Array<EquipRecord>>& bag) { Bag = bag; }
    EquipRecord GetEquipRecord(int32_t index) const;
    void SetEquipRecord(int32_t index, const EquipRecord& record);
    void ResetEquipRecord(int32_t index);
    void ResetAllEquipRecords();
    void SetEquipHolder(int32_t index, uint8_t holder);
    void EquipOnRole(int32_t bagIndex, int32_t roleIndex);
    void RebuildRoleEquipSlots(int32_t roleIndex);
    void RebuildAllEquipSlots();
    void UnequipAllFromRole(int32_t roleIndex);
    System::Ref<System::Array<EquipRecord>> GetRoleEquipRecords(const System::Ref<System::Array<uint16_t>>& slots) const;
    int32_t GetMountSpeedValue();
    // Equipment position of an item kind (0-6; position 7 is the second record of kind 114).
    static int32_t EquipPositionOfKind(uint8_t kind);
    static EquipRecord DefaultEquipRecord();
    // Bag records of the item (one per record).
    int32_t CountBagItem(uint16_t itemId) const;

    // ---- Role details ----
    void RefreshRoleDetail(int32_t index);
    void RefreshAllRoleDetails();
    void RefreshFormationRoleDetails();
    void RefreshAllWithPowerNotice();
    RoleDetailRecord ComputeDetailWith(int32_t index, const RoleRecord& record);
    RoleCalcInput BuildCalcInput(int32_t index, int32_t formationValue,
                                 const System::Ref<System::Array<FormationSlot>>& formationSlots);
    RoleCalcInput BuildCalcInputCurrent(int32_t index);
    // The role's fight values as it would fight in a formation of these slots and that item (the
    // formation window's working copy): a role the slots hold counts as placed.
    RoleCalcInput ComputeFormationFight(int32_t index, int32_t itemSlot, const System::Ref<System::Array<FormationSlot>>& slots);
    RoleCalcInput BuildCalcInputFor(int32_t index, int32_t formation);
    StatBonusSet ComputeFlagBonuses() const;
    void ComputeSkillBonuses(StatBonusSet& low, StatBonusSet& high) const;
    void ComputeRoleValue(int32_t index, int32_t kind);
    RoleDetailRecord GetRoleDetail(int32_t index) const;
    void SetRoleDetail(int32_t index, const RoleDetailRecord& detail);
    void ResetRoleDetail(int32_t index);
    void ResetRoleDetails();
    void ResetDetailFlags();
    // Whether option i of a role of that kind is open.
    static bool IsOptionOpen(int32_t option, uint8_t roleKind);
    static RoleCalcInput DefaultCalcInput();
    void SetLoaded(bool loaded) { Loaded = loaded; }

    // ---- Buffs, skill pages ----
    void ApplyBuff(uint16_t rowId, int32_t slot);
    void ResetBuffs();
    void CollectBuffsOfKind(uint8_t kind);
    int32_t SumBuffValues(int32_t kind);
    BuffRecord GetBuff(int32_t slot) const;
    void SetSkillPage(int32_t n, const System::Ref<System::Array<uint8_t>>& page);
    void SetSkillLevel(int32_t n, int32_t position, uint8_t level);
    System::Ref<System::Array<uint8_t>> GetSkillPage(int32_t n) const;
    void ClearSkillPages();

    // ---- Stage stars ----
    void SetStageStars(uint32_t key, uint8_t stars, uint8_t maximum);
    // KeyNotFoundException for a key without an entry.
    void SetStageStarCount(uint32_t key, uint8_t stars);
    void SetChapterStarCount(uint32_t key, uint8_t stars) { SetStageStarCount(key, stars); }
    StageStarEntry GetStageStars(uint32_t key) const;
    void InitStageStars();
    void ComputeStageStars();
    void UpdateStageStars();
    void ResetStageStars();
    uint32_t GetLastClearedStage() const { return LastClearedStage; }
    static uint32_t ChapterKeyOf(uint32_t stageKey) { return stageKey / 1000 * 1000 + stageKey % 10; }

    // ---- The next battle's context ----
    // What the stage detail window hands to the next battle: three values, a mode and two
    // durations in seconds; kept until the next one replaces it.
    struct BattleContext
    {
        int32_t valueA = 0;
        int16_t valueB = 0;
        int16_t valueC = 0;
        int32_t mode = 0;
        float durationD = 0;
        float durationE = 0;
    };
    void SetBattleContext(int32_t valueA, int16_t valueB, int16_t valueC, int32_t mode, float durationD, float durationE)
    {
        m_BattleContext = BattleContext{valueA, valueB, valueC, mode, durationD, durationE};
    }
    BattleContext GetBattleContext() const { return m_BattleContext; }
    BattleContext m_BattleContext;

    // ---- Walk orders ----
    WalkTarget GetWalkTarget() const { return Walk; }
    WalkTarget GetPendingTarget() const { return PendingTarget; }
    uint8_t GetPendingState() const { return PendingState; }
    void ClearWalkTarget();
    void ClearPendingTarget();
    void SetPendingTarget(const WalkTarget& target);
    void SetPendingTargetValues(uint16_t scene, float x, float z, uint8_t type, uint16_t id, uint8_t state);
    void SetWalkTargetValues(uint16_t scene, float x, float z, uint8_t type, uint16_t id);
    void ClearWalkTargetIfHere();
    bool IsPendingWalkAllowed() const;
    void OnHomeEvent(int32_t code);
    void OnSceneEvent(int32_t code);
    // Kind 1 with at least three integers: a walk to (scene, x / 1000, z / 1000).
    void OnWalkEvent(int32_t kind, const std::vector<int32_t>& values);
    ZorvoEngine::Vector3 GetDestination() const { return Destination; }
    // Where the player returns after a battle that an event script started (mode 4: the default
    // return; 2: to the map and place below; 0-2 set by the scripts' return-point step).
    struct ReturnPoint
    {
        uint8_t mode = 4;
        uint16_t map = 0;
        float x = 0;
        float z = 0;
        uint8_t kind = 0;
        uint16_t value = 0;
    };
    ReturnPoint GetReturnPoint() const { return m_ReturnPoint; }
    void SetReturnPoint(const ReturnPoint& point) { m_ReturnPoint = point; }
    ReturnPoint m_ReturnPoint;
    bool WalkTo(uint16_t sceneId, uint8_t targetType, uint16_t targetId, std::function<void()> callback, bool remember,
                uint32_t actorId, float x, float z, float range);
    bool WalkToTarget(const WalkTarget& target, std::function<void()> callback, bool remember);
    void OnWalkArrived(bool arrived);
    bool ContinueWalk();
    void ResumePendingWalk();
    void OnSceneReady();
    void GoToDestination(uint16_t destId, std::function<void()> onStart, std::function<void()> onFail);
    void SendTeleportRequest(uint16_t destId);
    // The way to a destination as a step to run later (kinds 0-4 at once; 5-7 after entry 136's
    // query says yes; none for kind 8 and above, or kind 7 without a return scene).
    void BuildDestinationAction(uint16_t destId, std::function<void(std::shared_ptr<PendingStep>)> callback);
    // The travel of an order, after entry 139's query says yes.
    void BuildTargetAction(const WrappedEntry& order, std::function<void(std::shared_ptr<PendingQuery>)> callback);
    static constexpr float kWalkRange = 2.5f;

private:
    // Every flag write and every new player state take the next number.
    static inline uint32_t m_FlagsVersion = 0;
    int32_t m_FightMarker = 0;
    bool m_DevNoEncounterRoll = false;
    bool m_DevFixedHitValue = false;
    static void InstallTextSource();
    // The configuration store's text lookup and flag test answered by the text code and this state.
    static void InstallTableHooks();
    void ClearFlagRange(int32_t first, int32_t last);
    void RemoveCounterRange(int32_t first, int32_t last);
    void RaiseFlag(int32_t id, uint8_t state);
    RoleCalcInput BuildCalcInputImpl(int32_t index, int32_t formationValue,
                                     const System::Ref<System::Array<FormationSlot>>& formationSlots, bool partners,
                                     bool placedBySlots = false);
    RoleRecord& RoleAt(int32_t index);
    FormationRecord& FormationAt(int32_t index);
    void AddPartnerBonuses(int32_t index, RoleCalcInput& input);
};
} // namespace Game
