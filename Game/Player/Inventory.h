#pragma once
// The bag as the rest of the game sees it: the display record of one bag entry and the questions
// the bag controller answers. The controller installs itself at start-up; until then there is no
// bag and the shortcuts of BagShortcuts.h answer as for an empty one.

#include <cstdint>
#include <memory>
#include <vector>

namespace Game
{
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

    uint16_t GetSlotId() const { return slotId; }
    uint8_t GetKind() const { return kind; }
    uint8_t GetQuality() const { return quality; }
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
};

namespace Inventory
{
// The installed bag controller, or null while none is installed.
IInventory* Instance();
// Installs (or, with null, removes) the bag controller.
void Install(std::shared_ptr<IInventory> inventory);
} // namespace Inventory
} // namespace Game
