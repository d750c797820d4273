#pragma once
// Value records as bytes in their marshalled layout: the fields in declared order, packed and
// little-endian; a text takes its fixed number of UTF-16 units (zero-filled, read back up to the
// first zero unit); an array takes exactly its fixed number of entries (missing entries as zero
// bytes, extra entries left out); a padded field is followed by its zero bytes; a date is its OLE
// automation day count. The size is the record's PackedSize().

#include "Game/Records/Record.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Game
{
namespace GameUtil
{
namespace RecordBytesDetail
{
void PutText(uint8_t*& at, const System::Ref<System::String>& text, int32_t units);
System::Ref<System::String> TakeText(const uint8_t*& at, int32_t units);

template<class T>
void PutValue(uint8_t*& at, const T& v);
template<class T>
void TakeValue(const uint8_t*& at, T& v);

template<class T>
void PutField(uint8_t*& at, const FieldMeta& m, const T& field)
{
    if constexpr (std::is_same_v<T, System::Ref<System::String>>)
        PutText(at, field, m.fixedSize);
    else if constexpr (kIsRecordArray<T>)
    {
        using E = typename RecordArrayElement<T>::type;
        const int32_t have = field.Get() ? field->GetLength() : 0;
        const int32_t n = have < m.fixedSize ? have : m.fixedSize;
        for (int32_t i = 0; i < n; ++i)
            PutValue(at, field->Data()[i]);
        // The buffer starts zeroed: missing entries stay zero bytes.
        at += static_cast<size_t>(m.fixedSize - n) * static_cast<size_t>(PackedScalarSize<E>());
    }
    else
        PutValue(at, field);
    at += m.padding;
}

template<class T>
void PutValue(uint8_t*& at, const T& v)
{
    if constexpr (kIsRecord<T>)
        v.VisitFields([&](const FieldMeta& m, const char*, const auto& f) { PutField(at, m, f); });
    else if constexpr (std::is_same_v<T, System::Boolean> || std::is_same_v<T, bool>)
        *at++ = static_cast<bool>(v) ? 1 : 0;
    else if constexpr (std::is_same_v<T, System::DateTime>)
        PutValue(at, v.ToOADate());
    else
    {
        std::memcpy(at, &v, sizeof(T));
        at += sizeof(T);
    }
}

template<class T>
void TakeField(const uint8_t*& at, const FieldMeta& m, T& field)
{
    if constexpr (std::is_same_v<T, System::Ref<System::String>>)
        field = TakeText(at, m.fixedSize);
    else if constexpr (kIsRecordArray<T>)
    {
        using E = typename RecordArrayElement<T>::type;
        field = System::Array<E>::New(m.fixedSize);
        for (E& e : *field)
            TakeValue(at, e);
    }
    else
        TakeValue(at, field);
    at += m.padding;
}

template<class T>
void TakeValue(const uint8_t*& at, T& v)
{
    if constexpr (kIsRecord<T>)
        v.VisitFields([&](const FieldMeta& m, const char*, auto& f) { TakeField(at, m, f); });
    else if constexpr (std::is_same_v<T, System::Boolean>)
        v = System::Boolean::FromByte(*at++);
    else if constexpr (std::is_same_v<T, bool>)
        v = *at++ != 0;
    else if constexpr (std::is_same_v<T, System::DateTime>)
    {
        double days = 0;
        TakeValue(at, days);
        v = RecordDate(days);
    }
    else
    {
        std::memcpy(&v, at, sizeof(T));
        at += sizeof(T);
    }
}
} // namespace RecordBytesDetail

// A new byte array of the record's marshalled size holding the record.
template<class R>
System::Ref<System::Array<uint8_t>> StructToBytes(const R& record)
{
    System::Ref<System::Array<uint8_t>> bytes = System::Array<uint8_t>::New(R::PackedSize());
    uint8_t* at = bytes->Data();
    RecordBytesDetail::PutValue(at, record);
    return bytes;
}

// A record of the template's type read from the first marshalled-size bytes (later bytes are not
// read). Fewer bytes than that, or none, give the template back unchanged: nothing is read past the
// end of the array.
template<class R>
R BytesToStruct(const System::Ref<System::Array<uint8_t>>& bytes, const R& templateRecord)
{
    if (!bytes.Get() || bytes->GetLength() < R::PackedSize())
        return templateRecord;
    R record = templateRecord;
    const uint8_t* at = bytes->Data();
    RecordBytesDetail::TakeValue(at, record);
    return record;
}
} // namespace GameUtil
} // namespace Game
