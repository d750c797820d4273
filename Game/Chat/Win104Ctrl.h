#pragma once
// The record lists of window 104: list A, list B, the contact list and the history kept in the
// player preferences.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"
#include "Game/Records/ModuleRecords.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Win104Ctrl final : public Singleton<Win104Ctrl>
{
    ZORVO_CLASS(Win104Ctrl, Singleton<Win104Ctrl>)

    void OnSendResult(int32_t kind, uint8_t code);
    void AddToListA(const Win104Detail& record);
    void OnListAAnswer(uint32_t id, uint8_t code);
    void AddToListB(const Win104Note& record);
    void OnListBAnswer(uint32_t id, uint8_t code);
    void SetContactList(const std::vector<ChatLine>& entries);
    void AddHistory(const Win104Item& record);
    void ShowInvitation(uint8_t kind, const System::Ref<System::String>& groupName);
};
} // namespace Game
