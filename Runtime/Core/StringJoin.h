#pragma once
// Joining texts into short-lived strings.

#include "Runtime/Memory/TempString.h"

// a, then the separator when both a and b are non-empty, then b.
TempString JoinWithSeparator(std::string_view a, std::string_view separator, std::string_view b);
