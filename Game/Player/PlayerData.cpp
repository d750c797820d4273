#include "Game/Player/PlayerData.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/Text/GameText.h"

#include <cmath>
#include <cstring>

namespace Game
{
using namespace System;

uint16_t PlayerData::s_GameValue;

GAME_DEFINE_RECORD(BuffRecord, "", "BuffRecord", GAME_BUFF_RECORD_FIELDS)

GAME_DEFINE_CLASS(AccountEntry)
{
    ZORVO_FIELDS(GAME_ACCOUNT_ENTRY_FIELDS)
    ZORVO_CTOR()
}

void AccountEntry::Ctor()
{
    AccountName = String::Empty();
    Text = String::Empty();
    ServerIds = List<uint16_t>::New();
}

GAME_DEFINE_CLASS(TierChange) {}
GAME_DEFINE_CLASS(PlayerData)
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
    ++m_FlagsVersion;
    FlagsB = Array<uint8_t>::New(kFlagBBytes);
    KeyedEntries = Array<KeyedEntry>::New(kKeyedEntryCount);
    StepTable = Array<uint8_t>::New(kStepBytes);
    StageBytes = Array<uint8_t>::New(kStageBytes);
    FeatureSwitches = Array<uint8_t>::New(kSwitchBytes);
    InitRecord(LastCounter);
    InitRecord(LastFlag);
    VictoryPhrase = String::Empty();
    DefeatPhrase = String::Empty();
    Bag = Array<EquipRecord>::New(kBagInitialLength);
    for (EquipRecord& e : *Bag)
        e = DefaultEquipRecord();
    ResetRoles();
    ResetRoleDetails();
    Formations = Array<FormationRecord>::New(kFormationCount);
    ResetFormations();
    StageStars = PlayerStageStars::New();
    InitRecord(Pair);
    SkillPages = Array<Ref<Array<uint8_t>>>::New(kSkillPageCount);
    ResetBuffs();
    InitRecord(Walk);
    InitRecord(PendingTarget);
    BuffWorkList = List<BuffRecord>::New();
    TemporaryRoles = List<uint8_t>::New();
    Account = AccountEntry::Create();
    InstallTextSource();
    InstallTableHooks();
}

PlayerHooks& PlayerData::Hooks()
{
    static PlayerHooks* hooks = new PlayerHooks();
    return *hooks;
}

PlayerTables& PlayerData::Tables()
{
    static PlayerTables* tables = new PlayerTables(TableBackedPlayerTables());
    return *tables;
}

// The player's values that text placeholders read.
void PlayerData::InstallTextSource()
{
    PlayerTextSource source;
    source.Name = [] { return Instance()->GetPlayerName(); };
    source.Gender = [] { return Instance()->GetGender(); };
    source.Category = [] { return Instance()->GetCategory(); };
    source.Counter = [](uint16_t id) { return Instance()->GetCounter(id).Value; };
    source.ItemCount = [](uint16_t itemId) { return Instance()->CountBagItem(itemId); };
    source.FirstRole = [](uint16_t& roleId, uint8_t& step) {
        const RoleRecord role = Instance()->GetRole(0);
        roleId = role.roleId;
        step = role.step;
        return true;
    };
    source.Level = [] { return Instance()->GetLevel(); };
    GameText::SetPlayerSource(source);
}

void PlayerData::SetProfile(const PlayerProfile& profile)
{
    Profile = profile;
    Profile.Name = GameText::StripPadding(Profile.Name);
    Profile.Text = GameText::StripPadding(Profile.Text);
}

Ref<String> PlayerData::GetServerHost() const
{
    const LoginServer* server = ConfigTables::FindServer(ServerId);
    return server != nullptr ? String::New(server->host) : String::Empty();
}

Ref<String> PlayerData::GetPlayerName() const { return Profile.Name ? Profile.Name : String::Empty(); }

void PlayerData::SetPlayerName(const Ref<String>& name) { Profile.Name = GameText::StripPadding(name); }

void PlayerData::MergeCurrencies()
{
    const uint32_t sum = Profile.Currency1 + Profile.Currency2;
    Profile.Currency1 = sum;
    Profile.Currency2 = sum;
}

Ref<String> PlayerData::GetAccountName() const
{
    return Account && Account->AccountName ? Account->AccountName : String::Empty();
}

Ref<String> PlayerData::GetAccountText() const { return Account && Account->Text ? Account->Text : String::Empty(); }

