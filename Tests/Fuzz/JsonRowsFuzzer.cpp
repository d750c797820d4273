// Feeds any bytes to the JSON row reader: the first byte picks the row type, the rest is the text.
// Damaged text must be refused with one of the reader's managed errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Game/Data/Rows/RowTables.h"
#include "Platform/Managed/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto& formats = Game::RowTableFormats();
    const Game::RowTableFormat& format = formats[data[0] % formats.size()];
    try
    {
        if (format.parseJson(data + 1, size - 1) < -1)
            std::abort();
    }
    catch (const System::ManagedException&)
    {
    }
    return 0;
}
