#pragma once
// The class of the managed exception a call throws, for tests of what managed code refuses.

#include "Platform/Managed/Exception.h"

#include <string>

namespace ManagedTest
{
// The name of the class of the managed exception that f throws; `none` when it throws none.
template<class F>
std::string ThrownClass(F&& f, const char* none = "")
{
    try
    {
        f();
    }
    catch (const System::ManagedException& e)
    {
        return e.Get()->GetClass()->name;
    }
    return none;
}
} // namespace ManagedTest
