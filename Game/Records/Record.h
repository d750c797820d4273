#pragma once
// Game records: plain value types (table rows, records of server messages, working records) that
// describe their fields once, in one X-macro list F(type, name, attributes). The same list gives
//   - the members (ZORVO_DECLARE_FIELDS) and the runtime's class record (ZORVO_FIELDS), where a
//     FixedSize(n) among the attributes becomes the field's FixedSizeAttribute;
//   - a compile-time visitor over the fields (VisitFields on a record, VisitFieldTypes on its
//     type), which hands each field's FieldMeta (flags, fixed size, padding) to the codecs: the
//     wire codec of the network (Game/Network/PacketIO.h) and the data-table reader.
// See docs/game-records.md.
//
// Field types a record may use: bool (System::Boolean), the integers of 8, 16, 32 and 64 bits,
// float, double, enumerations (by their underlying type), System::DateTime, Ref<String> (a text of
// FixedSize units), Ref<Array<E>> (FixedSize entries of a number, boolean or record type) and
// another record, nested by value.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace System
{
struct DateTime;
}

namespace Game
{
// What a record field's attributes say, at compile time.
struct FieldMeta
{
    uint32_t flags = 0;
    int32_t fixedSize = 0;     // entries of an array, UTF-16 units of a text; 0 without the attribute
    bool hasFixedSize = false; // the field carries the attribute
    int32_t padding = 0;       // zero bytes that follow the field in packed form (files, wire)

    constexpr FieldMeta() = default;
    constexpr FieldMeta(uint32_t f) : flags(f) {}

