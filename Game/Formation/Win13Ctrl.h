#pragma once
// The formation controller. The player owns three formations of six slots; a slot holds one of the
// player's roles on one of nine places (a 3 x 3 grid, places 3-5 the middle row, 1, 4 and 7 the
// middle column). The controller keeps an editable working copy of the formations apart from the
// player state's own: window 13's edits change only the working copy and mark the formation dirty;
// leaving the window saves ((4,13) when the selected formation is not the current one, then one
// (4,9) per dirty formation), and each acknowledged formation is stored back into the player state.
// It also holds the figures of window 13's other pages, the six posts, the formation items and the
// two timed slots of window 28, and answers the membership queries other features ask. The edits
// other features start (AddRole, ReplaceRole, SaveFormations) are also traced in
// Game/Foundation/ReplySink.h for their tests.

#include "Game/Foundation/Hook.h"

#include "Game/Formation/FormationRecords.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Module4/Mod4Sub106Entries.h"
#include "Game/Records/PlayerStateRecords.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
struct RoleRecord;
class Win13View;

// What the formation controller asks of code above it; installed at start-up. An empty entry does
// nothing.
struct FormationServices
{
    // Window 13's pooled models, pool entry = place: an entry moved to another index, two entries
    // exchanged, an entry's local position.
    Hook<void(int32_t from, int32_t to)> MoveModel{"FormationServices", "MoveModel"};
    Hook<void(int32_t a, int32_t b)> SwapModels{"FormationServices", "SwapModels"};
    Hook<void(int32_t index, float x, float y, float z)> SetModelPosition{"FormationServices", "SetModelPosition"};
    // The role statistics: the bits of the role's links active in the formation (its worn items'
    // equipment indices, the formation's item and slots).
    Hook<void(uint8_t& linkBits, uint8_t roleIndex, const System::Ref<System::Array<uint16_t>>& equipSlots,
                       const FormationRecord& formation)> EvaluateLinks{"FormationServices", "EvaluateLinks"};
    // A floating change of the power and the window that shows it.
    Hook<void(int32_t oldPower, int32_t newPower)> ShowPowerChange{"FormationServices", "ShowPowerChange"};
    // The main window's notice marks.
    Hook<void()> RefreshNoticeMarks{"FormationServices", "RefreshNoticeMarks"};
    // Window 28 redraws the row of a timed slot.
    Hook<void(uint8_t slot)> RefreshTimedSlotRow{"FormationServices", "RefreshTimedSlotRow", "set by window 28 while it is loaded"};
    // Window 29 selects an item of the list.
    Hook<void(int32_t index)> SelectItemInWindow29{"FormationServices", "SelectItemInWindow29", "set by window 29 while it is loaded"};
    // The module-7 group: whether it is active and the state byte of a member (1-3 in use).
    Hook<bool()> IsGroupActive{"FormationServices", "IsGroupActive"};
    Hook<int32_t(int32_t memberIndex)> GroupMemberState{"FormationServices", "GroupMemberState"};
    // The role list: it opens with no role selected and calls back with the role picked.
    Hook<void(std::function<void()> onPicked)> PrepareRolePicker{"FormationServices", "PrepareRolePicker"};
    Hook<uint8_t()> PickedRole{"FormationServices", "PickedRole"};
};

class Win13Ctrl final : public Singleton<Win13Ctrl>
{
    ZORVO_CLASS(Win13Ctrl, Singleton<Win13Ctrl>)

public:
    static constexpr int32_t kFormationCount = 3;
    static constexpr int32_t kSlotCount = 6;
    static constexpr int32_t kPlaceCount = 9;
    static constexpr int32_t kTimedSlotCount = 2;
    // Another name of it.
    static constexpr int32_t TimedSlotCount = kTimedSlotCount;
    static constexpr uint8_t kNoPlace = 255;
    static constexpr uint8_t kNoRole = 255;
    // Said when the player picks a formation without a general: it is shown to be filled, and the
    // current formation stays until it has one.
    static constexpr const char16_t* kEmptyFormationMessage =
        u"This formation has no general yet; it becomes the current one once it has.";
    static constexpr int32_t kWindow = 13;
    static constexpr uint8_t kFormationItemKind = 151;

