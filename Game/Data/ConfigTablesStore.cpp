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
    Ref<List<TextListRow>> byteTextList;
    Ref<List<ServerRow>> loginList;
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
    // Only a name equal to the empty text leaves a row out (an absent name does not).
    std::vector<ServerRow> kept;
    for (const ServerRow& row : *rows)
        if (row.name.Get() == nullptr || row.name->Length() > 0)
            kept.push_back(row);
    std::stable_sort(kept.begin(), kept.end(), [](const ServerRow& a, const ServerRow& b) { return a.id > b.id; });
    Ref<List<ServerRow>> list = List<ServerRow>::New(rows->GetLength());
    std::vector<LoginServer> servers;
    for (const ServerRow& row : kept)
    {
        list->Add(row);
        servers.push_back(LoginServer{row.id, row.name.Get() ? row.name->ToUtf8() : std::string(),
                                      row.host.Get() ? row.host->ToUtf8() : std::string(), row.state});
    }
    Loads().loginList = list;
    SetServerList(std::move(servers));
}

Ref<List<ServerRow>> ConfigTables::LoginListRows() { return Loads().loginList; }

void ConfigTables::FillTextListRows(const Ref<Array<TextListRow>>& rows)
{
    if (rows.Get() == nullptr || rows->GetLength() == 0)
        return;
    // Only a text equal to the empty text leaves a row out (an absent text does not).
    Ref<List<TextListRow>> kept = List<TextListRow>::New(rows->GetLength());
    for (const TextListRow& row : *rows)
        if (row.text.Get() == nullptr || row.text->Length() > 0)
            kept->Add(row);
    Ref<Array<TextListRow>> list = Array<TextListRow>::New(kept->Count());
    for (int32_t i = 0; i < kept->Count(); ++i)
        list->Data()[i] = (*kept)[i];
    Loads().textList = list;
    Loads().byteTextList = kept;
}

Ref<List<TextListRow>> ConfigTables::ByteTextRows() { return Loads().byteTextList; }

const Ref<Array<TextListRow>>& ConfigTables::GetTextList() { return Loads().textList; }

Ref<Array<TextListRow>> ConfigTables::GetStartPopupData()
{
    const Ref<Array<TextListRow>>& list = Loads().textList;
    return list.Get() != nullptr && list->GetLength() > 0 ? list : nullptr;
}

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
