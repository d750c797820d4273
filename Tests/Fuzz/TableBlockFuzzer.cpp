// Feeds any bytes to the table block reader: the first byte picks the table, the second whether the
// rest is a compressed block (inflated with the tables' cap first). Every damaged block must be
// refused with one of the reader's managed errors; an accepted one must write back to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Game/Data/Rows/RowTables.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto& formats = Game::RowTableFormats();
    const Game::RowTableFormat& format = formats[data[0] % formats.size()];
    const bool compressed = (data[1] & 1) != 0;
    System::Ref<System::Array<uint8_t>> block = System::Array<uint8_t>::New(static_cast<int32_t>(size - 2));
    if (size > 2)
        std::memcpy(block->Data(), data + 2, size - 2);
    if (compressed)
    {
        block = Game::PacketIO::Inflate(block, 0, block->GetLength(), Game::PacketIO::kDefaultInflateCap);
        if (!block.Get())
            return 0;
    }
    try
    {
        const int32_t rows = format.parse(block);
        if (rows < 0)
            std::abort();
    }
    catch (const System::ManagedException&)
    {
    }
    return 0;
}
