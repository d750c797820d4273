// Feeds any bytes to the JSON row reader: the first byte picks the row type (the block tables' and
// the two text tables' own), the rest is the text.
// Damaged text must be refused with one of the reader's managed errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Game/Data/Rows/RowTables.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Platform/Managed/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto& formats = Game::RowTableFormats();
    const size_t pick = data[0] % (formats.size() + 2);
    try
    {
        if (pick == formats.size())
            Game::JsonRows::Parse<Game::TextListRow>(data + 1, size - 1);
        else if (pick == formats.size() + 1)
            Game::IdMapRow::ReadTable(data + 1, size - 1);
        else if (formats[pick].parseJson(data + 1, size - 1) < -1)
            std::abort();
    }
    catch (const System::ManagedException&)
    {
    }
    return 0;
}
