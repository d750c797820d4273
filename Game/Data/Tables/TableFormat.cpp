#include "Game/Data/Tables/TableFormat.h"

#include "Platform/Managed/Exception.h"

namespace Game
{
using namespace System;

const char* const kTableFormatErrorText = "The table block has bytes left after its last record.";

void TableCursor::EndOfData() { ThrowEndOfStreamException(); }

Ref<String> TableCursor::ReadText()
{
    const int32_t bytes = ReadScalar<uint16_t>();
    if (bytes > Remaining())
        EndOfData(); // a cut text is damage, also at the very end of the block
    const uint8_t* p = m_Data + m_Pos;
    m_Pos += bytes;
    if (bytes % 2 == 0 && reinterpret_cast<uintptr_t>(p) % alignof(char16_t) == 0)
        return String::New(reinterpret_cast<const char16_t*>(p), bytes / 2);
    std::u16string units(static_cast<size_t>(bytes / 2), u'\0');
    std::memcpy(units.data(), p, units.size() * 2);
    if (bytes % 2)
        units.push_back(u'\xFFFD'); // a lone trailing byte decodes as the replacement character
    return String::New(units);
}

void TableSink::WriteText(const Ref<String>& text)
{
    const int32_t units = text.Get() ? text->Length() : 0;
    if (units * 2 > 0xFFFF)
        ThrowArgumentException("A table text holds at most 65,535 bytes.", "text");
    WriteScalar<uint16_t>(static_cast<uint16_t>(units * 2));
    if (units)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + static_cast<size_t>(units) * 2);
        std::memcpy(m_Bytes.data() + at, text->View().data(), static_cast<size_t>(units) * 2);
    }
}

void TableReader::MissingBlock() { ThrowArgumentNullException("data"); }
void TableReader::TrailingBytes() { ThrowFormatException(kTableFormatErrorText); }

void TableReader::CheckCount(int32_t count, int32_t remaining, int32_t recordSize)
{
    if (count < 0)
        ThrowOverflowException("Arithmetic operation resulted in an overflow.");
    // Refuse a count the bytes left cannot hold before the rows are allocated.
    if (recordSize > 0 && count > remaining / recordSize)
        TableCursor::EndOfData();
}

void TableWriter::TooManyEntries()
{
    ThrowArgumentException("An array holds more entries than its fixed size.", nullptr);
}

Ref<Array<uint8_t>> TableWriter::ToArray(const std::vector<uint8_t>& bytes)
{
    Ref<Array<uint8_t>> a = Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(a->Data(), bytes.data(), bytes.size());
    return a;
}

} // namespace Game
