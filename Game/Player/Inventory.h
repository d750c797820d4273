#pragma once
// The bag as the rest of the game sees it: the display record of one bag entry, the questions the
// bag controller answers and the changes the replies of the bag hand it. The controller installs
// itself at start-up; until then there is no bag: the shortcuts of BagShortcuts.h answer as for an
// empty one and the changes are recorded (Game/Foundation/ReplySink.h).

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
struct ItemRecord;

// Display record of one bag entry or of an item alone (slot id kSlotNone).
struct ItemInfo
{
    static constexpr uint16_t kSlotNone = 0xFFFF;

    uint16_t slotId = 0;
    uint16_t itemId = 0;
    uint8_t kind = 0;
    uint8_t quality = 0;
    uint8_t stackCount = 0;
    int32_t displayStyle = 0;
    // Further fields of the full record that the item cells read: from the item's row the name's
    // text id, the units one use takes and the required level; from an owned record its flag (set
    // when the record's flag byte is 1), its holder (0-253 assigned), upgrade level, bonus grade
    // and power; the count a list feature has chosen of the stack.
    uint32_t nameTextId = 0;
    uint8_t unitsPerUse = 0;
    uint16_t requiredLevel = 0;
    bool recordFlagged = false;
    bool assigned = false;
    uint8_t upgradeLevel = 0;
    uint8_t bonusGrade = 0;
    uint32_t power = 0;
    uint8_t chosenCount = 0;

    uint16_t GetSlotId() const { return slotId; }
    uint16_t GetItemId() const { return itemId; }
    uint8_t GetKind() const { return kind; }
    uint8_t GetQuality() const { return quality; }
    uint8_t GetStackCount() const { return stackCount; }
    uint8_t GetUnitsPerUse() const { return unitsPerUse; }
    // Also the power kind: 0 for kind 151; for a row with flag 10 1 when its second link number
    // is set, else 0; otherwise 2 when its link id is set, else 0.
    int32_t GetDisplayStyle() const { return displayStyle; }
    bool IsAssigned() const { return assigned; }
    bool IsRecordFlagged() const { return recordFlagged; }
    uint8_t GetUpgradeLevel() const { return upgradeLevel; }
    uint16_t GetRequiredLevel() const { return requiredLevel; }
    uint8_t GetBonusGrade() const { return bonusGrade; }
    uint32_t GetPower() const { return power; }
    uint8_t GetChosenCount() const { return chosenCount; }
};

using ItemInfoRef = std::shared_ptr<const ItemInfo>;
using ItemInfoList = std::vector<ItemInfoRef>;

// The one shared empty record, answered where a record is asked for and none exists (never null).
const ItemInfoRef& EmptyItemInfo();

// The bag controller's questions. Lists are new for every call.
class IInventory
{
public:
    virtual ~IInventory() = default;

    virtual int32_t CountById(uint16_t itemId) = 0;
    virtual ItemInfoRef GetBySlot(uint16_t slotId) = 0;
    virtual ItemInfoList FindById(uint16_t itemId) = 0;
    virtual ItemInfoList FindByKind(uint8_t kind) = 0;
    virtual ItemInfoList FindByKindRange(uint8_t low, uint8_t high) = 0;
    virtual int32_t GetRecordCount() = 0;
    virtual uint16_t SumStacksByKind(uint8_t kind) = 0;
    virtual uint16_t CountMatchingA(int32_t value) = 0;
    virtual uint16_t CountMatchingB(int32_t value) = 0;
    virtual uint16_t CountMatchingC(int32_t value) = 0;
    virtual uint16_t CountMatchingD(int32_t value) = 0;
    virtual uint8_t GetStackRoom(uint16_t itemId) = 0;
    virtual bool IsFull() = 0;
    virtual bool IsFullFor(uint16_t itemId, int32_t count) = 0;
    virtual bool ContainsItemId(uint16_t itemId) = 0;

    // Changes from the bag replies. Reload rebuilds every entry from the player's item records;
    // the loaded flag is set by the first full list after a login.
    virtual void Reload() = 0;
    virtual void AddOrUpdate(const ItemRecord& record, uint16_t slotId) = 0;
    virtual void RemoveSlot(uint16_t slotId) = 0;
    virtual void MarkNew(uint16_t slotId) = 0;
    virtual void OnBagChanged() = 0;
    virtual bool IsLoaded() = 0;
    virtual void SetLoaded(bool loaded) = 0;

    // The list builders of the bag's lists: the builder registered under a list kind (0: window
    // 18's), and the one of an item kind (0: every wearable kind 101-109); each leaves its list as
    // the current list, from which an entry can be moved to the front. A controller without them
    // answers empty lists.
    virtual ItemInfoList BuildList(int32_t kind)
    {
        (void)kind;
        return {};
    }
    virtual ItemInfoList BuildKindList(int32_t kind)
    {
        (void)kind;
        return {};
    }
    virtual ItemInfoRef MoveSlotToFront(uint16_t slotId)
    {
        (void)slotId;
        return EmptyItemInfo();
    }
    virtual const ItemInfoList& GetCurrentList()
    {
        static const ItemInfoList none;
        return none;
    }
};

namespace Inventory
{
// The installed bag controller, or null while none is installed.
IInventory* Instance();
// Installs (or, with null, removes) the bag controller.
void Install(std::shared_ptr<IInventory> inventory);

// The changes and the loaded flag: passed to the installed controller, or recorded while none is
// installed (the loaded flag is then kept here).
void Reload();
void AddOrUpdate(const ItemRecord& record, uint16_t slotId);
void RemoveSlot(uint16_t slotId);
void MarkNew(uint16_t slotId);
void OnBagChanged();
bool IsLoaded();
void SetLoaded(bool loaded);
// The number of entries (0 without a controller).
int32_t GetCount();
// The list builders (without a controller: recorded, and the list is empty).
ItemInfoList BuildList(int32_t kind);
ItemInfoList BuildKindList(int32_t kind);
void MoveToFront(uint16_t slotId);
ItemInfoList CurrentList();
// 0 for the wearable kinds 101-109, else the kind itself.
inline int32_t GetListKindOf(int32_t kind) { return kind >= 101 && kind <= 109 ? 0 : kind; }
inline bool IsKindInRange(int32_t kind, int32_t low, int32_t high) { return kind >= low && kind <= high; }
} // namespace Inventory
} // namespace Game
