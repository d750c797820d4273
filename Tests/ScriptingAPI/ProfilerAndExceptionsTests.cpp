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
using System::Ref;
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

TEST(UnhandledExceptions, TheCatcherIsSubscribedByNameAndLogsOffTheMainThread)
{
    // As the scripting manager does it once the engine's assembly is loaded.
    System::ClassInfo* catcher = System::ImageClassByName(UnhandledExceptionHandler::StaticClass()->image, "ZorvoEngine",
                                                          "UnhandledExceptionHandler");
    ASSERT_NE(catcher, nullptr);
    const System::MethodDef* registerCatcher = catcher->FindMethod("RegisterUECatcher");
    ASSERT_NE(registerCatcher, nullptr);
    Ref<System::Exception> error;
    System::RuntimeInvoke(registerCatcher, nullptr, nullptr, &error);
    ASSERT_EQ(error.Get(), nullptr);

    auto innermost = New<System::ArgumentException>(String::New("deepest"));
    auto inner = New<System::InvalidOperationException>(String::New("middle"), innermost);
    auto outer = New<System::Exception>(String::New("top"), inner);
    LogCapture log;
    bool delivered = false;
    std::thread worker([&] { delivered = System::RuntimeRaiseUnhandledException(outer, true); });
    worker.join();
    EXPECT_TRUE(delivered);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("top"), std::string::npos);
    EXPECT_NE(messages[1].find("middle"), std::string::npos);
    EXPECT_NE(messages[2].find("deepest"), std::string::npos);

    EXPECT_THROW(UnhandledExceptionHandler::OnUnhandledException(nullptr, nullptr), System::ManagedException);
    System::RuntimeRemoveUnhandledExceptionHandler(System::UnhandledExceptionEventHandler::New(
        static_cast<void (*)(Ref<System::Object>, Ref<System::UnhandledExceptionEventArgs>)>(
            &UnhandledExceptionHandler::OnUnhandledException)));
    EXPECT_FALSE(System::RuntimeRaiseUnhandledException(outer, false));
}
