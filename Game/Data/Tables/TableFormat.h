#pragma once
// The binary format of the game's data tables: a block is a signed 32-bit record count followed by
// that many records, each the row type's fields in declared order, packed, little-endian. A text is
// a u16 count of bytes followed by that many bytes of UTF-16LE; a fixed array holds exactly its
// FixedSize entries; a sub-record is inline. Rows are game records (Game/Records/Record.h): the
// reader and the writer walk the row's one field list.
//
// The reader is hardened against damaged blocks: a record count that the bytes left cannot hold is
// refused before anything is allocated, a text cut by the end of the block is an end-of-data error
// like any other value, and bytes after the last record are the table-format error.

#include "Game/Records/Record.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace Game
{
// The text of the table-format error (bytes after the last record).
extern const char* const kTableFormatErrorText;

// The smallest size of one record of the row type in a table block: texts count their u16 length.
template<class T>
constexpr int32_t TableValueSize();

template<class R>
constexpr int32_t TableRecordSize()
{
    int32_t n = 0;
    R::VisitFieldTypes([&](const FieldMeta& m, const char*, auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (std::is_same_v<T, System::Ref<System::String>>)
            n += 2;
        else if constexpr (kIsRecordArray<T>)
            n += m.fixedSize * TableValueSize<typename RecordArrayElement<T>::type>();
        else
            n += TableValueSize<T>();
    });
    return n;
}

template<class T>
constexpr int32_t TableValueSize()
{
    if constexpr (kIsRecord<T>)
        return TableRecordSize<T>();
    else
        return PackedScalarSize<T>();
}

namespace detail
{
constexpr bool SameName(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}
} // namespace detail

// Offset of a field within a record in a table block (valid up to the first text); -1 when the
// record has no field of that name.
template<class R>
constexpr int32_t TableFieldOffset(const char* fieldName)
{
    int32_t offset = 0;
    int32_t found = -1;
    R::VisitFieldTypes([&](const FieldMeta& m, const char* name, auto tag) {
        using T = typename decltype(tag)::type;
        if (found < 0 && detail::SameName(name, fieldName))
            found = offset;
        if constexpr (std::is_same_v<T, System::Ref<System::String>>)
            offset += 2;
        else if constexpr (kIsRecordArray<T>)
            offset += m.fixedSize * TableValueSize<typename RecordArrayElement<T>::type>();
        else
            offset += TableValueSize<T>();
    });
    return found;
}

// One field's expected offset in a table record, for the layout pins below.
struct TableFieldPin
{
    const char* name;
    int32_t offset;
};

// Whether the record type keeps the given size in a table block and each named field its offset: the
// sources of the row types pin their stored layouts with it at compile time.
template<class R>
constexpr bool TableLayoutIs(int32_t recordSize, std::initializer_list<TableFieldPin> pins = {})
{
    if (TableRecordSize<R>() != recordSize)
        return false;
    for (const TableFieldPin& pin : pins)
        if (TableFieldOffset<R>(pin.name) != pin.offset)
            return false;
    return true;
}

// The cursor over a block. Reads past the end raise EndOfStreamException.
class TableCursor
{
public:
    TableCursor(const uint8_t* data, int32_t length) : m_Data(data), m_Length(length) {}

    int32_t Position() const { return m_Pos; }
    int32_t Length() const { return m_Length; }
    int32_t Remaining() const { return m_Length - m_Pos; }

    template<class T>
    T ReadScalar()
    {
        if (Remaining() < static_cast<int32_t>(sizeof(T)))
            EndOfData();
        T v;
        std::memcpy(&v, m_Data + m_Pos, sizeof(T));
        m_Pos += static_cast<int32_t>(sizeof(T));
        return v;
    }
    System::Ref<System::String> ReadText();
    // n bytes copied out as they stand (numbers of a fixed array, little-endian like the block).
    void ReadRaw(void* destination, int32_t n)
    {
        if (n < 0 || Remaining() < n)
            EndOfData();
        if (n)
            std::memcpy(destination, m_Data + m_Pos, static_cast<size_t>(n));
        m_Pos += n;
    }

    [[noreturn]] static void EndOfData();

private:
    const uint8_t* m_Data;
    int32_t m_Length;
    int32_t m_Pos = 0;
};

// Appends records to a growing block.
class TableSink
{
public:
    template<class T>
    void WriteScalar(T v)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + sizeof(T));
        std::memcpy(m_Bytes.data() + at, &v, sizeof(T));
    }
    // ArgumentException for a text of more than 65,535 bytes.
    void WriteText(const System::Ref<System::String>& text);
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

