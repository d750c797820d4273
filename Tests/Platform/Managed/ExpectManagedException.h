#pragma once
// Runs f, which must throw a managed exception of exactly the class E; returns the exception's message
// (empty, with the test failed, where nothing was thrown).

#include <string>

#include <gtest/gtest.h>

#include "Platform/Managed/Exception.h"

template<class E, class F>
std::string ExpectManagedException(F&& f)
{
    try
    {
        f();
    }
    catch (const System::ManagedException& e)
    {
        EXPECT_EQ(e.Get()->GetClass(), E::StaticClass()) << e.what();
        return e.Get()->get_Message()->ToUtf8();
    }
    ADD_FAILURE() << "no managed exception";
    return {};
}
