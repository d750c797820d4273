#include "Game/Log/GameLog.h"

#include "ScriptingAPI/Bindings/DebugBindings.h"

namespace Game
{
using namespace System;

namespace
{
GameLog::Observer s_Observer = nullptr;
}

void GameLog::SetObserverForTests(Observer observer) { s_Observer = observer; }

// The leveled methods write nothing in this game.
void GameLog::Log1(const Ref<String>& format, const ArgArray& args)
{
    if (s_Observer)
        s_Observer(1, format, args);
}
void GameLog::Log2(const Ref<String>& format, const ArgArray& args)
{
    if (s_Observer)
        s_Observer(2, format, args);
}
void GameLog::Log3(const Ref<String>& format, const ArgArray& args)
{
    if (s_Observer)
        s_Observer(3, format, args);
}

void GameLog::Assert(bool condition) { Assert(condition, String::Empty(), true); }
void GameLog::Assert(bool condition, const Ref<String>& message) { Assert(condition, message, false); }
void GameLog::Assert(bool condition, const Ref<String>& message, bool pause)
{
    if (condition)
        return;
    ZorvoEngine::Debug::LogError(Ref<Object>(String::Concat(String::New("Assertion failed: "), message)));
    if (pause)
        ZorvoEngine::Debug::Break();
}
} // namespace Game
