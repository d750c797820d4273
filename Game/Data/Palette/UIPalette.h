#pragma once
// The user interface's fixed colours and the operations that choose one for a grade, a code, an
// index, a chat channel or a tier, and that turn a colour into a rich-text colour tag.

#include "Game/Enums/GameEnums.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>

namespace Game
{
class UIPalette
{
public:
    static constexpr int32_t kEntryCount = 105;

    // Palette entry 0-104 (ArgumentOutOfRangeException outside).
    static ZorvoEngine::Color Entry(int32_t index);

    static ZorvoEngine::Color GetQualityColor(QualityGrade grade);
    static ZorvoEngine::Color GetQualityTint(QualityGrade grade);
    static ZorvoEngine::Color GetColorForCode(int32_t code);
    static ZorvoEngine::Color GetColorByIndex(int32_t index);
    static ZorvoEngine::Color GetColorByIndexForKind(int32_t kind, int32_t index);
    static ZorvoEngine::Color GetRoleGroupColor(uint8_t group);
    static ZorvoEngine::Color GetRoleMarkColor(uint8_t mark);
    static ZorvoEngine::Color GetChatChannelColor(uint8_t channel);
    // Channels 1-6 their own colours; any other value (the combined tab 100 too) the default.
    static ZorvoEngine::Color GetChannelColor(int32_t channel);
    static ZorvoEngine::Color GetTierColor(int32_t tier);
    static ZorvoEngine::Color GetTierGradientColor(int32_t tier);
    // The numbered text colour n (0-10) of the text helpers.
    static ZorvoEngine::Color GetNumberedTextColor(int32_t n);

    // "RRGGBBAA", each component times 255, at most 255, truncated, its low 8 bits.
    static System::Ref<System::String> ToHex(ZorvoEngine::Color color);
    // "<color=#RRGGBBAA>text</color>"
    static System::Ref<System::String> WrapColorTag(const System::Ref<System::String>& text, ZorvoEngine::Color color);
    // "[RRGGBBAA]text[-]"
    static System::Ref<System::String> WrapColorTag2(const System::Ref<System::String>& text, ZorvoEngine::Color color);
};
} // namespace Game
