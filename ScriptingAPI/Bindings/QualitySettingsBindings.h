#pragma once
// The quality levels as script code sees them.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace ZorvoEngine
{
using System::Ref;

struct QualitySettings
{
    static Ref<System::Array<Ref<System::String>>> get_names();
    static int32_t GetQualityLevel();
    static void IncreaseLevel(bool applyExpensiveChanges = false);
    static void DecreaseLevel(bool applyExpensiveChanges = false);
    // 0 gamma, 1 linear (linear only where the graphics layer supports it).
    static int32_t get_activeColorSpace();
};

void RegisterQualitySettingsInternalCalls();
} // namespace ZorvoEngine
