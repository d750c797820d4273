#pragma once
// Text tables: a JSON array of rows, each row an object whose members are the row type's field
// names (insertion order kept; members the row does not have are ignored, fields the object does
// not name keep their initial state). Numbers must fit their field (OverflowException), texts are
// JSON strings, fixed arrays JSON arrays of at most their fixed size (ArgumentException beyond;
// shorter ones are completed with zero entries), sub-records JSON objects. The JSON text `null`
// gives no rows (null). Malformed JSON and values of the wrong kind raise FormatException.
//
// The JSON library stays inside JsonRows.cpp: the row walk below sees only an opaque node.

#include "Game/Records/Record.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>

namespace Game
{
class JsonNode
{
public:
    bool IsNull() const;
    // The member of an object; false when the object has none of that name. FormatException when
    // the node is no object.
    bool Member(const char* name, JsonNode& out) const;
    // An array's length and entries; FormatException when the node is no array.
    int32_t Length() const;
    JsonNode At(int32_t index) const;
    // Integers within [min, max]: OverflowException outside, FormatException for other kinds.
    int64_t Integer(int64_t min, int64_t max) const;
    uint64_t Unsigned(uint64_t max) const;
    double Number() const;
    bool Bool() const;
    System::Ref<System::String> Text() const; // null for JSON null
    void RequireObject() const;
    // An object's members in document order; FormatException when the node is no object.
    int32_t MemberCount() const;
    const char* MemberName(int32_t index) const;
    JsonNode MemberAt(int32_t index) const;
    // A scalar as text: strings as they are, numbers and booleans in their JSON form; null for
    // JSON null; FormatException for arrays and objects.
    System::Ref<System::String> ScalarText() const;

    const void* m_Node = nullptr;
};

class JsonDocument
{
public:
    // Decodes the bytes (a UTF-8 byte-order mark is skipped, a UTF-16 one selects UTF-16; invalid
    // sequences become U+FFFD) and parses them; FormatException for malformed JSON.
    JsonDocument(const uint8_t* bytes, size_t length);
    ~JsonDocument();
    JsonNode Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

[[noreturn]] void ThrowJsonArrayTooLong(const char* field, int32_t fixedSize);

class JsonRows
{
public:
    // The rows of a text table; null for the JSON text `null`.
    template<class R>
    static System::Ref<System::Array<R>> Parse(const uint8_t* bytes, size_t length)
    {
        JsonDocument document(bytes, length);
        const JsonNode root = document.Root();
        if (root.IsNull())
            return nullptr;
        const int32_t count = root.Length();
        System::Ref<System::Array<R>> rows = System::Array<R>::New(count);
        for (int32_t i = 0; i < count; ++i)
            Read(root.At(i), rows->Data()[i]);
        return rows;
    }
    template<class R>
    static System::Ref<System::Array<R>> Parse(const System::Ref<System::Array<uint8_t>>& bytes)
    {
        if (!bytes.Get())
            System::ThrowArgumentNullException("bytes");
        return Parse<R>(bytes->Data(), static_cast<size_t>(bytes->GetLength()));
    }

    template<class R>
    static void Read(const JsonNode& node, R& row)
    {
        node.RequireObject();
        InitRecord(row);
        row.VisitFields([&](const FieldMeta& m, const char* name, auto& field) {
            JsonNode member;
            if (node.Member(name, member))
                ReadField(member, m, name, field);
        });
    }

private:
    template<class T>
    static void ReadField(const JsonNode& node, const FieldMeta& m, const char* name, T& field)
    {
        if constexpr (std::is_same_v<T, System::Ref<System::String>>)
            field = node.Text();
        else if constexpr (kIsRecordArray<T>)
        {
            if (node.IsNull())
                return; // keeps its initial entries
            const int32_t n = node.Length();
            if (n > m.fixedSize)
                ThrowJsonArrayTooLong(name, m.fixedSize);
            for (int32_t i = 0; i < n; ++i)
                ReadValue(node.At(i), field->Data()[i]);
        }
        else
            ReadValue(node, field);
    }
    template<class T>
    static void ReadValue(const JsonNode& node, T& v)
    {
        if constexpr (kIsRecord<T>)
            Read(node, v);
        else if constexpr (std::is_same_v<T, System::Boolean>)
            v = node.Bool();
        else if constexpr (std::is_enum_v<T>)
        {
            using U = std::underlying_type_t<T>;
            U u;
            ReadValue(node, u);
            v = static_cast<T>(u);
        }
        else if constexpr (std::is_floating_point_v<T>)
            v = static_cast<T>(node.Number());
        else if constexpr (std::is_unsigned_v<T>)
            v = static_cast<T>(node.Unsigned(std::numeric_limits<T>::max()));
        else
            v = static_cast<T>(node.Integer(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
};
} // namespace Game
