#pragma once
// Reveals a text on a UI text one character a step (every 0.1 s), taking each rich-text colour
// tag as one unit: the step that would show a tag's first character shows the whole tag and the
// character after it, and a text cut inside a coloured span is closed with the closing tag.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"

#include <string>
#include <string_view>
#include <vector>

namespace Game
{
// The reveal without a widget or a clock: Start, then Step until Typing ends.
class TypewriterReveal
{
public:
    // The tags UIPalette::WrapColorTag writes: "<color=#RRGGBBAA>" (17 characters) and "</color>".
    static constexpr std::u16string_view kOpenMarker = u"<color=#";
    static constexpr std::u16string_view kCloseTag = u"</color>";
    static constexpr int32_t kOpenLength = 17;
    static constexpr int32_t kCloseLength = 8;

    void Start(std::u16string_view text);
    // The text the step shows; typing ends with the step that shows the whole text.
    std::u16string Step();
    // The whole text at once (the step that shows it ends typing).
    std::u16string Finish();
    bool Typing() const { return m_Typing; }
    bool InsideTag() const { return m_Inside; }
    int32_t Remaining() const { return m_Remaining; }
    const std::vector<int32_t>& TagPositions() const { return m_Tags; }
    void Clear();

    // Every text the steps of a reveal show, in order, up to the one that ends typing (none for an
    // empty text).
    static std::vector<std::u16string> RevealSequence(std::u16string_view text);

private:
    void ScanTags();
    std::u16string VisiblePart();
    std::u16string Prefix(int32_t count) const;

    std::u16string m_Text;
    std::vector<int32_t> m_Tags;
    int32_t m_Remaining = 0;
    bool m_Typing = false;
    bool m_Inside = false;
    size_t m_NextTag = 0;
};

#define GAME_TYPEWRITER_TEXT_FIELDS(F)                                                           \
    F(float, interval, Public)                                                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, textWidget, Public)                                    \
    F(float, timer, Private)
class TypewriterText final : public GameBehaviour
{
    ZORVO_CLASS(TypewriterText, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_TYPEWRITER_TEXT_FIELDS)

public:
    static constexpr float kInterval = 0.1f;

    void Ctor();
    void SetText(const System::Ref<System::String>& text);
    void Finish();
    bool IsTyping() const { return m_Reveal.Typing(); }
    void Update();
    const TypewriterReveal& Reveal() const { return m_Reveal; }

private:
    void TakeStep();
    void Show(const std::u16string& text);

    TypewriterReveal m_Reveal;
};
} // namespace Game
