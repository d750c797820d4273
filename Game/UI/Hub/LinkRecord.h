#pragma once
// One link of a rich-text label's markup: its place in its text's link list, its kind (1-9), the
// span of its display text, up to seven integer parameters (the rest 2147483647), the display text
// and whether it is underlined. The payload of the event hub's link-clicked event.

#include "Platform/Managed/String.h"

#include <array>
#include <cstdint>

namespace Game
{
struct LinkRecord
{
    static constexpr int32_t kNoParameter = 2147483647;
    static constexpr int32_t kParameterCount = 10;

    int32_t id = 0;
    int32_t kind = 0;
    int32_t start = 0;
    int32_t end = 0;
    std::array<int32_t, kParameterCount> parameters = MakeParameters();
    System::Ref<System::String> text = System::String::Empty();
    bool underline = false;

    // Back to the initial values (the parameters refilled in place).
    void Reset()
    {
        id = kind = start = end = 0;
        parameters.fill(kNoParameter);
        text = System::String::Empty();
        underline = false;
    }

private:
    static std::array<int32_t, kParameterCount> MakeParameters()
    {
        std::array<int32_t, kParameterCount> p{};
        p.fill(kNoParameter);
        return p;
    }
};
} // namespace Game
