#pragma once
// The relations of window 105: the relation list, the kind-1 list, the kind-3 count, the contact
// list, four pinned ids, 14 values and a byte, and the mode byte.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win105Ctrl final : public Singleton<Win105Ctrl>
{
    ZORVO_CLASS(Win105Ctrl, Singleton<Win105Ctrl>)

    std::vector<uint16_t> values = std::vector<uint16_t>(14);
    uint8_t valueByte = 0;

    void SetRelations(const std::vector<ChatFlagEntry>& entries);
    void AddRelation(uint32_t id, uint8_t kind);
    void PromoteRelation(uint32_t id);
    void RemoveRelation(uint32_t id);
    void SetStatus(uint32_t id, uint8_t status);
    void UpdateRelation(uint32_t id, int32_t change, uint16_t value);
    void SetContactList(const std::vector<ChatLine>& entries);
    void SetPinned(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    void SyncInputs();
    void OnCleared();
    void ShowGiftCount();
    void SetMode(uint8_t mode);
    void ShowResult(uint8_t code);
    // The module-10 switch state.
    void SetSwitchState(bool on);
};
} // namespace Game
