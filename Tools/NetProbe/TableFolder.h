#pragma once
// The game tables of a folder for a probe run: every <RowType>.bytes file (as `tables write` and
// `tables json` write them) and every <RowType>.json file (the rows as a JSON array) of a start-up
// table is read and handed to the fill the start-up load gives it.

#include <ostream>
#include <string>

namespace Tools
{
// One line per file: "<RowType>: <n> rows", or what kept it out ("not a known table", "not a
// start-up table", the reader's "<ExceptionClass>: <message>"). Files load in name order, a .json
// file after the .bytes file of the same table. Answers false when the folder cannot be listed or a
// table file could not be read.
bool LoadTableFolder(const std::string& folder, std::ostream& out);
} // namespace Tools