    // The runtime's view: the flags, and a FixedSizeAttribute when the field has a fixed size.
    operator System::FieldSpec() const;
};

// Attribute entries: `Public | FixedSize(16)`, `Public | Padding(2)`.
constexpr FieldMeta FixedSize(int32_t n)
{
    FieldMeta m;
    m.fixedSize = n;
    m.hasFixedSize = true;
    return m;
}
constexpr FieldMeta Padding(int32_t bytes)
{
    FieldMeta m;
    m.padding = bytes;
    return m;
}
constexpr FieldMeta operator|(FieldMeta a, const FieldMeta& b)
{
    a.flags |= b.flags;
    if (b.hasFixedSize)
    {
        a.fixedSize = b.fixedSize;
        a.hasFixedSize = true;
    }
    a.padding += b.padding;
    return a;
}
constexpr FieldMeta operator|(uint32_t a, const FieldMeta& b) { return FieldMeta(a) | b; }
constexpr FieldMeta operator|(FieldMeta a, uint32_t b) { return a | FieldMeta(b); }

template<class T>
struct TypeTag
{
    using type = T;
};

template<class T>
inline constexpr bool kIsRecord = requires { T::kIsGameRecord; };

template<class T>
struct RecordArrayElement
{
    using type = void;
};
template<class E>
struct RecordArrayElement<System::Ref<System::Array<E>>>
{
    using type = E;
};
template<class T>
inline constexpr bool kIsRecordArray = !std::is_void_v<typename RecordArrayElement<T>::type>;

// Packed size of one value of a scalar or record type (the size its encoding takes in files and
// on the wire); texts and arrays take their size from the field.
template<class T>
constexpr int32_t PackedScalarSize()
{
    if constexpr (std::is_same_v<T, System::Boolean> || std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<int32_t>(sizeof(std::underlying_type_t<T>));
    else if constexpr (std::is_arithmetic_v<T>)
        return static_cast<int32_t>(sizeof(T));
    else if constexpr (std::is_same_v<T, System::DateTime>)
        return 8;
    else
    {
        static_assert(kIsRecord<T>, "not a type of the record model");
        return T::PackedSize();
    }
}

template<class T>
constexpr int32_t PackedFieldSize(const FieldMeta& m)
{
    if constexpr (std::is_same_v<T, System::Ref<System::String>>)
        return 2 * m.fixedSize;
    else if constexpr (kIsRecordArray<T>)
        return m.fixedSize * PackedScalarSize<typename RecordArrayElement<T>::type>();
    else
        return PackedScalarSize<T>();
}

// Sets a record to its initial state: numbers 0, texts empty, arrays new at their fixed length
// with record entries initialised the same way, nested records likewise.
template<class R>
void InitRecord(R& r);

template<class T>
void InitRecordField(const FieldMeta& m, T& field)
{
    if constexpr (std::is_same_v<T, System::Ref<System::String>>)
        field = System::String::Empty();
    else if constexpr (kIsRecordArray<T>)
    {
        using E = typename RecordArrayElement<T>::type;
        field = System::Array<E>::New(m.fixedSize);
        if constexpr (kIsRecord<E>)
            for (E& e : *field)
                InitRecord(e);
    }
    else if constexpr (kIsRecord<T>)
        InitRecord(field);
    else
        field = T{};
}

template<class R>
void InitRecord(R& r)
{
    r.VisitFields([](const FieldMeta& m, const char*, auto& field) { InitRecordField(m, field); });
}

// A text id: 20001 to 1000000.
constexpr bool IsTextId(uint32_t id) { return id >= 20001 && id <= 1000000; }

// The ids a record refers to, in order: a new array, or null when there are none. With textIdsOnly
// only text ids are kept; otherwise every value, zeros and duplicates included.
System::Ref<System::Array<uint32_t>> ReferencedIds(const std::vector<uint32_t>& ids, bool textIdsOnly);

// A record in its initial state.
template<class R>
R NewRecord()
{
    R r{};
    InitRecord(r);
    return r;
}
} // namespace Game

// The attributes of a field list entry evaluated at compile time.
#define GAME_FIELD_META(fieldSpec)                                                               \
    ([] {                                                                                        \
        using namespace ::System::Fields;                                                        \
        return ::Game::FieldMeta(fieldSpec);                                                     \
    }())

#define GAME_RECORD_VISIT(type, name, fieldSpec)                                                 \
    {                                                                                            \
        constexpr ::Game::FieldMeta zorvoMeta = GAME_FIELD_META(fieldSpec);                      \
        v(zorvoMeta, #name, this->name);                                                         \
    }
#define GAME_RECORD_VISIT_TYPE(type, name, fieldSpec)                                            \
    {                                                                                            \
        constexpr ::Game::FieldMeta zorvoMeta = GAME_FIELD_META(fieldSpec);                      \
        v(zorvoMeta, #name, ::Game::TypeTag<type>{});                                            \
    }
#define GAME_RECORD_SIZE(type, name, fieldSpec)                                                  \
    {                                                                                            \
        constexpr ::Game::FieldMeta zorvoMeta = GAME_FIELD_META(fieldSpec);                      \
        n += ::Game::PackedFieldSize<type>(zorvoMeta) + zorvoMeta.padding;                       \
    }

// In the record's body: the members of the list, the class record accessor and the visitors.
//   v(const FieldMeta&, const char* name, FieldType& field)       VisitFields
//   v(const FieldMeta&, const char* name, TypeTag<FieldType>)     VisitFieldTypes
// PackedSize() is the size of the record in files and on the wire.
#define GAME_RECORD(StructName, LIST)                                                            \
    ZORVO_VALUE_TYPE(StructName)                                                                 \
    ZORVO_DECLARE_FIELDS(LIST)                                                                   \
    static constexpr bool kIsGameRecord = true;                                                  \
    template<class V>                                                                            \
    void VisitFields(V&& v)                                                                      \
    {                                                                                            \
        LIST(GAME_RECORD_VISIT)                                                                  \
    }                                                                                            \
    template<class V>                                                                            \
    void VisitFields(V&& v) const                                                                \
    {                                                                                            \
        LIST(GAME_RECORD_VISIT)                                                                  \
    }                                                                                            \
    template<class V>                                                                            \
    static constexpr void VisitFieldTypes(V&& v)                                                 \
    {                                                                                            \
        LIST(GAME_RECORD_VISIT_TYPE)                                                             \
    }                                                                                            \
    static constexpr int32_t PackedSize()                                                        \
    {                                                                                            \
        int32_t n = 0;                                                                           \
        LIST(GAME_RECORD_SIZE)                                                                   \
        return n;                                                                                \
    }

// A record that is its field list and nothing more: `GAME_DECLARE_RECORD(Name, LIST);`.
#define GAME_DECLARE_RECORD(StructName, LIST)                                                    \
    struct StructName                                                                            \
    {                                                                                            \
        GAME_RECORD(StructName, LIST)                                                            \
    }

// In the record's source file: the class record with the same list.
#define GAME_DEFINE_RECORD(StructName, Namespace, Name, LIST)                                    \
    ZORVO_DEFINE_VALUE_TYPE_IN(StructName, "Assembly-CSharp.dll", Namespace, Name)               \
    {                                                                                            \
        ZORVO_FIELDS(LIST)                                                                       \
    }
