#include "Game/Data/ConfigTables.h"

#include "Platform/Managed/Exception.h"

namespace Game
{
using namespace System;

namespace
{
struct Store
{
    int64_t serverTimeOffset = 0; // ticks: server clock minus device clock
    DateTime serverTime{};
    bool serverTimeSet = false;
    Ref<ConfigTables::TextTable> textTable;
    std::vector<LoginServer> servers;
    std::vector<std::pair<uint16_t, ConfigTables::LoadingPicture>> loadingPictures;
};

Store& TheStore()
{
    static Store* s = new Store();
    return *s;
}
} // namespace

void ConfigTables::SetServerTime(double serverTime)
{
    // A count that is no date (not a number, infinite, outside the calendar) leaves the clock as it is.
    DateTime server;
    if (!DateTime::TryFromOADate(serverTime, server))
        return;
    const DateTime now = DateTime::get_Now();
    TheStore().serverTimeOffset = server.get_Ticks() - now.get_Ticks();
    TheStore().serverTimeSet = true;
    RefreshServerTime();
}

bool ConfigTables::IsValidServerTime(double serverTime)
{
    DateTime server;
    return DateTime::TryFromOADate(serverTime, server);
}

void ConfigTables::RefreshServerTime()
{
    Store& s = TheStore();
    const DateTime now = DateTime::get_Now();
    int64_t ticks = now.get_Ticks() + s.serverTimeOffset;
    if (ticks < DateTime::MinTicks)
        ticks = DateTime::MinTicks;
    if (ticks > DateTime::MaxTicks)
        ticks = DateTime::MaxTicks;
    s.serverTime = DateTime::FromTicks(ticks, DateTimeKind::Local);
    if (Hooks().UpdateTimeOfDay)
        Hooks().UpdateTimeOfDay();
}

DateTime ConfigTables::GetServerTime()
{
    if (!TheStore().serverTimeSet && TheStore().serverTime.dateData == 0)
        RefreshServerTime();
    return TheStore().serverTime;
}

void ConfigTables::SetServerTimeForTests(DateTime serverTime)
{
    Store& s = TheStore();
    s.serverTimeOffset = serverTime.get_Ticks() - DateTime::get_Now().get_Ticks();
    s.serverTimeSet = true;
    s.serverTime = serverTime;
}

TimeSpan ConfigTables::GetServerTimeOffset() { return TimeSpan::FromTicks(TheStore().serverTimeOffset); }

ConfigTables::TextTable* ConfigTables::GetTextTable() { return TheStore().textTable.Get(); }

void ConfigTables::SetTextTable(const Ref<TextTable>& table) { TheStore().textTable = table; }

const std::vector<LoginServer>& ConfigTables::GetServerList() { return TheStore().servers; }
void ConfigTables::SetServerList(std::vector<LoginServer> servers) { TheStore().servers = std::move(servers); }
const LoginServer* ConfigTables::FindServer(uint16_t id)
{
    for (const LoginServer& s : TheStore().servers)
        if (s.id == id)
            return &s;
    return nullptr;
}

void ConfigTables::SetLoadingPictures(std::vector<std::pair<uint16_t, LoadingPicture>> rows)
{
    TheStore().loadingPictures = std::move(rows);
}
std::vector<uint16_t> ConfigTables::LoadingPictureKeys()
{
    std::vector<uint16_t> keys;
    for (const auto& [key, value] : TheStore().loadingPictures)
        keys.push_back(key);
    return keys;
}
ConfigTables::LoadingPicture ConfigTables::GetLoadingPicture(uint16_t key)
{
    for (const auto& [k, value] : TheStore().loadingPictures)
        if (k == key)
            return value;
    return {};
}

void ConfigTables::ResetForTests()
{
    Store& s = TheStore();
    s.servers.clear();
    s.loadingPictures.clear();
    s.serverTimeOffset = 0;
    s.serverTime = DateTime{};
    s.serverTimeSet = false;
    s.textTable = nullptr;
    ResetRowsForTests();
    ResetLoadingForTests();
}
} // namespace Game
