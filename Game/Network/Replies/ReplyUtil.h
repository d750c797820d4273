#pragma once
// Helpers shared by the reply handlers of the player's state: texts by id with their arguments,
// the type-7 notice, the required-window test and the two logs (the game's debug log for what a
// reply only logs, the engine log for input the handlers refuse).

#include "Game/Text/Refusals.h"
#include "Game/Text/TextArgs.h"
#include "Platform/Managed/Exception.h"

#include <cstdint>
#include <string>

namespace Game::Replies
{
using TextArgs::Notice;
using TextArgs::NoticeText;
using TextArgs::Text;
using TextArgs::TextArg;

// A refusal whose code has no text of its own: the shared words, its code logged.
inline void Refusal(const char* pair, int32_t code) { GameUtil::ShowRefusal(0, code, pair); }

// A window the reply needs: a missing one ends the message with the null-reference error, which
// the dispatcher catches (the steps before it stay done).
template<class T>
T* Required(T* view)
{
    if (!view)
        System::ThrowNullReferenceException();
    return view;
}

// Window 18's page refresh and its effect ((3,16) and (4,4)).
void RefreshWin18Page();

// Whether a pop-up may show over the scene now (the notices of module 8).
bool CanShowPopup();

// What a reply only logs goes to the game's debug log (silent in release builds).
void Logged(const char* pair, const char* what, int64_t value);
// Input a handler refuses (a record cut short, an index outside its array) goes to the engine log.
void Refused(const char* pair, const std::string& what);
} // namespace Game::Replies
