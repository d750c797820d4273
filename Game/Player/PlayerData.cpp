#include "Game/Player/PlayerData.h"

#include "Game/Text/GameText.h"

namespace Game
{
using namespace System;

uint16_t PlayerData::s_GameValue;

ZORVO_DEFINE_CLASS_IN(PlayerData, "Assembly-CSharp.dll", "", "PlayerData")
{
    ZORVO_FIELDS(GAME_PLAYER_DATA_FIELDS)
    ZORVO_STATIC_FIELD(s_GameValue, Public)
    ZORVO_CTOR()
}

void PlayerData::Ctor()
{
    InitRecord(Profile);
    Counters = Array<CounterEntry>::New(kCounterCount);
    Flags = Array<uint8_t>::New(kFlagBytes);
    InstallTextSource();
}

// The player's values that text placeholders read.
void PlayerData::InstallTextSource()
{
    PlayerTextSource source;
    source.Name = [] { return Instance()->GetPlayerName(); };
    source.Gender = [] { return Instance()->GetGender(); };
    source.Counter = [](uint16_t id) { return Instance()->GetCounter(id).Value; };
    GameText::SetPlayerSource(source);
}

void PlayerData::SetProfile(const PlayerProfile& profile)
{
    Profile = profile;
    Profile.Name = GameText::StripPadding(Profile.Name);
    Profile.Text = GameText::StripPadding(Profile.Text);
}

Ref<String> PlayerData::GetPlayerName() const { return Profile.Name ? Profile.Name : String::Empty(); }

void PlayerData::SetPlayerName(const Ref<String>& name) { Profile.Name = GameText::StripPadding(name); }

void PlayerData::MergeCurrencies()
{
    const uint32_t sum = Profile.Currency1 + Profile.Currency2;
    Profile.Currency1 = sum;
    Profile.Currency2 = sum;
}

void PlayerData::CompleteLogin() { MergeCurrencies(); }

bool PlayerData::HasFlag(int32_t id) const
{
    if (!Flags || id < 1 || id > 8 * Flags->GetLength())
        return false;
    return ((*Flags)[(id - 1) / 8] & (1u << ((id - 1) % 8))) != 0;
}

void PlayerData::SetFlagBit(int32_t id, bool set)
{
    if (!Flags || id < 1 || id > 8 * Flags->GetLength())
        return;
    uint8_t& b = (*Flags)[(id - 1) / 8];
    const uint8_t mask = static_cast<uint8_t>(1u << ((id - 1) % 8));
    b = set ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
}

void PlayerData::SetFlagByte(int32_t position, uint8_t value)
{
    if (Flags && position >= 0 && position < Flags->GetLength())
        (*Flags)[position] = value;
}

void PlayerData::ClearFlags()
{
    if (Flags)
        ArrayBase::Clear(Flags.Get(), 0, Flags->GetLength());
}

CounterEntry PlayerData::GetCounterEntryAt(int32_t index) const
{
    if (!Counters || index < 0 || index >= Counters->GetLength())
        return CounterEntry{};
    return (*Counters)[index];
}

CounterEntry PlayerData::GetCounter(uint16_t id) const
{
    if (Counters)
        for (const CounterEntry& e : *Counters)
            if (e.Id == id)
                return e;
    return CounterEntry{};
}

void PlayerData::SetCounterEntry(int32_t index, const CounterEntry& entry)
{
    if (Counters && index >= 0 && index < Counters->GetLength())
        (*Counters)[index] = entry;
}

void PlayerData::ClearFlagRange(int32_t first, int32_t last)
{
    for (int32_t id = first; id <= last; ++id)
        SetFlagBit(id, false);
}

void PlayerData::RemoveCounterRange(int32_t first, int32_t last)
{
    if (!Counters)
        return;
    for (CounterEntry& e : *Counters)
        if (e.Id >= first && e.Id <= last)
            e = CounterEntry{};
}

void PlayerData::OnPeriodicReset(bool second, bool third)
{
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
} // namespace Game
