#pragma once
// How many of the calls the Metal stand-in recorded start with the prefix.

#include <algorithm>
#include <cstddef>
#include <string>

#include "Platform/Metal/Metal.h"

inline size_t CountMetalCalls(const std::string& prefix)
{
    const auto& calls = mtl::RecordedCalls();
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}
