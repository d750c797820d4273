#include "Game/Text/Refusals.h"

#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

#include <string>

namespace Game
{
using namespace System;

Ref<String> GameUtil::RefusalWords(int32_t textId, int32_t code, std::string_view reply, const Ref<Array<Ref<String>>>& args)
{
    if (textId > 0 && GameText::HasText(textId))
        return args ? GameText::GetText(textId, args) : GameText::GetText(textId);
    LogString("Refusal: the reply " + std::string(reply) + " came with code " + std::to_string(code) + ", which has no text of its own" +
              (textId > 0 ? " (text " + std::to_string(textId) + " is not in the text table)" : std::string()));
    // A text table without the shared words (a table of another edition) still gives words.
    if (GameText::HasText(kRefusalText))
        return GameText::GetText(kRefusalText);
    return String::New(u"That could not be done.");
}

void GameUtil::ShowRefusal(int32_t textId, int32_t code, std::string_view reply, const Ref<Array<Ref<String>>>& args)
{
    ShowMessage(RefusalWords(textId, code, reply, args), kMessageNotice);
}
} // namespace Game
