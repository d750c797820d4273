#pragma once
// The tables whose row types are declared here, by row type name: whether their block is shipped
// zlib-compressed, how to parse a block (the row count, or the managed error the reader raised),
// and how to make a block of generated rows for fixtures and sample content.

#include "Platform/Managed/Array.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
struct RowTableFormat
{
    const char* rowType;
    bool compressed;
    // Parses a block (inflated already) and answers the row count; raises the reader's errors.
    int32_t (*parse)(const System::Ref<System::Array<uint8_t>>& block);
    // Parses the table as a JSON text of rows and answers the row count (-1 for `null`); raises
    // the JSON reader's errors.
    int32_t (*parseJson)(const uint8_t* text, size_t length);
    // A block of `count` generated rows, uncompressed; the same count and seed give the same bytes.
    System::Ref<System::Array<uint8_t>> (*generate)(int32_t count, uint32_t seed);
    // The rows themselves (an array of the row type) of a block, of a JSON text (null for
    // `null`), and an empty array of the row type; the table loader hands them to the fills.
    System::Ref<System::Object> (*readRows)(const System::Ref<System::Array<uint8_t>>& block);
    System::Ref<System::Object> (*readJsonRows)(const uint8_t* text, size_t length);
    System::Ref<System::Object> (*emptyRows)();
    // A block (uncompressed) of the rows of a JSON text, as the table reader reads them back;
    // raises the JSON reader's and the writer's errors.
    System::Ref<System::Array<uint8_t>> (*writeJsonRows)(const uint8_t* text, size_t length);
};

const std::vector<RowTableFormat>& RowTableFormats();
const RowTableFormat* FindRowTableFormat(const std::string& rowType);
} // namespace Game