    static FormationServices& Services();

    void Init() override;
    // The player state's hooks: the working copy loaded after login, the membership of the current
    // formation and the posts as its partner list.
    static void InstallHooks();

    // ---- The formation of an activity team ----
    // One place of it: the role's id, the role's byte and its place.
    struct TeamEntry
    {
        uint16_t roleId = 0;
        uint8_t roleByte = 0;
        uint8_t slot = 0;
    };
    static constexpr int32_t kTeamEntries = 6;
    const std::vector<TeamEntry>& GetFormationArray() const { return teamFormation; }
    void SetFormationArray(const std::vector<TeamEntry>& entries) { teamFormation = entries; }
    // Every entry zeroed.
    void ClearFormationArray() { teamFormation.assign(kTeamEntries, TeamEntry{}); }
    // Navigates to window 13 with [1, 1].
    void OpenFormationWindow();
    std::vector<TeamEntry> teamFormation = std::vector<TeamEntry>(kTeamEntries);

    // ---- The working copy and its save (formation controller) ----
    Win13View* GetWindow();
    // The next show of window 13 takes its tab and page from its parameters again (login flow).
    void MarkWindowStale();
    void LoadFormations();
    void RefreshItemSlots();
    void RefreshPlaceColliders();
    // The selection follows the player's current formation (reply (4,12)). Another name:
    // SyncSelectedFormation.
    void SelectCurrentFormation();
    uint8_t GetSelectedFormation() const { return selectedFormation; }
    void SetSelectedFormation(uint8_t index) { selectedFormation = index; }
    // The working record (a default one before the first load or for an index out of range).
    // Other name: GetFormation (working).
    FormationRecord GetWorkingFormation(int32_t index) const;
    uint16_t GetSlot(int32_t formation, int32_t slot) const;
    void MarkDirty(int32_t formation);
    bool IsDirty(int32_t formation) const;
    // The working record into the player state. Another name: CommitFormation.
    void StoreFormation(int32_t formation);
    // The selection becomes the player's current formation (reply (4,13)).
    void MakeSelectionCurrent();
    // Sends the pending changes; true when anything was sent. Another name: SendPendingChanges.
    bool SaveFormations();
    void SetOpenDetailAfterSave(bool value) { openDetailAfterSave = value; }
    bool GetOpenDetailAfterSave() const { return openDetailAfterSave; }
    // A (4,9) reply counted down: true when it was the last one expected. Another name:
    // CountDownSaves.
    bool OnFormationSaved();
    // A refused (4,9) reply: the oldest formation sent and not yet acknowledged goes back to the one
    // the server kept, and the person is told.
    void OnFormationRefused();
    // A (4,9) reply acknowledged the formation; false when no save of it was waiting.
    bool OnFormationAcknowledged(int32_t formation);
    // The working copy of the formation is the stored one again, with nothing to send.
    void RestoreFormation(int32_t formation);
    // The words of a refused save.
    static constexpr int32_t kSaveRefusedText = 99602;
    // The words of a replace or a general's details asked for a place on which no general stands.
    static constexpr int32_t kNoGeneralOnPlaceText = 99643;
    bool IsAnyDirty() const;
    int32_t GetPendingSaves() const { return pendingSaves; }
    const std::array<FigureRecord, kSlotCount>& GetFigures() const { return figures; }
    void SetFigures(const std::array<FigureRecord, kSlotCount>& value) { figures = value; }
    void ClearFigures();
    void SetViewedFormation(const std::array<FigureRecord, kSlotCount>& value, const EquipRecord& item, uint16_t value16);
    EquipRecord GetViewedItem() const { return viewedItem; }
    uint16_t GetViewedValue() const { return viewedValue; }
    static void OpenGroupPage();
    static void OpenViewPage();
    void StartWindowRefresh();