void PlayerData::ReloadAccountEntry()
{
    if (!Hooks().StoredAccountEntry)
        return;
    if (Ref<AccountEntry> entry = Hooks().StoredAccountEntry())
        Account = entry;
}

bool PlayerData::AccountNameHasMarker() const
{
    return GetAccountName()->View().find(std::u16string_view(kAccountMarker)) != std::u16string_view::npos;
}

void PlayerData::SetMainCurrency(uint32_t a, uint32_t b)
{
    Profile.Currency1 = a + b;
    Profile.Currency2 = a + b;
}

void PlayerData::CompleteLogin()
{
    MergeCurrencies();
    if (Hooks().CopyFormations)
        Hooks().CopyFormations();
    InitStageStars();
}

Ref<String> PlayerData::GetVictoryPhrase() const { return VictoryPhrase ? VictoryPhrase : String::Empty(); }
Ref<String> PlayerData::GetDefeatPhrase() const { return DefeatPhrase ? DefeatPhrase : String::Empty(); }

void PlayerData::SetTier(uint8_t tier)
{
    const uint8_t old = Profile.Tier.Tier;
    Profile.Tier.Tier = tier;
    if (old != tier)
        EventHub::Instance()->DispatchDirectRecord(New<TierChange>(old, tier));
}

bool PlayerData::TestBattlePair(int32_t value) const
{
    return Hooks().TestBattlePair ? Hooks().TestBattlePair(value, Pair) : false;
}

uint16_t PlayerData::GetLevel() const { return Roles && Roles->GetLength() > 0 ? (*Roles)[0].level : 0; }

void PlayerData::SetMainRoleLevel(uint16_t level)
{
    if (Roles && Roles->GetLength() > 0)
        (*Roles)[0].level = level;
}

LevelExp PlayerData::GetMainRoleLevelExp() const
{
    LevelExp v{};
    if (Roles && Roles->GetLength() > 0)
    {
        v.Level = (*Roles)[0].level;
        v.Exp = (*Roles)[0].exp;
    }
    return v;
}

void PlayerData::SetMainRoleLevelExp(const LevelExp& value)
{
    if (!Roles || Roles->GetLength() == 0)
        return;
    (*Roles)[0].level = value.Level;
    (*Roles)[0].exp = value.Exp;
}

uint32_t PlayerData::GetMainRoleExp() const { return Roles && Roles->GetLength() > 0 ? (*Roles)[0].exp : 0; }

void PlayerData::SetMainRoleExp(uint32_t exp)
{
    if (Roles && Roles->GetLength() > 0)
        (*Roles)[0].exp = exp;
}

Ref<String> PlayerData::GetServerName() const
{
    const LoginServer* server = ServerId != 0 ? ConfigTables::FindServer(ServerId) : nullptr;
    return server ? String::New(server->name) : String::Empty();
}

Ref<String> PlayerData::GetServerText2() const
{
    const LoginServer* server = ServerId != 0 ? ConfigTables::FindServer(ServerId) : nullptr;
    return server ? String::New(server->host) : String::Empty();
}

uint16_t PlayerData::GetFirstServerId()
{
    const std::vector<LoginServer>& servers = ConfigTables::GetServerList();
    return servers.empty() ? 1 : servers.front().id;
}

ZorvoEngine::Vector2 PlayerData::RotateVector2(float x, float y, float degrees)
{
    const float a = degrees * 0.017453292f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {x * c - y * s, x * s + y * c};
}

void PlayerData::ResetForLogout()
{
    SetMainRoleLevel(0);
    Value458 = 0;
    ClearStepTable();
    ClearFlags();
    if (Counters)
        std::memset(static_cast<void*>(Counters->Data()), 0, sizeof(CounterEntry) * static_cast<size_t>(Counters->GetLength()));
    if (KeyedEntries)
        std::memset(static_cast<void*>(KeyedEntries->Data()), 0,
                    sizeof(KeyedEntry) * static_cast<size_t>(KeyedEntries->GetLength()));
    if (Hooks().ResetSceneController)
        Hooks().ResetSceneController();
    ResetStageStars();
    ResetAllEquipRecords();
    if (Hooks().ResetLinkController)
        Hooks().ResetLinkController();
    ResetBuffs();
    Loaded = false;
    MoveFlag = false;
    ResetRoleDetails();
}

} // namespace Game
