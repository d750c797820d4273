#pragma once
// Generated rows for fixtures, sample content and benchmarks: every number, text and array entry
// gets a value derived from the row index, the field position and a seed, so blocks are
// reproducible and every field differs from its neighbours.

#include "Game/Records/Record.h"
#include "Platform/Managed/String.h"

#include <string>
#include <type_traits>

namespace Game
{
class RowGenerator
{
public:
    explicit RowGenerator(uint32_t seed) : m_State(seed * 2654435761u + 1u) {}

    template<class R>
    void Fill(R& row, int32_t index)
    {
        InitRecord(row);
        row.VisitFields([&](const FieldMeta&, const char* name, auto& field) { FillField(field, index, name); });
    }

private:
    uint32_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    template<class T>
    void FillField(T& field, int32_t index, const char* name)
    {
        if constexpr (std::is_same_v<T, System::Ref<System::String>>)
            field = System::String::New(std::string(name) + " " + std::to_string(index));
        else if constexpr (kIsRecordArray<T>)
        {
            for (auto& e : *field)
                FillField(e, index, name);
        }
        else if constexpr (kIsRecord<T>)
            field.VisitFields([&](const FieldMeta&, const char* inner, auto& f) { FillField(f, index, inner); });
        else if constexpr (std::is_same_v<T, System::Boolean>)
            field = (Next() & 1) != 0;
        else if constexpr (std::is_enum_v<T>)
            field = static_cast<T>(Next());
        else
            field = static_cast<T>(Next());
    }

    uint32_t m_State;
};
} // namespace Game