    // ---- Editing and membership ----
    bool MoveByPlaces(uint8_t fromPlace, uint8_t toPlace, uint8_t formation);
    void MoveToEmptyPlace(int32_t formation, int32_t slot, uint8_t place, uint8_t roleIndex);
    void SwapSlots(int32_t formation, int32_t slotA, int32_t slotB, int32_t mode);
    bool MoveFigure(uint8_t fromPlace, uint8_t toPlace);
    // The role picker's choice for an empty slot (another name: AddToFormation) and for the
    // selected place (another name: PutInSelectedPlace).
    void AddRole(uint8_t roleIndex);
    void ReplaceRole(uint8_t roleIndex);
    int32_t FindFreeSlot() const;
    int32_t FindFreePlace() const;
    void AssignSlot(int32_t formation, uint8_t roleIndex, int32_t slot, uint8_t place);
    void SetSlotRole(int32_t formation, uint8_t roleIndex, int32_t slot);
    void CommitMove() { ApplyPendingMove(); }
    void ApplyPendingMove();
    void PlaceFormationModels();
    void PlaceFigureModels();
    ZorvoEngine::Vector3 GetPlacePosition(int32_t place) const;
    ZorvoEngine::Vector3 ClampToScene(const ZorvoEngine::Vector3& v) const;
    void ShowPlaceMarker(int32_t place);
    void SetPlaceMarkerActive(bool active);
    // The marker's local position and image scale over a place (what ShowPlaceMarker sets).
    ZorvoEngine::Vector3 MarkerPosition(int32_t place) const;
    std::pair<float, float> MarkerScale(int32_t place) const;

    // Working queries. Other names: IsInFormation, FindSlotOfRole = GetFormationSlotOf,
    // HasSameGeneralInFormation.
    bool ContainsRole(uint8_t roleIndex, int32_t formation) const;
    // Whether the working copy of a formation holds a general: an empty one is never made current.
    bool HasAnyRole(int32_t formation) const;
    bool HasSameCharacter(uint8_t roleIndex, int32_t formation, bool includeSelf) const;
    uint8_t FindSlotOfRole(int32_t formation, uint8_t roleIndex) const;
    // Player queries (the player state's formation, or the slots given). Other names:
    // HasGeneralInFormation, FindFormationRole/HasFormationRole, CountRoleKind/CountCategory.
    bool IsCharacterDeployed(uint16_t roleRowId, int32_t formation, const System::Ref<System::Array<FormationSlot>>& slots) const;
    static bool IsRoleIdInFormation(uint16_t roleId, int32_t formation);
    static bool FindRoleInFormation(uint16_t roleId, int32_t formation, RoleRecord& found);
    static bool IsCharacterInFormation(uint16_t characterId, int32_t formation);
    static int32_t CountCategory(int32_t formation, uint8_t value, const System::Ref<System::Array<FormationSlot>>& slots);
    static int32_t CountGroupCode(int32_t formation, uint8_t value, const System::Ref<System::Array<FormationSlot>>& slots);
    static bool SlotsContainRole(uint8_t roleIndex, const System::Ref<System::Array<FormationSlot>>& slots);

    // ---- Power and links ----
    void InitFormationPower();
    void RefreshFormationPower();
    float GetPostFactor(int32_t post) const;
    // The post's row prefers the role that holds it (its character or its category).
    bool PostMatchesRole(int32_t post) const;
    static float FactorForLevel(uint8_t grade);
    const std::array<RoleDetailRecord, kSlotCount>& GetSlotDetails() const { return slotDetails; }
    int32_t GetLastPower() const { return lastPower; }
    // The fixed text between link names of one announcement.
    static constexpr const char16_t* kLinkSeparator = u", ";

