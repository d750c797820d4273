#include "ScriptingAPI/Bindings/ProfilerAndExceptions.h"

#include "Platform/Managed/Runtime.h"
#include "Platform/Managed/String.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace ZorvoEngine;
using System::New;
using System::String;

TEST(ProfilerBindings, ReservedMemoryIsReported)
{
    const size_t reserved = GetMemoryManager().GetTotalReservedMemory();
    EXPECT_EQ(Profiler::GetTotalReservedMemory(), static_cast<uint32_t>(std::min<size_t>(reserved, UINT32_MAX)));
}

TEST(UnhandledExceptions, ChainIsLoggedAsErrors)
{
    auto inner = New<System::InvalidOperationException>(String::New("inner trouble"));
    auto outer = New<System::Exception>(String::New("outer trouble"), inner);
    LogCapture log;
    UnhandledExceptionHandler::LogExceptionChain("Title: ", outer);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message.rfind("Title: ", 0), 0u);
    EXPECT_NE(entries[0].message.find("outer trouble"), std::string::npos);
    EXPECT_EQ(entries[1].message.rfind("Inner Exception: ", 0), 0u);
    EXPECT_NE(entries[1].message.find("inner trouble"), std::string::npos);
    EXPECT_EQ(entries[0].mode, 0x4100);
}

TEST(UnhandledExceptions, OffTheMainThreadTheProcessGoesOn)
{
    bool returned = false;
    std::thread worker([&] {
        UnhandledExceptionHandler::NativeUnhandledExceptionHandler();
        returned = true;
    });
    worker.join();
    EXPECT_TRUE(returned);
}

TEST(UnhandledExceptionsDeathTest, OnTheMainThreadTheProcessEnds)
{
    EXPECT_EXIT(UnhandledExceptionHandler::OnUnhandledException(String::New("not an exception")),
                ::testing::ExitedWithCode(1), "");
}
