#pragma once
// Fills a game record with values drawn from a seed: every number, flag and date, texts up to their
// fixed width (with wireTexts, texts without a width stay empty, as the wire cannot carry them),
// arrays at their fixed length with every entry filled.

#include "Game/Records/Record.h"
#include "Platform/Managed/DateTime.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Game
{
struct RecordFiller
{
    uint32_t state;
    bool wireTexts;

    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }

    template<class T>
    void Value(T& v)
    {
        if constexpr (kIsRecord<T>)
            v.VisitFields([&](const FieldMeta& m, const char*, auto& field) { Field(m, field); });
        else if constexpr (std::is_same_v<T, System::Boolean>)
            v = System::Boolean::FromByte(static_cast<uint8_t>(Next() & 1));
        else if constexpr (std::is_same_v<T, System::DateTime>)
            v = System::DateTime::New(2000 + static_cast<int32_t>(Next() % 50), 1 + static_cast<int32_t>(Next() % 12),
                                      1 + static_cast<int32_t>(Next() % 28), static_cast<int32_t>(Next() % 24),
                                      static_cast<int32_t>(Next() % 60), static_cast<int32_t>(Next() % 60));
        else if constexpr (std::is_floating_point_v<T>)
            v = static_cast<T>(static_cast<int32_t>(Next() % 20000) - 10000) / 8;
        else if constexpr (std::is_enum_v<T>)
            v = static_cast<T>(Next());
        else
            v = static_cast<T>((static_cast<uint64_t>(Next()) << 24) ^ Next());
    }

    template<class T>
    void Field(const FieldMeta& m, T& field)
    {
        if constexpr (std::is_same_v<T, System::Ref<System::String>>)
        {
            const int32_t width = m.fixedSize > 0 ? m.fixedSize : (wireTexts ? 0 : 5);
            const int32_t n = width == 0 ? 0 : static_cast<int32_t>(Next() % static_cast<uint32_t>(width + 1));
            std::u16string s;
            for (int32_t i = 0; i < n; ++i)
                s.push_back(static_cast<char16_t>(u'a' + Next() % 26));
            field = System::String::New(s);
        }
        else if constexpr (kIsRecordArray<T>)
        {
            using E = typename RecordArrayElement<T>::type;
            field = System::Array<E>::New(m.fixedSize);
            for (E& e : *field)
            {
                if constexpr (kIsRecord<E>)
                    InitRecord(e);
                Value(e);
            }
        }
        else
            Value(field);
    }
};

template<class R>
void FillRecord(R& record, uint32_t seed, bool wireTexts)
{
    RecordFiller f{seed, wireTexts};
    f.Value(record);
}
} // namespace Game