class TableReader
{
public:
    // The rows of a block. ArgumentNullException for a missing block, EndOfStreamException when
    // the data ends inside a record (or the count promises more records than the bytes can hold),
    // OverflowException for a negative count, FormatException for bytes after the last record.
    template<class R>
    static System::Ref<System::Array<R>> Parse(const System::Ref<System::Array<uint8_t>>& block)
    {
        if (!block.Get())
            MissingBlock();
        TableCursor cursor(block->Data(), block->GetLength());
        const int32_t count = cursor.ReadScalar<int32_t>();
        CheckCount(count, cursor.Remaining(), TableRecordSize<R>());
        System::Ref<System::Array<R>> rows = System::Array<R>::New(count);
        for (R& row : *rows)
            Read(cursor, row);
        if (cursor.Position() != cursor.Length())
            TrailingBytes();
        return rows;
    }

    // One record in place, field by field.
    template<class R>
    static void Read(TableCursor& cursor, R& row)
    {
        row.VisitFields([&](const FieldMeta& m, const char*, auto& field) { ReadField(cursor, m, field); });
    }

private:
    template<class T>
    static void ReadField(TableCursor& cursor, const FieldMeta& m, T& field)
    {
        if constexpr (std::is_same_v<T, System::Ref<System::String>>)
            field = cursor.ReadText();
        else if constexpr (kIsRecordArray<T>)
        {
            using E = typename RecordArrayElement<T>::type;
            field = System::Array<E>::New(m.fixedSize);
            if constexpr (std::is_arithmetic_v<E> && !std::is_same_v<E, bool>)
                cursor.ReadRaw(field->Data(), m.fixedSize * static_cast<int32_t>(sizeof(E)));
            else
                for (E& e : *field)
                    ReadValue(cursor, e);
        }
        else
            ReadValue(cursor, field);
    }
    template<class T>
    static void ReadValue(TableCursor& cursor, T& v)
    {
        if constexpr (kIsRecord<T>)
            Read(cursor, v);
        else if constexpr (std::is_same_v<T, System::Boolean>)
            v = System::Boolean::FromByte(cursor.ReadScalar<uint8_t>());
        else if constexpr (std::is_enum_v<T>)
            v = static_cast<T>(cursor.ReadScalar<std::underlying_type_t<T>>());
        else
            v = cursor.ReadScalar<T>();
    }

    [[noreturn]] static void MissingBlock();
    [[noreturn]] static void TrailingBytes();
    static void CheckCount(int32_t count, int32_t remaining, int32_t recordSize);
};

class TableWriter
{
public:
    // A block of the rows (count first). A missing array is an empty table. Arrays are written
    // with exactly their fixed size (missing entries as zeros; ArgumentException when longer).
    template<class R>
    static System::Ref<System::Array<uint8_t>> Write(const System::Ref<System::Array<R>>& rows)
    {
        TableSink sink;
        const int32_t count = rows.Get() ? rows->GetLength() : 0;
        sink.WriteScalar<int32_t>(count);
        for (int32_t i = 0; i < count; ++i)
            Write(sink, rows->Data()[i]);
        return ToArray(sink.Bytes());
    }
    template<class R>
    static void Write(TableSink& sink, const R& row)
    {
        row.VisitFields([&](const FieldMeta& m, const char*, const auto& field) { WriteField(sink, m, field); });
    }
    static System::Ref<System::Array<uint8_t>> ToArray(const std::vector<uint8_t>& bytes);

private:
    template<class T>
    static void WriteField(TableSink& sink, const FieldMeta& m, const T& field)
    {
        if constexpr (std::is_same_v<T, System::Ref<System::String>>)
            sink.WriteText(field);
        else if constexpr (kIsRecordArray<T>)
        {
            using E = typename RecordArrayElement<T>::type;
            const int32_t have = field.Get() ? field->GetLength() : 0;
            if (have > m.fixedSize)
                TooManyEntries();
            for (int32_t i = 0; i < m.fixedSize; ++i)
            {
                if (i < have)
                    WriteValue(sink, field->Data()[i]);
                else
                    WriteValue(sink, NewRecordOrZero<E>());
            }
        }
        else
            WriteValue(sink, field);
    }
    template<class E>
    static E NewRecordOrZero()
    {
        if constexpr (kIsRecord<E>)
            return NewRecord<E>();
        else
            return E{};
    }
    template<class T>
    static void WriteValue(TableSink& sink, const T& v)
    {
        if constexpr (kIsRecord<T>)
            Write(sink, v);
        else if constexpr (std::is_same_v<T, System::Boolean>)
            sink.WriteScalar<uint8_t>(static_cast<bool>(v) ? 1 : 0);
        else if constexpr (std::is_enum_v<T>)
            sink.WriteScalar(static_cast<std::underlying_type_t<T>>(v));
        else
            sink.WriteScalar(v);
    }
    [[noreturn]] static void TooManyEntries();
};
} // namespace Game
