// The player's compact progress stores: flag sets, counters, keyed entries, four-bit tables and
// the periodic reset.
#include "Game/Player/PlayerData.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Records/BitFlags.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/Exception.h"

#include <cstring>

namespace Game
{
using namespace System;

namespace
{
bool Inside(const ArrayBase* a, int32_t index) { return a && index >= 0 && index < a->GetLength(); }
} // namespace

bool PlayerData::HasFlag(int32_t id) const { return BitFlags::Test(Flags, id); }

void PlayerData::RaiseFlag(int32_t id, uint8_t state)
{
    LastFlag.Id = static_cast<uint16_t>(id);
    LastFlag.State = state;
    EventHub::Instance()->DispatchPlayerFlag(LastFlag);
}

void PlayerData::SetFlag(int32_t id)
{
    BitFlags::Set(Flags, id, true);
    ++m_FlagsVersion;
    RaiseFlag(id, 1);
}

void PlayerData::ClearFlag(int32_t id)
{
    BitFlags::Set(Flags, id, false);
    ++m_FlagsVersion;
    RaiseFlag(id, 0);
}

void PlayerData::SetFlagByte(int32_t position, uint8_t value)
{
    if (Inside(Flags.Get(), position))
        (*Flags)[position] = value;
    ++m_FlagsVersion;
}

void PlayerData::ClearFlags()
{
    if (Flags)
        std::memset(Flags->Data(), 0, static_cast<size_t>(Flags->GetLength()));
    ++m_FlagsVersion;
}

bool PlayerData::HasFlagB(int32_t id) const { return BitFlags::Test(FlagsB, id); }

void PlayerData::SetFlagB(int32_t mode, int32_t id)
{
    if (mode == 1 || mode == 2)
        BitFlags::Set(FlagsB, id, mode == 1);
}

void PlayerData::SetFlagBByte(int32_t position, uint8_t value)
{
    if (!Inside(FlagsB.Get(), position))
        ThrowIndexOutOfRangeException();
    (*FlagsB)[position] = value;
}

CounterEntry PlayerData::GetCounter(uint16_t id) const
{
    const int32_t index = FindCounterIndex(id);
    return index >= 0 ? (*Counters)[index] : CounterEntry{};
}

int32_t PlayerData::FindCounterIndex(uint16_t id) const
{
    if (Counters)
        for (int32_t i = 0; i < Counters->GetLength(); ++i)
            if ((*Counters)[i].Id == id)
                return i;
    return -1;
}

int32_t PlayerData::FindFreeCounterSlot() const { return FindCounterIndex(0); }

CounterEntry PlayerData::GetCounterEntryAt(int32_t index) const
{
    return Inside(Counters.Get(), index) ? (*Counters)[index] : CounterEntry{};
}

void PlayerData::SetCounterEntry(int32_t index, const CounterEntry& entry)
{
    if (!Inside(Counters.Get(), index))
        return;
    (*Counters)[index] = entry;
    if (entry.Id == 0)
        return;
    LastCounter.Id = entry.Id;
    LastCounter.Value = entry.Value;
    LastCounter.Marker = 2;
    EventHub::Instance()->DispatchPlayerSlotValue(LastCounter);
}

void PlayerData::AddCounter(uint16_t id, uint16_t value)
{
    if (HasCounter(id))
        return;
    const int32_t free = FindFreeCounterSlot();
    if (free >= 0)
        SetCounterEntry(free, CounterEntry{id, value});
}

void PlayerData::SetCounterValueAt(int32_t index, uint16_t value)
{
    if (Inside(Counters.Get(), index))
        (*Counters)[index].Value = value;
}

void PlayerData::SetCounterValue(uint16_t id, uint16_t value, bool add)
{
    const int32_t index = FindCounterIndex(id);
    if (index >= 0)
        (*Counters)[index].Value = value;
    else if (add)
        AddCounter(id, value);
}

void PlayerData::SetCounterValueAtOrAdd(int32_t index, uint16_t id, uint16_t value, bool add)
{
    if (Inside(Counters.Get(), index))
        (*Counters)[index].Value = value;
    else if (add)
        AddCounter(id, value);
}

void PlayerData::ClearCounterAt(int32_t index)
{
    if (!Inside(Counters.Get(), index))
        return;
    LastCounter.Id = (*Counters)[index].Id;
    LastCounter.Value = 0;
    LastCounter.Marker = 0;
    (*Counters)[index] = CounterEntry{};
    EventHub::Instance()->DispatchPlayerSlotValue(LastCounter);
}

void PlayerData::RemoveCounter(uint16_t id)
{
    const int32_t index = FindCounterIndex(id);
    if (index >= 0)
        ClearCounterAt(index);
}

KeyedEntry PlayerData::GetKeyedEntry(uint16_t key) const
{
    if (KeyedEntries)
        for (const KeyedEntry& e : *KeyedEntries)
            if (static_cast<uint16_t>(e.Key) == key)
                return e;
    return KeyedEntry{};
}

uint64_t PlayerData::GetKeyedEntryValue(uint16_t key) const
{
    const KeyedEntry e = GetKeyedEntry(key);
    return static_cast<uint32_t>(e.Key) | static_cast<uint64_t>(e.Value) << 32;
}

bool PlayerData::HasKeyedEntry(uint16_t key) const
{
    if (KeyedEntries)
        for (const KeyedEntry& e : *KeyedEntries)
            if (static_cast<uint16_t>(e.Key) == key)
                return true;
    return false;
}

void PlayerData::SetKeyedEntryAt(int32_t index, const KeyedEntry& entry)
{
    if (Inside(KeyedEntries.Get(), index))
        (*KeyedEntries)[index] = entry;
}

void PlayerData::ClearKeyedEntryAt(int32_t index)
{
    if (Inside(KeyedEntries.Get(), index))
        (*KeyedEntries)[index] = KeyedEntry{};
}

uint8_t PlayerData::GetStep(int32_t number, int32_t half) const
{
    const int32_t k = number <= 0 ? 0 : number - 1;
    if (!StepTable || k >= StepTable->GetLength())
        return 255;
    const uint8_t b = (*StepTable)[k];
    if (half == 1)
        return b & 0x0F;
    if (half == 2)
        return b >> 4;
    return 255;
}

void PlayerData::SetStepByte(int32_t position, uint8_t value)
{
    if (!Inside(StepTable.Get(), position))
        ThrowIndexOutOfRangeException();
    (*StepTable)[position] = value;
}

void PlayerData::ClearStepTable()
{
    if (StepTable)
        std::memset(StepTable->Data(), 0, static_cast<size_t>(StepTable->GetLength()));
}

uint8_t PlayerData::GetStageNibble(int32_t number) const
{
    if (number < 1 || number > 2 * kStageBytes || !StageBytes)
        return 255;
    const uint8_t b = (*StageBytes)[(number - 1) / 2];
    return number % 2 == 1 ? (b & 0x0F) : (b >> 4);
}

void PlayerData::SetStageByte(int32_t position, uint8_t value)
{
    if (Inside(StageBytes.Get(), position))
        (*StageBytes)[position] = value;
}

uint8_t PlayerData::GetGroupCounter(int32_t n) const
{
    if (n < 1 || n > 2 * kStageBytes || !Inside(StageBytes.Get(), (n - 1) / 2))
        return 255;
    const uint8_t b = (*StageBytes)[(n - 1) / 2];
    return n % 2 == 1 ? static_cast<uint8_t>(b & 0x0F) : static_cast<uint8_t>(b >> 4);
}

void PlayerData::CopyStageTable(const Ref<Array<uint8_t>>& source, int32_t start)
{
    if (!source)
        ThrowArgumentNullException("source");
    if (start < 0 || source->GetLength() - start < kStageBytes)
        ThrowArgumentException("The source holds fewer than 50 bytes after the start.", "source");
    std::memcpy(StageBytes->Data(), source->Data() + start, kStageBytes);
}

void PlayerData::ClearFlagRange(int32_t first, int32_t last)
{
    for (int32_t id = first; id <= last; ++id)
        BitFlags::Set(Flags, id, false);
    ++m_FlagsVersion;
}

void PlayerData::RemoveCounterRange(int32_t first, int32_t last)
{
    if (!Counters)
        return;
    for (CounterEntry& e : *Counters)
        if (e.Id >= first && e.Id <= last)
            e = CounterEntry{};
}

void PlayerData::ResetPeriodicState(bool second, bool third)
{
    if (StageBytes)
        std::memset(StageBytes->Data(), 0, static_cast<size_t>(StageBytes->GetLength()));
    ClearStepTable();
    ClearFlagRange(7001, 7900);
    RemoveCounterRange(1001, 2000);
    if (second)
    {
        ClearFlagRange(8001, 8100);
        RemoveCounterRange(2001, 2950);
    }
    if (third)
    {
        ClearFlagRange(7901, 8000);
        RemoveCounterRange(2951, 3000);
    }
}

const std::vector<std::string>& PlayerData::PeriodicResetOrder()
{
    static const std::vector<std::string> order = {"Mod4Sub106Ctrl", "Mod3Sub30Ctrl", "Mod3Sub60Ctrl", "Win79Ctrl"};
    return order;
}

void PlayerData::OnPeriodicReset(bool second, bool third)
{
    ResetPeriodicState(second, third);
    PeriodicResets::RunInOrder(PeriodicResetOrder());
    EventHub::Instance()->DispatchShortValue(PeriodicResetEvent::Pack(second, third));
}
} // namespace Game