    // ---- Formation items ----
    void BuildItemList();
    void BuildItemListFor(uint16_t itemId);
    const std::vector<FormationItemEntry>& GetItemList() const { return items; }
    int32_t GetItemCount() const { return static_cast<int32_t>(items.size()); }
    FormationItemEntry GetItem(int32_t index) const;
    FormationItemEntry FindItemBySlot(uint16_t equipSlot) const;
    int32_t IndexOfItem(uint16_t equipSlot) const;
    void RemoveItemAt(int32_t index);
    void RemoveItemBySlot(uint16_t equipSlot);
    void RemoveItems(uint16_t value, bool bySlot);
    void BuildItemSortKeys();
    void SortItems();
    int32_t GetSelectedItemSlot() const;
    void SendAttachItem(int32_t index);
    // A successful (4,8) reply. Another name: ApplyPendingEquip.
    void ApplyAttachedItem();
    void OnItemCellClicked(int32_t index);

    // ---- Timed slots and the notice ----
    TimedSlotRecord GetTimedSlot(int32_t slot) const;
    void SetTimedSlot(int32_t slot, const TimedSlotRecord& record);
    void SetTimedSlotRole(int32_t slot, uint8_t roleIndex);
    void SetTimedSlotItem(uint16_t equipSlot);
    void ResetTimedSlots();
    void MarkTimedSlotsPending();
    void QueryTimedSlots();
    // A controller-kind (4,52) reply. Another name: OnSub52Failed.
    void OnTimedSlotStatus(uint8_t roleIndex, const TimedSlotRecord& record);
    void OnTimerDates(bool ok, const DateEntries& dates);
    uint8_t EvaluateTimedState(const DateEntries& dates) const;
    void SetNotice(bool value) { notice = value || noticeLatch; }

    // ---- Posts ----
    std::array<PostRecord, kSlotCount> posts{};

    // ---- State ----
    std::array<ZorvoEngine::Vector3, kPlaceCount> placePositions{};
    std::array<ZorvoEngine::Vector3, kPlaceCount> markerPositions{};
    std::array<ZorvoEngine::Vector3, 2> sceneBounds{};
    std::array<float, 2> markerScaleX{1.5f, 1.58f};
    std::array<float, 2> markerScaleY{1.4f, 1.42f};
    uint8_t selectedFormation = 255;
    uint8_t pendingMoveKind = 0;
    uint8_t pendingFromPlace = 0;
    uint8_t pendingToPlace = 0;
    bool formationsBuilt = false;
    std::array<FormationRecord, kFormationCount> formations{};
    std::array<FigureRecord, kSlotCount> figures{};
    EquipRecord viewedItem{};
    uint16_t viewedValue = 0;
    std::array<bool, kFormationCount> dirty{};
    bool openDetailAfterSave = false;
    int32_t pendingSaves = 0;
    uint16_t chosenItemSlot = 0;
    std::vector<FormationItemEntry> items;
    int32_t lastPower = 0;
    uint8_t lastPowerFormation = 0;
    std::array<RoleDetailRecord, kSlotCount> slotDetails{};
    std::array<uint16_t, kSlotCount> slotRoleIds{};
    std::array<TimedSlotRecord, kTimedSlotCount> timedSlots{};
    uint8_t selectedTimedSlot = 0;
    bool itemPicked = false;
    std::array<uint8_t, kTimedSlotCount> timedSlotRoles{};
    std::array<bool, kTimedSlotCount> timedQueryPending{};
    std::array<uint8_t, kTimedSlotCount> timerKeys{5, 6};
    bool notice = false;
    bool noticeLatch = false;
    uint8_t timedState = 0;

private:
    // A place's position where the window's models stand (the window's figure space).
    ZorvoEngine::Vector3 ModelPosition(int32_t place);
    FormationRecord& Working(int32_t formation);
    const FormationRecord* WorkingIf(int32_t formation) const;
    // The formations sent with (4,9) and not yet acknowledged, oldest first.
    std::vector<int32_t> m_Unacknowledged;
};

// Wire formations and figures are checked: a place outside 0-8, a role index beyond the roles, a
// shared place or a repeated role empties the slot (logged with the reply's name).
void SanitizeFormationSlots(const System::Ref<System::Array<FormationSlot>>& slots, const char* source);
void SanitizeFigures(std::array<FigureRecord, Win13Ctrl::kSlotCount>& figures, const char* source);
} // namespace Game
