#pragma once
// Texts by id with their arguments (the text's %112&0%, %112&1%, ... placeholders of GameText filled
// from numbers and texts in order) and the type-7 notice of such a text, for the code that shows
// them. A text that is a composite format ({0}, {1}, ...) is formatted with String::Format instead.

#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Game::TextArgs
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

// Text id with its placeholders %112&0%, %112&1%, ... filled from the arguments.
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
} // namespace Game::TextArgs
