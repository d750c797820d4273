#pragma once
// What the battle asks of the event scripts: start a script on a scene object, and whether a script
// is running. The scripts sit above the battle, so their runner installs itself here at start-up
// (InstallEventScriptsForBattle); until it does the battle starts no script and sees none running.

#include "Game/Foundation/Hook.h"
#include <cstdint>

namespace ZorvoEngine
{
class GameObject;
}

namespace Game
{
class IBattleScripts
{
public:
    virtual ~IBattleScripts() = default;
    // (target object, script id, source, kind, unit id).
    virtual void StartScript(ZorvoEngine::GameObject* target, int32_t scriptId, int32_t source, uint8_t kind, int32_t unitId) = 0;
    virtual bool IsScriptRunning() const = 0;
    // The running script and its tweens dropped (the battle effect system's reset at a map change).
    virtual void Reset() = 0;
};

class BattleScripts
{
public:
    using Source = IBattleScripts* (*)();
    static void Install(Source source) { s_Source = source; }
    // The installed runner, or null.
    static IBattleScripts* Get() { return s_Source ? s_Source() : nullptr; }
    static bool IsScriptRunning()
    {
        IBattleScripts* scripts = Get();
        return scripts && scripts->IsScriptRunning();
    }
    static void Reset()
    {
        if (IBattleScripts* scripts = Get())
            scripts->Reset();
    }

private:
    static inline Hook<IBattleScripts*()> s_Source{"BattleScripts", "Source"};
};
} // namespace Game
