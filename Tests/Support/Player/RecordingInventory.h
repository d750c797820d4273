#pragma once
// A bag controller that records each call (name and arguments) and answers with values set by the
// test.

#include "Game/Player/Inventory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
class RecordingInventory : public Game::IInventory
{
public:
    struct Call
    {
        std::string name;
        std::vector<int32_t> args;
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;

    int32_t intAnswer = 0;
    uint16_t u16Answer = 0;
    uint8_t u8Answer = 0;
    bool boolAnswer = false;
    Game::ItemInfoRef itemAnswer;
    Game::ItemInfoList listAnswer;

    void Reload() override { Record("Reload", {}, 0); }
    void Clear() override { Record("Clear", {}, 0); }
    void AddOrUpdate(const Game::ItemRecord&, uint16_t slotId) override { Record("AddOrUpdate", {slotId}, 0); }
    void RemoveSlot(uint16_t slotId) override { Record("RemoveSlot", {slotId}, 0); }
    void MarkNew(uint16_t slotId) override { Record("MarkNew", {slotId}, 0); }
    void ClearNewMark(const Game::ItemInfoRef& e) override { Record("ClearNewMark", {e ? e->GetSlotId() : -1}, 0); }
    void ClearAllNewMarks() override { Record("ClearAllNewMarks", {}, 0); }
    void OnBagChanged() override { Record("OnBagChanged", {}, 0); }
    void ApplyStagedHolders() override { Record("ApplyStagedHolders", {}, 0); }
    bool IsLoaded() override { return Record("IsLoaded", {}, loaded); }
    void SetLoaded(bool value) override { loaded = Record("SetLoaded", {value}, value); }

    Game::ItemInfoRef GetBySlot(uint16_t slotId) override { return Record("GetBySlot", {slotId}, itemAnswer); }
    int32_t GetCount() override { return Record("GetCount", {}, intAnswer); }
    bool IsFull() override { return Record("IsFull", {}, boolAnswer); }
    bool IsFullFor(uint16_t itemId, int32_t count) override { return Record("IsFullFor", {itemId, count}, boolAnswer); }
    int32_t GetFreeSlots() override { return Record("GetFreeSlots", {}, intAnswer); }
    uint8_t GetAddableCount(uint16_t itemId) override { return Record("GetAddableCount", {itemId}, u8Answer); }
    int32_t CountById(uint16_t itemId) override { return Record("CountById", {itemId}, intAnswer); }
    uint16_t CountByKind(uint8_t kind) override { return Record("CountByKind", {kind}, u16Answer); }
    bool ContainsItemId(uint16_t itemId) override { return Record("ContainsItemId", {itemId}, boolAnswer); }
    Game::ItemInfoList FindById(uint16_t itemId) override { return Record("FindById", {itemId}, listAnswer); }
    Game::ItemInfoList FindByKind(uint8_t kind) override { return Record("FindByKind", {kind}, listAnswer); }
    Game::ItemInfoList FindByKindRange(uint8_t low, uint8_t high) override
    {
        return Record("FindByKindRange", {low, high}, listAnswer);
    }
    uint16_t CountEquipAtLevel(uint8_t v) override { return Record("CountEquipAtLevel", {v}, u16Answer); }
    uint16_t CountEquipFromLevel(uint8_t v) override { return Record("CountEquipFromLevel", {v}, u16Answer); }
    uint16_t CountEquipOfQuality(uint8_t v) override { return Record("CountEquipOfQuality", {v}, u16Answer); }
    uint16_t CountEquipFromGrade(uint8_t v) override { return Record("CountEquipFromGrade", {v}, u16Answer); }
    bool HasFreeDuplicate(uint16_t itemId, uint8_t kind) override
    {
        return Record("HasFreeDuplicate", {itemId, kind}, boolAnswer);
    }
    bool HasUsableKind116() override { return Record("HasUsableKind116", {}, boolAnswer); }
    bool HasUsableConsumable() override { return Record("HasUsableConsumable", {}, boolAnswer); }
    Game::ItemInfoRef MoveSlotToFront(uint16_t slotId) override { return Record("MoveSlotToFront", {slotId}, itemAnswer); }
    System::Ref<System::String> FormatLevelSuffix(uint8_t kind, uint8_t level) override
    {
        return Record("FormatLevelSuffix", {kind, level}, System::String::Empty());
    }
    System::Ref<System::String> FormatStackCount(const Game::ItemInfo& item) override
    {
        return Record("FormatStackCount", {item.GetSlotId()}, System::String::Empty());
    }

    Game::ItemInfoList BuildBagList(int32_t tab) override { return Record("BuildBagList", {tab}, listAnswer); }
    Game::ItemInfoList BuildPickList(int32_t tab) override { return Record("BuildPickList", {tab}, listAnswer); }
    Game::ItemInfoList BuildEquipList(int32_t tab) override { return Record("BuildEquipList", {tab}, listAnswer); }
    Game::ItemInfoList BuildList(int32_t tab) override { return Record("BuildList", {tab}, listAnswer); }
    Game::ItemInfoList BuildKindList(int32_t kind) override { return Record("BuildKindList", {kind}, listAnswer); }
    Game::ItemInfoList BuildAssignedFirstList(int32_t kind) override
    {
        return Record("BuildAssignedFirstList", {kind}, listAnswer);
    }
    Game::ItemInfoList BuildCandidateList(const std::vector<int32_t>&, int32_t kind, uint16_t slotId, uint16_t level) override
    {
        return Record("BuildCandidateList", {kind, slotId, level}, listAnswer);
    }
    Game::ItemInfoList BuildBestCandidates(const std::vector<int32_t>&, int32_t kind, uint16_t slotId, uint16_t level) override
    {
        return Record("BuildBestCandidates", {kind, slotId, level}, listAnswer);
    }
    Game::ItemInfoList BuildSellableList() override { return Record("BuildSellableList", {}, listAnswer); }
    Game::ItemInfoList BuildRangeOrKindList(int32_t kind, bool wide) override
    {
        return Record("BuildRangeOrKindList", {kind, wide}, listAnswer);
    }
    Game::ItemInfoList KindListSorted(int32_t kind) override { return Record("KindListSorted", {kind}, listAnswer); }
    Game::ItemInfoList Kind116List() override { return Record("Kind116List", {}, listAnswer); }
    Game::ItemInfoList HighKindList() override { return Record("HighKindList", {}, listAnswer); }
    Game::ItemInfoList KindGroupList() override { return Record("KindGroupList", {}, listAnswer); }
    Game::ItemInfoList QualityEquipArray(uint8_t quality) override { return Record("QualityEquipArray", {quality}, listAnswer); }
    Game::ItemInfoList JunkArray() override { return Record("JunkArray", {}, listAnswer); }
    Game::ItemInfoList QualityOfCurrent(uint8_t quality) override { return Record("QualityOfCurrent", {quality}, listAnswer); }
    void TakeStagedEntries(Game::ItemInfoList&, Game::ItemInfoList&) override { Record("TakeStagedEntries", {}, 0); }
    const Game::ItemInfoList& GetCurrentList() override { return listAnswer; }

    bool loaded = false;

private:
    template<class T>
    T Record(const char* name, std::vector<int32_t> args, const T& answer)
    {
        calls.push_back(Call{name, std::move(args)});
        return answer;
    }
};
} // namespace TestSupport
