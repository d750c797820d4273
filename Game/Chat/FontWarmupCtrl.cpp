#include "Game/Chat/FontWarmupCtrl.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/Type.h"
#include "ScriptingAPI/Bindings/TextGeneratorBindings.h"
#include "ScriptingAPI/Web/WebBindings.h"


namespace Game
{
using namespace System;

void FontWarmupCtrl::Init()
{
    m_Texts = System::New<TextTable>(10);
}

Ref<String> FontWarmupCtrl::Warmup()
{
    std::u16string joined;
    // The enumerator lets go of the table even when the loop is left by an exception.
    for (const auto& entry : *m_Texts)
        if (entry.Key)
            joined += entry.Key->View();
    const Ref<String> text = String::New(joined);
    const Ref<ZorvoEngine::Font> font = As<ZorvoEngine::Font>(ZorvoEngine::Resources::GetBuiltinResource(
        Type::Of(ZorvoEngine::Font::StaticClass()), String::New(kFontName)));
    GAME_LOG1(String::New("FontWarmupCtrl: {0} characters"), text->Length());
    if (font)
        font->RequestCharactersInTexture(text.Get());
    return text;
}

GAME_DEFINE_CLASS(FontWarmupCtrl) {}
} // namespace Game
