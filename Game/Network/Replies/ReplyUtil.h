#pragma once
// Helpers shared by the reply handlers of the player's state: texts by id with their arguments,
// the type-7 notice, the required-window test and the two logs (the game's debug log for what a
// reply only logs, the engine log for input the handlers refuse).

#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Exception.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Game::Replies
{
inline System::Ref<System::String> TextArg(const System::Ref<System::String>& s) { return s; }
inline System::Ref<System::String> TextArg(const char* s) { return System::String::New(s); }
inline System::Ref<System::String> TextArg(const std::string& s) { return System::String::New(s); }
template<class T>
    requires std::is_arithmetic_v<T>
System::Ref<System::String> TextArg(T v)
{
    if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return System::String::New(std::to_string(static_cast<int64_t>(v)));
    else if constexpr (std::is_integral_v<T>)
        return System::String::New(std::to_string(static_cast<uint64_t>(v)));
    else
        return System::String::New(std::to_string(v));
}

// Text id with its placeholders {0}, {1}, ... filled from the arguments.
template<class... A>
System::Ref<System::String> Text(int32_t id, const A&... args)
{
    if constexpr (sizeof...(A) == 0)
        return GameText::GetText(id);
    else
    {
        auto array = System::Array<System::Ref<System::String>>::New(static_cast<int32_t>(sizeof...(A)));
        int32_t i = 0;
        ((array->Data()[i++] = TextArg(args)), ...);
        return GameText::GetText(id, array);
    }
}

// A message of type 7 (the notice).
inline void Notice(const System::Ref<System::String>& text) { GameUtil::ShowMessage(text, kMessageNotice); }
template<class... A>
void NoticeText(int32_t id, const A&... args)
{
    Notice(Text(id, args...));
}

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
