// The small steps of the login that follow the account's: the role creation's enter (1,86), the
// first run's check, the answer to the question after a second role on a device and the skip of
// every guide (1,78), and the notification choice (1,60). Before them, the server list's probe of a
// server (1,50), on a connection of its own, and the connection's echo (1,51).
//
// (1,50) carries the account the list is shown for and is answered 1 (the server is there; the list
// marks it). (1,51) is the game's echo of the server's own (1,51): taken, never answered.
// (1,78) with 0 (sent once a role is made on a device's first run) is answered 1, which changes
// nothing; with 1 (the player stays with the role just made) likewise. With 2 (the player confirmed to skip every guide) the player's guides are turned off (player
// flag 806, which the game reads as guides off and the map entry tells) and the answer 2 starts the
// login again, which finds them off. The notification choice is taken and answered 1; the game
// reads nothing of the answer and the game mode keeps nothing of it (it sends no notifications).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"

#include <string>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace LoginStepRules
{
constexpr int8_t kFirstRun = 0;
constexpr int8_t kStay = 1;
constexpr int8_t kSkipGuides = 2;
constexpr uint8_t kFirstRunDone = 1;
constexpr uint8_t kStartAgain = 2;
constexpr int kGuidesOff = 806;
constexpr int8_t kEnter = 1;

// (1,86): i8 1: the answer carries nothing.
bool OnEnter(Request& r)
{
    const int8_t value = r.In().I8();
    if (!r.In().End() || value != kEnter)
    {
        r.Note("a role creation's enter that is not one");
        return false;
    }
    r.Send(1, 86, {});
    return true;
}

// (1,78): i8 0 or 2: u8 result.
bool OnGuides(Request& r)
{
    const int8_t value = r.In().I8();
    if (!r.In().End() || (value != kFirstRun && value != kStay && value != kSkipGuides))
    {
        r.Note("a login check that is not one (" + std::to_string(value) + ")");
        return false;
    }
    if (value == kSkipGuides)
    {
        SetFlag(r, kGuidesOff, true);
        r.Send(1, 78, ByteWriter().U8(kStartAgain));
        return true;
    }
    r.Send(1, 78, ByteWriter().U8(kFirstRunDone));
    return true;
}

// (1,50): the account's name (a counted text): u16 1.
bool OnProbe(Request& r)
{
    r.In().Text();
    if (!r.In().End())
    {
        r.Note("a server probe that is not one");
        return false;
    }
    r.Send(1, 50, ByteWriter().U16(1));
    return true;
}

// (1,51): u32 the value of the server's echo: nothing to answer.
bool OnEcho(Request& r)
{
    r.In().U32();
    return r.In().End();
}

// (1,60): u8 kind, the device's token (a counted text): u8 1.
bool OnNotifications(Request& r)
{
    r.In().U8();
    r.In().Text();
    if (!r.In().End())
    {
        r.Note("a notification choice that is not one");
        return false;
    }
    r.Send(1, 60, ByteWriter().U8(1));
    return true;
}
} // namespace LoginStepRules

void RegisterLoginSteps(GameRules& rules)
{
    rules.On(1, 86, PlayerRequest(LoginStepRules::OnEnter));
    rules.On(1, 78, PlayerRequest(LoginStepRules::OnGuides));
    rules.On(1, 60, PlayerRequest(LoginStepRules::OnNotifications));
    rules.On(1, 50, LoginStepRules::OnProbe);
    rules.On(1, 51, LoginStepRules::OnEcho);
}
} // namespace Tools::Game
