#include "Game/Data/TableStoreState.h"

#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/TextRows.h"

#include <algorithm>
#include <map>

namespace Game
{
using namespace System;

namespace
{
struct LoadStore
{
    float loadedTables = 0;
    int32_t loadedBytes = 0;
    bool loaded = false;
    Ref<Array<TextListRow>> textList;
    std::map<std::string, Ref<Object>> stored;
};

LoadStore& Loads()
{
    static LoadStore* s = new LoadStore();
    return *s;
}
} // namespace

float ConfigTables::LoadedTableCount() { return Loads().loadedTables; }
void ConfigTables::SetLoadedTableCount(float count) { Loads().loadedTables = count; }
void ConfigTables::AddLoadedTable() { Loads().loadedTables += 1.0f; }
int32_t ConfigTables::LoadedByteCount() { return Loads().loadedBytes; }
void ConfigTables::AddLoadedBytes(int32_t count) { Loads().loadedBytes += count; }
bool ConfigTables::IsLoaded() { return Loads().loaded; }
void ConfigTables::SetLoaded(bool loaded) { Loads().loaded = loaded; }
float ConfigTables::GetLoadProgress() { return Loads().loadedTables / static_cast<float>(kStartupTableCount); }

void ConfigTables::FillServerRows(const Ref<Array<ServerRow>>& rows)
{
    if (rows.Get() == nullptr || rows->GetLength() == 0)
        return;
    std::vector<LoginServer> servers;
    for (const ServerRow& row : *rows)
        if (row.name.Get() != nullptr && row.name->Length() > 0)
            servers.push_back(LoginServer{row.id, row.name->ToUtf8(), row.host.Get() ? row.host->ToUtf8() : std::string()});
    std::stable_sort(servers.begin(), servers.end(), [](const LoginServer& a, const LoginServer& b) { return a.id > b.id; });
    SetServerList(std::move(servers));
}

void ConfigTables::FillTextListRows(const Ref<Array<TextListRow>>& rows)
{
    if (rows.Get() == nullptr || rows->GetLength() == 0)
        return;
    int32_t kept = 0;
    for (const TextListRow& row : *rows)
        kept += row.text.Get() != nullptr && row.text->Length() > 0;
    Ref<Array<TextListRow>> list = Array<TextListRow>::New(kept);
    int32_t i = 0;
    for (const TextListRow& row : *rows)
        if (row.text.Get() != nullptr && row.text->Length() > 0)
            list->Data()[i++] = row;
    Loads().textList = list;
}

const Ref<Array<TextListRow>>& ConfigTables::GetTextList() { return Loads().textList; }

void ConfigTables::FillIdMapRows(const Ref<Array<IdMapRow>>& rows) { BuildActorTable(rows); }

bool ConfigTables::TryGetIdMapRow(int32_t id, IdMapRow& row)
{
    const auto& map = Tables().actors;
    return map.Get() != nullptr && map->TryGetValue(id, row);
}

void ConfigTables::FillTextRows(const Ref<Array<TextRow>>& rows) { BuildTextTable(rows); }

void ConfigTables::FillMapRows(const Ref<Array<MapRow>>& rows) { BuildMapTable(rows); }

MapRow ConfigTables::GetMapRow(uint16_t id)
{
    MapRow row = NewRecord<MapRow>();
    const auto& maps = Tables().maps;
    if (maps.Get() != nullptr)
        maps->TryGetValue(id, row);
    return row;
}

void ConfigTables::StoreRows(const std::string& table, const Ref<Object>& rows)
{
    if (rows.Get() == nullptr)
        Loads().stored.erase(table);
    else
        Loads().stored[table] = rows;
}

Ref<Object> ConfigTables::GetStoredRows(const std::string& table)
{
    auto it = Loads().stored.find(table);
    return it == Loads().stored.end() ? nullptr : it->second;
}

void ConfigTables::ResetLoadingForTests()
{
    Loads().~LoadStore();
    new (&Loads()) LoadStore();
}
} // namespace Game
