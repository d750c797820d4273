#pragma once
// The records of window 106: the player's own record and other players' records by key.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields or defaults.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <vector>

namespace Game
{
struct Win106Record;

class Win106Ctrl final : public Singleton<Win106Ctrl>
{
    ZORVO_CLASS(Win106Ctrl, Singleton<Win106Ctrl>)

    void SetOwnValue(uint16_t key, uint32_t value);
    void PutRecord(const Win106Record& record);
    void SetOwnRecord(const Win106Record& record);
    void Refresh();
    // The main window's entry into the feature.
    void Enter(int32_t mode, const std::vector<int32_t>& values, int32_t extra);
};
} // namespace Game
