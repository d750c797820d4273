#include "Runtime/Network/LightweightDatabase.h"

#include <algorithm>
#include <cstring>

#include "Platform/Net/BitStream.h"

namespace
{
constexpr size_t kLightweightMaxText = 32;
// Counts from the wire are checked against the bits that are left before anything is sized.
constexpr size_t kLightweightMinCellBits = 8;
} // namespace

LightweightCell LightweightCell::Number(double value)
{
    LightweightCell cell;
    cell.present = true;
    cell.type = kLightweightNumeric;
    cell.number = value;
    return cell;
}

LightweightCell LightweightCell::Text(const std::string& value)
{
    LightweightCell cell;
    cell.present = true;
    cell.type = kLightweightString;
    cell.text = value;
    return cell;
}

LightweightCell LightweightCell::Binary(const NetVector<uint8_t>& value)
{
    LightweightCell cell;
    cell.present = true;
    cell.type = kLightweightBinary;
    cell.bytes = value;
    return cell;
}

LightweightCell LightweightCell::Binary(const std::vector<uint8_t>& value)
{
    return Binary(NetVector<uint8_t>(value.begin(), value.end()));
}

bool LightweightCell::operator==(const LightweightCell& other) const
{
    return present == other.present && type == other.type && number == other.number && text == other.text && bytes == other.bytes;
}

void WriteLightweightString(BitStream& stream, const std::string& text)
{
    const size_t length = std::min(text.size(), kLightweightMaxText);
    stream.WriteBigEndian16(uint16_t(length));
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), length);
}

bool ReadLightweightString(BitStream& stream, std::string& text)
{
    uint16_t length = 0;
    if (!stream.ReadBigEndian16(length) || stream.GetNumberOfUnreadBits() < size_t(length) * 8)
        return false;
    text.resize(length);
    return stream.ReadBytes(reinterpret_cast<uint8_t*>(text.data()), length);
}

void WriteLightweightCell(BitStream& stream, const LightweightCell& cell)
{
    stream.Write(uint8_t(cell.type));
    switch (cell.type)
    {
    case kLightweightNumeric:
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &cell.number, 8);
        stream.WriteBigEndian64(bits);
        break;
    }
    case kLightweightString:
        WriteLightweightString(stream, cell.text);
        break;
    default:
        stream.WriteBigEndian32(uint32_t(cell.bytes.size()));
        stream.WriteBytes(cell.bytes.data(), cell.bytes.size());
        break;
    }
}

bool ReadLightweightCell(BitStream& stream, LightweightCell& cell)
{
    uint8_t type = 0;
    if (!stream.Read(type))
        return false;
    cell = LightweightCell();
    cell.type = type;
    switch (type)
    {
    case kLightweightNumeric:
    {
        uint64_t bits = 0;
        if (!stream.ReadBigEndian64(bits))
            return false;
        std::memcpy(&cell.number, &bits, 8);
        break;
    }
    case kLightweightString:
        if (!ReadLightweightString(stream, cell.text))
            return false;
        break;
    case kLightweightBinary:
    {
        uint32_t length = 0;
        if (!stream.ReadBigEndian32(length) || stream.GetNumberOfUnreadBits() < size_t(length) * 8)
            return false;
        cell.bytes.resize(length);
        if (!stream.ReadBytes(cell.bytes.data(), length))
            return false;
        break;
    }
    default:
        return false;
    }
    cell.present = true;
    return true;
}

void WriteLightweightTable(BitStream& stream, const LightweightTable& table)
{
    stream.WriteBigEndian16(uint16_t(table.columns.size()));
    for (const LightweightColumn& column : table.columns)
    {
        WriteLightweightString(stream, column.name);
        stream.Write(uint8_t(column.type));
    }
    stream.WriteBigEndian32(uint32_t(table.rows.size()));
    for (const LightweightRow& row : table.rows)
    {
        stream.WriteBigEndian32(row.rowID);
        for (size_t c = 0; c < table.columns.size(); ++c)
        {
            const bool present = c < row.cells.size() && row.cells[c].present;
            stream.WriteBit(present);
            if (present)
                WriteLightweightCell(stream, row.cells[c]);
        }
    }
}

bool ReadLightweightTable(BitStream& stream, LightweightTable& table)
{
    table = LightweightTable();
    uint16_t columns = 0;
    if (!stream.ReadBigEndian16(columns))
        return false;
    for (uint16_t c = 0; c < columns; ++c)
    {
        LightweightColumn column;
        uint8_t type = 0;
        if (!ReadLightweightString(stream, column.name) || !stream.Read(type))
            return false;
        column.type = type;
        table.columns.push_back(column);
    }
    uint32_t rows = 0;
    if (!stream.ReadBigEndian32(rows))
        return false;
    for (uint32_t r = 0; r < rows; ++r)
    {
        if (stream.GetNumberOfUnreadBits() < 32 + size_t(columns))
            return false;
        LightweightRow row;
        stream.ReadBigEndian32(row.rowID);
        row.cells.resize(columns);
        for (uint16_t c = 0; c < columns; ++c)
        {
            bool present = false;
            if (!stream.ReadBit(present))
                return false;
            if (present && (stream.GetNumberOfUnreadBits() < kLightweightMinCellBits || !ReadLightweightCell(stream, row.cells[c])))
                return false;
        }
        table.rows.push_back(std::move(row));
    }
    return true;
}
