#pragma once
// How the main screen's window tests start: the engine running, and what a window reads as at start.
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Tween/Tween.h"
#include "Tests/Support/UI/UITestSupport.h"

namespace Game
{
// The engine started; the tweens, the reply seams, the tables and the player reset.
inline void StartMainScreenTest()
{
    UITest::StartEngine();
    Tweening::Tweens::ResetForTests();
    ReplySink::ResetSeams();
    ConfigTables::ResetForTests();
    PlayerData::Release();
}
} // namespace Game
