#include "Game/MainScreen/Dialogue/TypewriterText.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(TypewriterText)
{
    ZORVO_FIELDS(GAME_TYPEWRITER_TEXT_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Update);
}

// ---- The reveal ------------------------------------------------------------------------------------

void TypewriterReveal::Clear()
{
    m_Text.clear();
    m_Tags.clear();
    m_NextTag = 0;
    m_Remaining = 0;
    m_Typing = false;
    m_Inside = false;
}

void TypewriterReveal::Start(std::u16string_view text)
{
    Clear();
    if (text.empty())
        return;
    m_Typing = true;
    m_Text = std::u16string(text);
    m_Remaining = static_cast<int32_t>(m_Text.size());
    ScanTags();
}

void TypewriterReveal::ScanTags()
{
    size_t i = 0;
    while (i < m_Text.size())
    {
        const size_t open = m_Text.find(kOpenMarker, i);
        if (open == std::u16string::npos)
            return;
        m_Tags.push_back(static_cast<int32_t>(open) + 1);
        // The span's own closing tag: one before the opening tag closes nothing and stays text.
        const size_t close = m_Text.find(kCloseTag, open);
        const size_t tagEnd = open + static_cast<size_t>(kOpenLength);
        if (close == std::u16string::npos || close < tagEnd || m_Text[tagEnd - 1] != u'>')
        {
            // An opening tag that is never closed, or not whole (the reveal steps over a whole
            // tag at once): the text reveals as plain characters.
            m_Tags.clear();
            return;
        }
        m_Tags.push_back(static_cast<int32_t>(close) + 1);
        i = close + 1;
    }
}

std::u16string TypewriterReveal::Prefix(int32_t count) const
{
    // Never past the end (a skip that would pass it takes the whole text), never before the start.
    const size_t n = static_cast<size_t>(std::clamp(count, 0, static_cast<int32_t>(m_Text.size())));
    std::u16string part = m_Text.substr(0, n);
    if (m_Inside)
        part += kCloseTag;
    return part;
}

std::u16string TypewriterReveal::VisiblePart()
{
    const int32_t length = static_cast<int32_t>(m_Text.size());
    int32_t shown = length - m_Remaining;
    bool skipped = false;
    // A tag whose first character the step would show comes whole with the character after it; when
    // that character starts the next tag (a span closed and the next opened, or an empty span), that
    // tag comes whole too, so that no step shows part of a tag.
    while (m_NextTag < m_Tags.size() && m_Tags[m_NextTag] == shown)
    {
        const int32_t skip = m_Inside ? kCloseLength : kOpenLength;
        shown += skip;
        m_Remaining -= skip;
        m_Inside = !m_Inside;
        ++m_NextTag;
        skipped = true;
    }
    if (skipped)
    {
        std::u16string part = Prefix(shown);
        if (!part.empty())
            return part;
    }
    return Prefix(length - m_Remaining);
}

std::u16string TypewriterReveal::Step()
{
    std::u16string part = VisiblePart();
    if (m_Remaining < 1)
        m_Typing = false;
    --m_Remaining;
    return part;
}

std::u16string TypewriterReveal::Finish()
{
    m_Remaining = 0;
    m_Inside = false;
    m_Tags.clear();
    m_NextTag = 0;
    return Step();
}

std::vector<std::u16string> TypewriterReveal::RevealSequence(std::u16string_view text)
{
    std::vector<std::u16string> steps;
    TypewriterReveal reveal;
    reveal.Start(text);
    while (reveal.Typing())
        steps.push_back(reveal.Step());
    return steps;
}

// ---- The component ---------------------------------------------------------------------------------

void TypewriterText::Ctor()
{
    interval = kInterval;
    timer = 0;
}

void TypewriterText::Show(const std::u16string& text)
{
    if (!IsDead(textWidget.Get()))
        textWidget->set_text(System::String::New(text));
}

void TypewriterText::SetText(const Ref<System::String>& text)
{
    Show(std::u16string());
    m_Reveal.Start(text.Get() ? text->View() : std::u16string_view());
    timer = interval;
}

void TypewriterText::TakeStep()
{
    timer = interval;
    const std::u16string part = m_Reveal.Step();
    Show(part);
}

void TypewriterText::Update()
{
    if (!m_Reveal.Typing() || IsDead(textWidget.Get()))
        return;
    if (timer <= 0)
        TakeStep();
    else
        timer -= GameClock::DeltaTime();
}

void TypewriterText::Finish()
{
    timer = interval;
    Show(m_Reveal.Finish());
}
} // namespace Game
