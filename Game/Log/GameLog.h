#pragma once
// The game's log facility. The three leveled log methods have empty bodies: a call builds its
// arguments and has no further effect. Calls go through the GAME_LOG1/2/3 and GAME_ASSERT macros,
// which the build symbols keep or remove; a removed call does not evaluate its arguments. The
// levels nest: DEBUG_LEVEL_LOG keeps the first, DEBUG_LEVEL_WARN the first two, DEBUG_LEVEL_ERROR
// all three.

#include "Game/Config/BuildSymbols.h"
#include "Platform/Managed/Array.h"
#include "Platform/Managed/Box.h"
#include "Platform/Managed/String.h"

namespace Game
{
class GameLog
{
public:
    using ArgArray = System::Ref<System::Array<System::Ref<System::Object>>>;

    static void Log1(const System::Ref<System::String>& format, const ArgArray& args);
    static void Log2(const System::Ref<System::String>& format, const ArgArray& args);
    static void Log3(const System::Ref<System::String>& format, const ArgArray& args);

    static void Assert(bool condition);
    static void Assert(bool condition, const System::Ref<System::String>& message);
    static void Assert(bool condition, const System::Ref<System::String>& message, bool pause);

    // The variable argument list of a log call as the one object array it arrives as.
    template<class... A>
    static ArgArray Args(const A&... args)
    {
        ArgArray a = System::Array<System::Ref<System::Object>>::New(static_cast<int32_t>(sizeof...(A)));
        int32_t i = 0;
        ((a->Data()[i++] = ToObject(args)), ...);
        return a;
    }

    // Tests only: sees every call that reaches a log method (level 1-3), which does nothing else.
    using Observer = void (*)(int level, const System::Ref<System::String>& format, const ArgArray& args);
    static void SetObserverForTests(Observer observer);

private:
    template<class T>
    static System::Ref<System::Object> ToObject(const T& v)
    {
        if constexpr (requires { v.Get(); })
            return System::Ref<System::Object>(v);
        else
            return System::Box(v);
    }
};
} // namespace Game

#if defined(ZORVO_SYMBOL_DEBUG_LEVEL_LOG) || defined(ZORVO_SYMBOL_DEBUG_LEVEL_WARN) ||                    \
    defined(ZORVO_SYMBOL_DEBUG_LEVEL_ERROR)
#define GAME_LOG1(format, ...) ::Game::GameLog::Log1((format), ::Game::GameLog::Args(__VA_ARGS__))
#else
#define GAME_LOG1(format, ...) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_DEBUG_LEVEL_WARN) || defined(ZORVO_SYMBOL_DEBUG_LEVEL_ERROR)
#define GAME_LOG2(format, ...) ::Game::GameLog::Log2((format), ::Game::GameLog::Args(__VA_ARGS__))
#else
#define GAME_LOG2(format, ...) ((void)0)
#endif
#if defined(ZORVO_SYMBOL_DEBUG_LEVEL_ERROR)
#define GAME_LOG3(format, ...) ::Game::GameLog::Log3((format), ::Game::GameLog::Args(__VA_ARGS__))
#else
#define GAME_LOG3(format, ...) ((void)0)
#endif
#define GAME_ASSERT(...) ZORVO_IF_ASSERTS(::Game::GameLog::Assert(__VA_ARGS__))
