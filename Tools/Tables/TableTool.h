#pragma once
// The table tool: writes blocks of generated rows for every known table (fixtures and sample
// content) and checks a folder of table files, naming each table with its row count or, for a
// damaged file, the exact error.

#include "Platform/Managed/Array.h"

#include <ostream>
#include <string>
#include <vector>

namespace Tools
{
// Writes <folder>/<RowType>.bytes for every known table, `rows` generated rows each, compressed
// where the table is shipped compressed. Answers false (with a line on err) when a file cannot be
// written.
bool WriteSampleTables(const std::string& folder, int rows, std::ostream& err);

// Writes <folder>/ServerRow.json listing one game server per host ("127.0.0.1:15801"), ids from 1
// in order, named "Server <id>". Answers false (with a line on err) when it cannot be written.
bool WriteServerTable(const std::string& folder, const std::vector<std::string>& hosts, std::ostream& err);
// The text list (TextListRow.json) with one row per start notice (keys from 1), which the login
// window gives way to (window 58); without notices, one row without a text: the layout flag 0 and
// nothing for window 58 to show.
bool WriteNoticesTable(const std::string& folder, const std::vector<std::string>& notices, std::ostream& err);

// One line per known table: "<RowType>: <n> rows", "<RowType>: missing" or
// "<RowType>: <ExceptionClass>: <message>"; then one line per file that is no known table.
// Answers true when every known table is present and reads.
bool CheckTables(const std::string& folder, std::ostream& out);

// The table file of a known table from its rows written as a JSON array (fields by name, missing
// fields in their initial state), compressed where the table ships compressed; the packaged text
// table IdMapRow is its JSON text, checked and compressed. Raises the JSON
// reader's errors; InvalidOperationException for an unknown row type.
System::Ref<System::Array<uint8_t>> TableFileFromJson(const std::string& rowType, const std::string& json);

// The command line: "write <folder> [rows]", "servers <folder> <host>...", "check <folder>" or
// "json <RowType> <in.json> <out.bytes>"; answers the exit code.
int RunTableTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
} // namespace Tools
