#include "Game/Player/FeatureGates.h"

#include "Game/Player/PlayerData.h"
#include "Game/Records/BitFlags.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace System;

JumpHooks& GetJumpHooks()
{
    static JumpHooks* hooks = new JumpHooks();
    return *hooks;
}

namespace GameUtil
{
namespace
{
// Bit position k of a byte, the same bit the flag sets read.
uint8_t BitMask(int32_t k) { return static_cast<uint8_t>(1u << k); }
} // namespace

bool IsFeatureClosedById(int32_t feature, bool show)
{
    const bool open = feature >= 1 && feature <= 64 && BitFlags::Test(PlayerData::Instance()->GetFeatureSwitches(), feature);
    if (open)
        return false;
    if (show)
        ShowMessage(GameText::GetText(21751), kMessageNotice);
    return true;
}

bool IsFeatureClosed(FeatureId feature, bool show) { return IsFeatureClosedById(static_cast<int32_t>(feature), show); }

void SetBitInBytes(const Ref<Array<uint8_t>>& bytes, int32_t position)
{
    if (!bytes || position < 1 || position > 8 * bytes->GetLength())
        return;
    (*bytes)[(position - 1) / 8] |= BitMask((position - 1) % 8);
}

void ClearBitInBytes(const Ref<Array<uint8_t>>& bytes, int32_t position)
{
    if (!bytes || position < 1 || position > 8 * bytes->GetLength())
        return;
    (*bytes)[(position - 1) / 8] &= static_cast<uint8_t>(~BitMask((position - 1) % 8));
}

void SetBitInByte(uint8_t& value, int32_t position)
{
    if (position >= 0 && position <= 7)
        value |= BitMask(position);
}

void ClearBitInByte(uint8_t& value, int32_t position)
{
    if (position >= 0 && position <= 7)
        value &= static_cast<uint8_t>(~BitMask(position));
}

uint32_t PackCounterPair(uint16_t counterA, uint16_t counterB)
{
    PlayerData* p = PlayerData::Instance();
    const CounterEntry a = p->GetCounter(counterA);
    const CounterEntry b = p->GetCounter(counterB);
    return static_cast<uint32_t>(a.Value) << 16 | b.Value;
}

bool CanOpenWindow42() { return GetJumpHooks().CanOpenWindow42 && GetJumpHooks().CanOpenWindow42(); }

void JumpTo(uint8_t type, uint16_t id, uint8_t parameter, const std::function<void(int32_t)>& callback)
{
    if (type == 2)
    {
        if (GetJumpHooks().GoToDestination)
            GetJumpHooks().GoToDestination(id);
    }
    else if (type == 1)
    {
        if (id == 42 && !CanOpenWindow42())
        {
            const uint32_t nameId = GetJumpHooks().Window42FeatureNameTextId ? GetJumpHooks().Window42FeatureNameTextId() : 0;
            // Text 20543 reads its one placeholder, {0}.
            Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
            (*args)[0] = GameText::GetText(static_cast<int32_t>(nameId));
            ShowMessage(GameText::GetText(20543, args), kMessageNotice);
            return;
        }
        const int32_t entered = GetJumpHooks().EnterWindow ? GetJumpHooks().EnterWindow(id, parameter) : 0;
        if (entered != 0)
        {
            if (callback)
                callback(entered);
            return;
        }
        UIManager::Navigate(id, parameter == 255 ? std::vector<int32_t>{} : std::vector<int32_t>{parameter});
    }
    if (callback)
        callback(type);
}

void JumpToPacked(uint32_t packed, const std::function<void(int32_t)>& callback)
{
    JumpTo(static_cast<uint8_t>(packed >> 24), static_cast<uint16_t>((packed >> 8) & 0xFFFF),
           static_cast<uint8_t>(packed & 0xFF), callback);
}
} // namespace GameUtil
} // namespace Game
