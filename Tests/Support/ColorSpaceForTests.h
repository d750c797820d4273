#pragma once
// Tests that need a colour space answer GetActiveColorSpace through queries of their own:
// SetColorSpaceForTests(0 or 1) installs them (linear rendering possible), -1 puts back the queries
// that were installed before the first call.

#include "Runtime/Core/ModuleInterfaces.h"

namespace zorvo_test
{
struct ColorSpaceQueries
{
    int colorSpace = 0;
    bool saved = false;
    ProjectColorSpaceQuery project = nullptr;
    LinearRenderingCapabilityQuery linear = nullptr;
};
inline ColorSpaceQueries& ColorSpaceState()
{
    static ColorSpaceQueries state;
    return state;
}
} // namespace zorvo_test

inline void SetColorSpaceForTests(int colorSpace)
{
    zorvo_test::ColorSpaceQueries& state = zorvo_test::ColorSpaceState();
    if (colorSpace < 0)
    {
        if (state.saved)
        {
            SetProjectColorSpaceQuery(state.project);
            SetLinearRenderingCapabilityQuery(state.linear);
            state.saved = false;
        }
        return;
    }
    if (!state.saved)
    {
        state.project = GetProjectColorSpaceQuery();
        state.linear = GetLinearRenderingCapabilityQuery();
        state.saved = true;
    }
    state.colorSpace = colorSpace;
    SetProjectColorSpaceQuery([] { return zorvo_test::ColorSpaceState().colorSpace; });
    SetLinearRenderingCapabilityQuery([] { return true; });
}
