#pragma once
// The refusals the server answers with a code. A code names its text where the game has one; a code
// without a text of its own (none given for it, or one the text table does not hold) is still
// refused in words, the shared ones, and its code goes to the log, so that a refusal is never
// silent and never a bare number. Every reply's refusal goes through here.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <string_view>

namespace Game::GameUtil
{
// The shared words of a refusal without a text of its own.
constexpr int32_t kRefusalText = 990004;

// Shows the refusal of a reply (named for the log, "(3,31)") that came with the code: the text of
// textId (0 or less: the code has none) as a notice, with its arguments; otherwise the shared words,
// the code logged.
void ShowRefusal(int32_t textId, int32_t code, std::string_view reply,
                 const System::Ref<System::Array<System::Ref<System::String>>>& args = nullptr);
// The words ShowRefusal shows for the text id, the code logged when they are the shared ones.
System::Ref<System::String> RefusalWords(int32_t textId, int32_t code, std::string_view reply,
                                         const System::Ref<System::Array<System::Ref<System::String>>>& args = nullptr);
} // namespace Game::GameUtil
