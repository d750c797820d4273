#pragma once
// The directory protocol the master server speaks: tables of rows of typed cells. Texts travel as a
// 16-bit big-endian byte count and at most 32 bytes; numbers as 64-bit big-endian doubles; binary
// cells as a 32-bit big-endian byte count and the bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Net/NetContainers.h"

class BitStream;

enum LightweightColumnType
{
    kLightweightNumeric = 0,
    kLightweightString = 1,
    kLightweightBinary = 2,
};

struct LightweightCell
{
    bool present = false;
    int type = kLightweightNumeric;
    double number = 0.0;
    std::string text;           // string cells
    NetVector<uint8_t> bytes; // binary cells

    static LightweightCell Number(double value);
    static LightweightCell Text(const std::string& value);
    static LightweightCell Binary(const NetVector<uint8_t>& value);
    static LightweightCell Binary(const std::vector<uint8_t>& value);
    bool operator==(const LightweightCell& other) const;
};

struct LightweightColumn
{
    std::string name;
    int type = kLightweightNumeric;
};

struct LightweightRow
{
    uint32_t rowID = 0;
    NetVector<LightweightCell> cells; // one per column
};

struct LightweightTable
{
    NetVector<LightweightColumn> columns;
    NetVector<LightweightRow> rows;
};

void WriteLightweightString(BitStream& stream, const std::string& text);
bool ReadLightweightString(BitStream& stream, std::string& text);
// A cell's value after its type byte (the type comes first).
void WriteLightweightCell(BitStream& stream, const LightweightCell& cell);
bool ReadLightweightCell(BitStream& stream, LightweightCell& cell);
void WriteLightweightTable(BitStream& stream, const LightweightTable& table);
// False when the bits run out before the table ends.
bool ReadLightweightTable(BitStream& stream, LightweightTable& table);
