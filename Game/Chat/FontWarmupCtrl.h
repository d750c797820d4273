#pragma once
// Puts the glyphs of every collected text into the built-in font's texture in one request, so that
// labels showing them later find their characters ready.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/Dictionary.h"

namespace Game
{
class FontWarmupCtrl final : public Singleton<FontWarmupCtrl>
{
    ZORVO_CLASS(FontWarmupCtrl, Singleton<FontWarmupCtrl>)

public:
    using TextTable = System::Dictionary<System::Ref<System::String>, System::Ref<System::Object>>;
    static constexpr const char* kFontName = "Arial.ttf";

    void Init() override;
    // Only the keys are used: the texts whose glyphs are prepared.
    System::Ref<TextTable> GetTextTable() const { return m_Texts; }
    // The keys joined in order, requested from the built-in font; the joined text.
    System::Ref<System::String> Warmup();

private:
    System::Ref<TextTable> m_Texts;
};
} // namespace Game
