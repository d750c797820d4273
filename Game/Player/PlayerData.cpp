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
    FlagsB = Array<uint8_t>::New(kFlagBBytes);
    KeyedEntries = Array<KeyedEntry>::New(kKeyedEntryCount);
    StepTable = Array<uint8_t>::New(kStepBytes);
    StageBytes = Array<uint8_t>::New(kStageBytes);
    FeatureSwitches = Array<uint8_t>::New(kSwitchBytes);
    InitRecord(LastCounter);
    InitRecord(LastFlag);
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

} // namespace Game
