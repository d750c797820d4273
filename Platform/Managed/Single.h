#pragma once
// System.Single's parsing with the invariant culture (see Number::ParseSingle).

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Number.h"
#include "Platform/Managed/String.h"

namespace System
{
struct Single
{
    // ArgumentNullException for null, FormatException for bad text, OverflowException beyond the
    // float range.
    static float Parse(const Ref<String>& s)
    {
        if (!s.Get())
            ThrowArgumentNullException("s");
        return Number::ParseSingle(s->View());
    }
    // False (and 0) for null, bad text or a value beyond the float range.
    static bool TryParse(const Ref<String>& s, float& result)
    {
        result = 0;
        if (!s.Get())
            return false;
        float value = 0;
        if (Number::TryParseSingle(s->View(), value) != 0)
            return false;
        result = value;
        return true;
    }
};
} // namespace System
