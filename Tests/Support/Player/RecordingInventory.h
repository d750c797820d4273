#pragma once
// A bag controller that records each call (name and arguments) and answers with values set by the
// test.

#include "Game/Player/Inventory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
class RecordingInventory final : public Game::IInventory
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

    int32_t CountById(uint16_t itemId) override { return Record("CountById", {itemId}, intAnswer); }
    Game::ItemInfoRef GetBySlot(uint16_t slotId) override { return Record("GetBySlot", {slotId}, itemAnswer); }
    Game::ItemInfoList FindById(uint16_t itemId) override { return Record("FindById", {itemId}, listAnswer); }
    Game::ItemInfoList FindByKind(uint8_t kind) override { return Record("FindByKind", {kind}, listAnswer); }
    Game::ItemInfoList FindByKindRange(uint8_t low, uint8_t high) override
    {
        return Record("FindByKindRange", {low, high}, listAnswer);
    }
    int32_t GetRecordCount() override { return Record("GetRecordCount", {}, intAnswer); }
    uint16_t SumStacksByKind(uint8_t kind) override { return Record("SumStacksByKind", {kind}, u16Answer); }
    uint16_t CountMatchingA(int32_t value) override { return Record("CountMatchingA", {value}, u16Answer); }
    uint16_t CountMatchingB(int32_t value) override { return Record("CountMatchingB", {value}, u16Answer); }
    uint16_t CountMatchingC(int32_t value) override { return Record("CountMatchingC", {value}, u16Answer); }
    uint16_t CountMatchingD(int32_t value) override { return Record("CountMatchingD", {value}, u16Answer); }
    uint8_t GetStackRoom(uint16_t itemId) override { return Record("GetStackRoom", {itemId}, u8Answer); }
    bool IsFull() override { return Record("IsFull", {}, boolAnswer); }
    bool IsFullFor(uint16_t itemId, int32_t count) override { return Record("IsFullFor", {itemId, count}, boolAnswer); }
    bool ContainsItemId(uint16_t itemId) override { return Record("ContainsItemId", {itemId}, boolAnswer); }
    void Reload() override { Record("Reload", {}, 0); }
    void AddOrUpdate(const Game::ItemRecord&, uint16_t slotId) override { Record("AddOrUpdate", {slotId}, 0); }
    void RemoveSlot(uint16_t slotId) override { Record("RemoveSlot", {slotId}, 0); }
    void MarkNew(uint16_t slotId) override { Record("MarkNew", {slotId}, 0); }
    void OnBagChanged() override { Record("OnBagChanged", {}, 0); }
    bool IsLoaded() override { return Record("IsLoaded", {}, loaded); }
    void SetLoaded(bool value) override { loaded = Record("SetLoaded", {value}, value); }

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
