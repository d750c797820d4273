#pragma once
// For the seed writers of the game's harnesses: the rows of a table file as the project's tools
// write it (a .bytes block as `tables json` and battle-sim write it, inflated when its format is
// compressed, or a .json row list as scene-sim writes it), read through the table's own format.
#include "Game/Data/Rows/RowTables.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Exception.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TableFileRows
{
// Every row of the file, appended to rows; false when the file does not read as the table.
template<class Row>
bool Read(const std::string& path, const char* rowType, std::vector<Row>& rows)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Game::RowTableFormat* format = Game::FindRowTableFormat(rowType);
    if (format == nullptr)
        return false;
    System::Ref<System::Object> read;
    try
    {
        if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0)
            read = format->readJsonRows(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        else
        {
            auto block = System::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
            std::copy(text.begin(), text.end(), block->Data());
            if (format->compressed)
                block = Game::PacketIO::Inflate(block, 0, block->GetLength());
            if (block.Get() == nullptr)
                return false;
            read = format->readRows(block);
        }
    }
    catch (const System::ManagedException&)
    {
        return false;
    }
    auto* array = static_cast<System::Array<Row>*>(read.Get());
    if (array == nullptr)
        return false;
    for (int32_t i = 0; i < array->GetLength(); ++i)
        rows.push_back(array->Data()[i]);
    return true;
}
} // namespace TableFileRows
