#pragma once
// The table tool: writes blocks of generated rows for every known table (fixtures and sample
// content) and checks a folder of table files, naming each table with its row count or, for a
// damaged file, the exact error.

#include <ostream>
#include <string>

namespace Tools
{
// Writes <folder>/<RowType>.bytes for every known table, `rows` generated rows each, compressed
// where the table is shipped compressed. Answers false (with a line on err) when a file cannot be
// written.
bool WriteSampleTables(const std::string& folder, int rows, std::ostream& err);

// One line per known table: "<RowType>: <n> rows", "<RowType>: missing" or
// "<RowType>: <ExceptionClass>: <message>"; then one line per file that is no known table.
// Answers true when every known table is present and reads.
bool CheckTables(const std::string& folder, std::ostream& out);

// The command line: "write <folder> [rows]" or "check <folder>"; answers the exit code.
int RunTableTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
} // namespace Tools
