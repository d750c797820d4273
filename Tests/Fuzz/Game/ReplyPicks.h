#pragma once
// The replies the module harnesses pick with their first input byte (the byte modulo the count),
// shared with the seed writer that turns the test server's scenarios into their seeds.
#include <cstdint>

namespace FuzzPicks
{
inline constexpr uint8_t kModule18Subs[] = {1, 2, 3, 11, 12, 21, 22, 23, 24, 25, 26, 27, 28, 29, 254};
inline constexpr uint8_t kModule5Subs[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  20,  21,  22,  23,
                                           24, 30, 31, 32, 33, 34, 35, 36, 51, 52, 100, 200, 201, 210, 211, 212};
// The option controller's replies (4,23), (4,24), (4,25).
inline constexpr uint8_t kOptionSubs[] = {23, 24, 25};
} // namespace FuzzPicks
