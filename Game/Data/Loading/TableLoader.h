#pragma once
// The three routes by which a named table becomes rows handed to its fill: a download (JSON text),
// a packaged text asset (zlib-compressed JSON) and a packaged block (optionally zlib-compressed,
// read by the row type's block reader). Each start operation only makes a routine; the routine
// runner runs it. Rows travel as the managed array of their row type.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Enumerator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
// The rows of one table (an array of its row type, null for a JSON `null`).
using LoadedHandler = std::function<void(const System::Ref<System::Object>& rows)>;
using RowReader = std::function<System::Ref<System::Object>(const System::Ref<System::Array<uint8_t>>& bytes)>;
using EmptyRows = std::function<System::Ref<System::Object>()>;

// What became of one load: ended (however) and delivered (counted).
struct TableLoadStatus
{
    std::string name;
    bool ended = false;
    bool delivered = false;
};

class TableLoader
{
public:
    static constexpr const char* kTableFolder = "tables/";
    static constexpr const char* kDownloadSuffix = ".json";
    static constexpr int32_t kInflateCap = 64 << 20;

    // Route 1: GET of the download base + table folder + name + suffix with a time stamp.
    static System::Ref<System::IEnumerator> DownloadTable(std::string name, RowReader parseJson, LoadedHandler handler,
                                                          std::shared_ptr<TableLoadStatus> status = nullptr);
    // Route 2: the packaged text asset of that name, inflated, read as JSON.
    static System::Ref<System::IEnumerator> LoadTextTable(std::string name, RowReader parseJson, LoadedHandler handler,
                                                          std::shared_ptr<TableLoadStatus> status = nullptr);
    // Route 3: the packaged block of that name, inflated when asked, read by the reader. A missing
    // asset hands an empty array to the first handler (not counted); only the first handler is
    // ever called.
    static System::Ref<System::IEnumerator> LoadPackedTable(std::string name, bool inflate, RowReader reader,
                                                            std::vector<LoadedHandler> handlers, EmptyRows empty,
                                                            std::shared_ptr<TableLoadStatus> status = nullptr);
};

// Names the sequences use.
struct TableNames
{
    static constexpr const char* kTablesBundle = "tables";
    // Shared by every map, loaded with the first map's tables.
    static constexpr const char* kModelTimingTable = "ModelTimingEntryRow";
    // The dialogue scripts of the scenes, loaded with the first map's tables as well.
    static constexpr const char* kDialogueScriptTable = "DialogueScriptRow";
    static std::string MapBundle(uint16_t mapId);
    static std::string MapTable(int32_t entry, uint16_t id); // entry 1-7
    static std::string NavGraph(uint16_t mapId);
    // The start-up table names in list order (78) and the map tables' row types (7).
    static const std::vector<std::string>& StartupTables();
    static const std::vector<std::string>& MapRowTypes();
};
} // namespace Game
