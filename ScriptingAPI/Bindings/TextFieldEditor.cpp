#include "ScriptingAPI/Bindings/TextFieldEditor.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/SystemInfoBindings.h"

#include <algorithm>
#include <vector>

namespace ZorvoEngine
{
using System::Ref;

ZORVO_DEFINE_CLASS_IN(TextFieldEditor, "ZorvoEngine.dll", "ZorvoEngine", "TextFieldEditor")
{
    ZORVO_CTOR()
}

namespace
{
bool EditorIsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= 9 && c <= 13) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
bool EditorIsLetterOrDigit(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    if (c < 0xC0 || c == 0xD7 || c == 0xF7 || EditorIsWhiteSpace(c))
        return false;
    // Punctuation, symbol and full-width punctuation blocks; everything else above Latin-1 reads as letters.
    return !((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF20) ||
             (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65));
}
bool EditorIsWordChar(char16_t c) { return EditorIsLetterOrDigit(c) || c == u'\''; }
int EditorClassOf(char16_t c)
{
    if (EditorIsWhiteSpace(c))
        return 3;
    return EditorIsWordChar(c) ? 0 : 1;
}

struct EditorBinding
{
    int32_t keyCode;
    int32_t modifiers;
    TextEditAction action;
};

// Key events are matched by key code and modifiers (Caps Lock cleared), as key events compare.
std::vector<EditorBinding>& EditorBindings()
{
    static std::vector<EditorBinding>* bindings = nullptr;
    if (bindings != nullptr)
        return *bindings;
    bindings = new std::vector<EditorBinding>();
    auto bind = [](const char16_t* key, TextEditAction action) {
        Ref<Event> e = Event::KeyboardEvent(System::String::New(key).Get());
        const int32_t code = e->get_keyCode(), modifiers = e->get_modifiers() & ~int32_t(EventModifiers::CapsLock);
        for (EditorBinding& b : *bindings)
            if (b.keyCode == code && b.modifiers == modifiers)
            {
                b.action = action;
                return;
            }
        bindings->push_back({code, modifiers, action});
    };
    using A = TextEditAction;
    bind(u"left", A::CaretLeft);
    bind(u"right", A::CaretRight);
    bind(u"up", A::CaretUp);
    bind(u"down", A::CaretDown);
    bind(u"#left", A::ExtendLeft);
    bind(u"#right", A::ExtendRight);
    bind(u"#up", A::ExtendUp);
    bind(u"#down", A::ExtendDown);
    bind(u"delete", A::DeleteForward);
    bind(u"backspace", A::DeleteBackward);
    bind(u"#backspace", A::DeleteBackward);

    const PlatformId platform = PlatformId(Application::get_platform());
    bool firstLayout = platform == PlatformId::MacEditor || platform == PlatformId::MacPlayer ||
                       platform == PlatformId::MacWebPlayer || platform == PlatformId::MacDashboardPlayer;
    if (platform == PlatformId::BrowserPlayer)
    {
        Ref<System::String> os = SystemInfo::get_operatingSystem();
        firstLayout = os.Get() != nullptr && os->ToUtf8().rfind("Windows", 0) == 0;
    }
    if (firstLayout)
    {
        bind(u"^b", A::CaretLeft);
        bind(u"^f", A::CaretRight);
        bind(u"^a", A::CaretLineStart);
        bind(u"^e", A::CaretLineEnd);
        bind(u"&up", A::CaretTextStart);
        bind(u"&down", A::CaretTextEnd);
        bind(u"^left", A::CaretVisualLineStart);
        bind(u"&left", A::CaretVisualLineStart);
        bind(u"^right", A::CaretVisualLineEnd);
        bind(u"&right", A::CaretVisualLineEnd);
        bind(u"%^left", A::CaretWordLeft);
        bind(u"%^right", A::CaretWordRight);
        bind(u"^down", A::CaretParagraphForward);
        bind(u"^up", A::CaretParagraphBackward);
        bind(u"#^up", A::ExtendTextStart);
        bind(u"#home", A::ExtendTextStart);
        bind(u"#^down", A::ExtendTextEnd);
        bind(u"#end", A::ExtendTextEnd);
        bind(u"#^left", A::GrowToVisualLineStart);
        bind(u"#&left", A::GrowToVisualLineStart);
        bind(u"#^right", A::GrowToVisualLineEnd);
        bind(u"#&right", A::GrowToVisualLineEnd);
        bind(u"#%^left", A::ExtendWordLeft);
        bind(u"#%^right", A::ExtendWordRight);
        bind(u"#&up", A::ExtendParagraphBackward);
        bind(u"#pgup", A::ExtendParagraphBackward);
        bind(u"#&down", A::ExtendParagraphForward);
        bind(u"#pgdown", A::ExtendParagraphForward);
        bind(u"^d", A::DeleteForward);
        bind(u"^h", A::DeleteBackward);
        bind(u"^backspace", A::DeleteClassRunBackward);
        bind(u"^delete", A::DeleteClassRunForward);
        bind(u"%backspace", A::DeleteToLineStart);
        bind(u"^x", A::Cut);
        bind(u"^c", A::Copy);
        bind(u"^v", A::Paste);
        bind(u"%a", A::SelectAll);
    }
    else
    {
        bind(u"home", A::CaretVisualLineStart);
        bind(u"end", A::CaretVisualLineEnd);
        bind(u"&left", A::CaretWordLeft);
        bind(u"&right", A::CaretWordRight);
        bind(u"&down", A::CaretParagraphForward);
        bind(u"%down", A::CaretParagraphForward);
        bind(u"&up", A::CaretParagraphBackward);
        bind(u"%up", A::CaretParagraphBackward);
        bind(u"^right", A::CaretClassRunRight);
        bind(u"^left", A::CaretClassRunLeft);
        bind(u"#^up", A::ExtendVisualLineStart);
        bind(u"#^down", A::ExtendVisualLineEnd);
        bind(u"#^left", A::ExtendClassRunLeft);
        bind(u"#^right", A::ExtendClassRunRight);
        bind(u"#&up", A::ExtendParagraphBackward);
        bind(u"#&down", A::ExtendParagraphForward);
        bind(u"&backspace", A::DeleteClassRunBackward);
        bind(u"&delete", A::DeleteClassRunForward);
        bind(u"%backspace", A::DeleteToLineStart);
        bind(u"%x", A::Cut);
        bind(u"#delete", A::Cut);
        bind(u"%c", A::Copy);
        bind(u"^insert", A::Copy);
        bind(u"%v", A::Paste);
        bind(u"#insert", A::Paste);
        bind(u"^a", A::SelectAll);
    }
    return *bindings;
}
} // namespace

void TextFieldEditor::Ctor()
{
    content = System::New<GUIContent>();
    style = GUIStyle::get_none();
}

std::u16string TextFieldEditor::Text()
{
    if (content.Get() == nullptr)
        System::ThrowNullReferenceException();
    System::String* text = content->get_text().Get();
    if (text == nullptr)
        System::ThrowNullReferenceException();
    return std::u16string(text->Chars(), size_t(text->Length()));
}
void TextFieldEditor::SetText(const std::u16string& text)
{
    content->set_text(System::String::New(text.c_str(), int32_t(text.size())));
}
int32_t TextFieldEditor::Length() { return int32_t(Text().size()); }
Ref<System::String> TextFieldEditor::get_text() { return content->get_text(); }
void TextFieldEditor::set_text(const Ref<System::String>& text) { content->set_text(text); }

void TextFieldEditor::set_position(Rect value)
{
    if (value == m_Position)
        return;
    m_Position = value;
    UpdateScrollOffset();
}
void TextFieldEditor::set_caretIndex(int32_t value)
{
    const int32_t clamped = std::clamp(value, 0, Length());
    if (clamped != m_CaretIndex)
        revealCaret = true;
    m_CaretIndex = clamped;
}
void TextFieldEditor::set_anchorIndex(int32_t value) { m_AnchorIndex = std::clamp(value, 0, Length()); }

void TextFieldEditor::SaveBackup()
{
    backupText = content->get_text();
    backupCaretIndex = m_CaretIndex;
    backupAnchorIndex = m_AnchorIndex;
}

void TextFieldEditor::CheckFocusChange()
{
    const int32_t keyboard = GUIUtility::get_keyboardControl();
    if (hasFocus && keyboard != controlID)
    {
        hasFocus = false;
        scrollOffset = Vector2{0, 0};
    }
    if (!hasFocus && keyboard == controlID)
        OnFocusGained();
}

void TextFieldEditor::OnFocusGained()
{
    if (multiline)
    {
        set_caretIndex(0);
        set_anchorIndex(0);
    }
    else
        SelectAll();
    hasFocus = true;
}

bool TextFieldEditor::HandleKeyEvent(Event* e)
{
    if (e == nullptr)
        System::ThrowNullReferenceException();
    const std::vector<EditorBinding>& bindings = EditorBindings();
    const int32_t saved = e->get_modifiers();
    e->set_modifiers(saved & ~int32_t(EventModifiers::CapsLock));
    const int32_t code = e->get_keyCode(), modifiers = e->get_modifiers();
    for (const EditorBinding& b : bindings)
        if (b.keyCode == code && b.modifiers == modifiers)
        {
            PerformAction(b.action);
            e->set_modifiers(saved);
            return true;
        }
    e->set_modifiers(saved);
    return false;
}

void TextFieldEditor::InsertCharacter(char16_t c) { ReplaceSelection(System::String::New(&c, 1).Get()); }

void TextFieldEditor::ReplaceSelection(System::String* replacement)
{
    DeleteSelection();
    if (replacement == nullptr)
        System::ThrowArgumentNullException("value");
    std::u16string text = Text();
    const int32_t at = std::min(m_CaretIndex, int32_t(text.size()));
    text.insert(size_t(at), replacement->Chars(), size_t(replacement->Length()));
    SetText(text);
    set_caretIndex(at + replacement->Length());
    set_anchorIndex(m_CaretIndex);
}

bool TextFieldEditor::DeleteSelection()
{
    const int32_t length = Length();
    m_CaretIndex = std::min(m_CaretIndex, length);
    m_AnchorIndex = std::min(m_AnchorIndex, length);
    if (m_CaretIndex == m_AnchorIndex)
        return false;
    const int32_t lo = std::min(m_CaretIndex, m_AnchorIndex), hi = std::max(m_CaretIndex, m_AnchorIndex);
    std::u16string text = Text();
    text.erase(size_t(lo), size_t(hi - lo));
    SetText(text);
    set_caretIndex(lo);
    set_anchorIndex(lo);
    return true;
}

void TextFieldEditor::SelectAll()
{
    set_caretIndex(0);
    set_anchorIndex(Length());
}
void TextFieldEditor::SelectNone() { set_anchorIndex(m_CaretIndex); }

int32_t TextFieldEditor::StringIndexAt(Vector2 point)
{
    if (style.Get() == nullptr)
        System::ThrowNullReferenceException();
    return style->GetCursorStringIndex(m_Position, content.Get(), point);
}
Vector2 TextFieldEditor::PixelPositionOf(int32_t index)
{
    if (style.Get() == nullptr)
        System::ThrowNullReferenceException();
    return style->GetCursorPixelPosition(m_Position, content.Get(), index);
}
void TextFieldEditor::UpdatePixelPositions()
{
    caretPixelPos = PixelPositionOf(m_CaretIndex);
    anchorPixelPos = PixelPositionOf(m_AnchorIndex);
}

void TextFieldEditor::MoveCaretToPoint(Vector2 point)
{
    set_anchorIndex(StringIndexAt(Vector2{point.x + scrollOffset.x, point.y + scrollOffset.y}));
    Ref<Event> current = Event::get_current();
    if (current.Get() == nullptr || !current->get_shift())
        set_caretIndex(m_AnchorIndex);
    CheckFocusChange();
}

int32_t TextFieldEditor::LineFeedAtOrAfter(int32_t i)
{
    const std::u16string text = Text();
    const size_t at = i < int32_t(text.size()) ? text.find(u'\n', size_t(std::max(i, 0))) : std::u16string::npos;
    return at == std::u16string::npos ? int32_t(text.size()) : int32_t(at);
}
int32_t TextFieldEditor::LastLineFeedAtOrBefore(int32_t i)
{
    const std::u16string text = Text();
    if (text.empty() || i < 0)
        return -1;
    const size_t at = text.rfind(u'\n', size_t(std::min(i, int32_t(text.size()) - 1)));
    return at == std::u16string::npos ? -1 : int32_t(at);
}

void TextFieldEditor::SelectToPoint(Vector2 point)
{
    int32_t i = StringIndexAt(Vector2{point.x + scrollOffset.x, point.y + scrollOffset.y});
    if (!dragByWholeUnits)
    {
        set_caretIndex(i);
        return;
    }
    const int32_t d = dragStartIndex;
    const int32_t length = Length();
    if (m_DragUnit == 0)
    {
        if (i < d)
        {
            set_caretIndex(ClassRunEdge(i, -1));
            set_anchorIndex(ClassRunEdge(d, +1));
        }
        else
        {
            i = std::min(i, length - 1);
            set_caretIndex(ClassRunEdge(i, +1));
            set_anchorIndex(ClassRunEdge(d - 1, -1));
        }
        return;
    }
    if (i < d)
    {
        set_caretIndex(i <= 0 ? 0 : LastLineFeedAtOrBefore(std::max(0, i - 2)) + 1);
        // From the end of the text there is nothing to search: the anchor stays at the end.
        set_anchorIndex(d >= length ? length : LastLineFeedAtOrBefore(d));
    }
    else
    {
        set_caretIndex(i < length ? LineFeedAtOrAfter(i) : length);
        set_anchorIndex(LastLineFeedAtOrBefore(std::max(0, d - 2)) + 1);
    }
}

void TextFieldEditor::SelectWordAtCaret()
{
    set_anchorIndex(m_CaretIndex);
    const int32_t length = Length();
    if (length == 0)
        return;
    m_CaretIndex = std::min(m_CaretIndex, length - 1);
    m_AnchorIndex = std::min(m_AnchorIndex, length - 1);
    set_caretIndex(ClassRunEdge(m_CaretIndex, +1));
    set_anchorIndex(ClassRunEdge(m_AnchorIndex, -1));
    wordJustSelected = true;
}

void TextFieldEditor::SelectParagraphAtCaret()
{
    if (m_CaretIndex < Length())
        set_caretIndex(LineFeedAtOrAfter(m_CaretIndex) + 1);
    if (m_AnchorIndex != 0)
        set_anchorIndex(LastLineFeedAtOrBefore(m_AnchorIndex - 1) + 1);
}

void TextFieldEditor::set_dragByWholeUnits(bool value)
{
    dragByWholeUnits = value;
    dragStartIndex = m_CaretIndex;
}

int32_t TextFieldEditor::WordStartBefore(int32_t i)
{
    const std::u16string text = Text();
    int32_t n = std::min(i, int32_t(text.size())) - 1;
    while (n >= 1 && !EditorIsWordChar(text[size_t(n)]))
        --n;
    while (n >= 0 && EditorIsWordChar(text[size_t(n)]))
        --n;
    return n + 1;
}

int32_t TextFieldEditor::WordEndAfter(int32_t i)
{
    const std::u16string text = Text();
    const int32_t length = int32_t(text.size());
    int32_t n = std::max(i, 0);
    while (n < length && !EditorIsWordChar(text[size_t(n)]))
        ++n;
    while (n < length && EditorIsWordChar(text[size_t(n)]))
        ++n;
    return n;
}

int32_t TextFieldEditor::ClassRunStartBefore(int32_t i)
{
    if (i <= 0)
        return 0;
    const std::u16string text = Text();
    int32_t j = std::min(i, int32_t(text.size())) - 1;
    while (j > 0 && text[size_t(j)] == u' ')
        --j;
    if (EditorIsWhiteSpace(text[size_t(j)]))
        return j;
    const int cls = EditorClassOf(text[size_t(j)]);
    while (j > 0 && EditorClassOf(text[size_t(j - 1)]) == cls)
        --j;
    return j;
}

int32_t TextFieldEditor::ClassRunStartAfter(int32_t i)
{
    const std::u16string text = Text();
    const int32_t length = int32_t(text.size());
    if (i >= length)
        return i;
    const char16_t c = text[size_t(i)];
    if (EditorIsWhiteSpace(c))
    {
        if (c == u'\t' || c == u'\n')
            return i + 1;
    }
    else
    {
        const int cls = EditorClassOf(c);
        while (i < length && EditorClassOf(text[size_t(i)]) == cls)
            ++i;
    }
    if (i >= length)
        return length;
    if (text[size_t(i)] == u' ')
        while (i < length && EditorIsWhiteSpace(text[size_t(i)]))
            ++i;
    return i;
}

int32_t TextFieldEditor::ClassRunEdge(int32_t i, int32_t dir)
{
    const std::u16string text = Text();
    const int32_t length = int32_t(text.size());
    if (i < 0 || i >= length)
        return i;
    const int cls = EditorClassOf(text[size_t(i)]);
    int32_t j = i;
    for (;;)
    {
        j += dir;
        if (j < 0)
            return 0;
        if (j >= length)
            return length;
        if (EditorClassOf(text[size_t(j)]) != cls)
            return dir > 0 ? j : j + 1;
    }
}

std::u16string TextFieldEditor::FlattenLineBreaks(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        {
            out.push_back(u' ');
            ++i;
        }
        else if (text[i] == u'\r' || text[i] == u'\n')
            out.push_back(u' ');
        else
            out.push_back(text[i]);
    }
    return out;
}

int32_t TextFieldEditor::VisualLineStartOf(int32_t i)
{
    const Vector2 p = PixelPositionOf(i);
    return StringIndexAt(Vector2{0, p.y});
}
int32_t TextFieldEditor::VisualLineEndOf(int32_t i)
{
    const Vector2 p = PixelPositionOf(i);
    return StringIndexAt(Vector2{p.x + 5000.0f, p.y});
}

void TextFieldEditor::CollapseLeft()
{
    const int32_t lo = std::min(m_CaretIndex, m_AnchorIndex);
    set_caretIndex(lo);
    set_anchorIndex(lo);
}
void TextFieldEditor::CollapseRight()
{
    const int32_t hi = std::max(m_CaretIndex, m_AnchorIndex);
    set_caretIndex(hi);
    set_anchorIndex(hi);
}

bool TextFieldEditor::Copy()
{
    if (!get_hasSelection())
        return false;
    const std::u16string text = Text();
    const int32_t lo = std::min(m_CaretIndex, m_AnchorIndex), hi = std::max(m_CaretIndex, m_AnchorIndex);
    const std::u16string part = text.substr(size_t(lo), size_t(hi - lo));
    GUIUtility::set_systemCopyBuffer(System::String::New(part.c_str(), int32_t(part.size())).Get());
    return false;
}
bool TextFieldEditor::Cut()
{
    Copy();
    return DeleteSelection();
}
bool TextFieldEditor::Paste()
{
    Ref<System::String> buffer = GUIUtility::get_systemCopyBuffer();
    if (buffer.Get() == nullptr || buffer->Length() == 0)
        return false;
    std::u16string t(buffer->Chars(), size_t(buffer->Length()));
    if (!multiline)
        t = FlattenLineBreaks(t);
    ReplaceSelection(System::String::New(t.c_str(), int32_t(t.size())).Get());
    return true;
}

bool TextFieldEditor::PerformAction(TextEditAction action)
{
    revealCaret = true;
    using A = TextEditAction;
    const int32_t length = Length();
    // The field's text may have shrunk under the editor (cut to the maximum length, changed by the
    // caller): the indexes are brought back inside it before acting.
    m_CaretIndex = std::min(m_CaretIndex, length);
    m_AnchorIndex = std::min(m_AnchorIndex, length);
    auto lineHeight = [this] { return style.Get() != nullptr ? style->get_lineHeight() : 0.0f; };
    switch (action)
    {
    case A::CaretLeft:
        if (get_hasSelection())
            CollapseLeft();
        else
        {
            set_caretIndex(m_CaretIndex - 1);
            CaretEqualsAnchor();
        }
        return false;
    case A::CaretRight:
        if (get_hasSelection())
            CollapseRight();
        else
        {
            set_caretIndex(m_CaretIndex + 1);
            CheckFocusChange();
            CaretEqualsAnchor();
        }
        return false;
    case A::CaretUp:
        CollapseRight();
        UpdatePixelPositions();
        set_caretIndex(StringIndexAt(Vector2{caretPixelPos.x, caretPixelPos.y - 1}));
        CaretEqualsAnchor();
        return false;
    case A::CaretDown:
        CollapseLeft();
        UpdatePixelPositions();
        set_caretIndex(StringIndexAt(Vector2{caretPixelPos.x, caretPixelPos.y + lineHeight() + 5}));
        CaretEqualsAnchor();
        return false;
    case A::CaretLineStart:
        set_caretIndex(LastLineFeedAtOrBefore(std::min(m_CaretIndex, m_AnchorIndex) - 1) + 1);
        CaretEqualsAnchor();
        return false;
    case A::CaretLineEnd:
        set_caretIndex(LineFeedAtOrAfter(std::max(m_CaretIndex, m_AnchorIndex)));
        CaretEqualsAnchor();
        return false;
    case A::CaretTextStart:
        set_caretIndex(0);
        CaretEqualsAnchor();
        return false;
    case A::CaretTextEnd:
        set_caretIndex(length);
        CaretEqualsAnchor();
        return false;
    case A::CaretVisualLineStart:
        set_caretIndex(VisualLineStartOf(std::min(m_CaretIndex, m_AnchorIndex)));
        CaretEqualsAnchor();
        return false;
    case A::CaretVisualLineEnd:
        set_caretIndex(VisualLineEndOf(std::max(m_CaretIndex, m_AnchorIndex)));
        CaretEqualsAnchor();
        return false;
    case A::CaretWordLeft:
        set_caretIndex(std::min(m_CaretIndex, m_AnchorIndex));
        set_caretIndex(WordStartBefore(m_CaretIndex));
        CaretEqualsAnchor();
        return false;
    case A::CaretWordRight:
        set_caretIndex(std::max(m_CaretIndex, m_AnchorIndex));
        set_caretIndex(WordEndAfter(m_CaretIndex));
        CaretEqualsAnchor();
        return false;
    case A::CaretParagraphForward:
        set_caretIndex(std::max(m_CaretIndex, m_AnchorIndex));
        if (m_CaretIndex < length)
            set_caretIndex(LineFeedAtOrAfter(m_CaretIndex + 1));
        CaretEqualsAnchor();
        return false;
    case A::CaretParagraphBackward:
        set_caretIndex(std::min(m_CaretIndex, m_AnchorIndex));
        set_caretIndex(m_CaretIndex <= 1 ? 0 : LastLineFeedAtOrBefore(m_CaretIndex - 2) + 1);
        CaretEqualsAnchor();
        return false;
    case A::CaretClassRunRight:
        if (get_hasSelection())
            return PerformAction(A::CaretRight);
        set_caretIndex(ClassRunStartAfter(m_CaretIndex));
        CaretEqualsAnchor();
        return false;
    case A::CaretClassRunLeft:
        if (get_hasSelection())
            return PerformAction(A::CaretLeft);
        set_caretIndex(ClassRunStartBefore(m_CaretIndex));
        CaretEqualsAnchor();
        return false;
    case A::ExtendLeft:
        if (wordJustSelected && m_AnchorIndex < m_CaretIndex)
        {
            const int32_t c = m_CaretIndex;
            set_caretIndex(m_AnchorIndex);
            set_anchorIndex(c);
        }
        wordJustSelected = false;
        set_caretIndex(m_CaretIndex - 1);
        return false;
    case A::ExtendRight:
        if (wordJustSelected && m_CaretIndex < m_AnchorIndex)
        {
            const int32_t c = m_CaretIndex;
            set_caretIndex(m_AnchorIndex);
            set_anchorIndex(c);
        }
        wordJustSelected = false;
        set_caretIndex(m_CaretIndex + 1);
        return false;
    case A::ExtendUp:
        UpdatePixelPositions();
        set_caretIndex(StringIndexAt(Vector2{caretPixelPos.x, caretPixelPos.y - 1}));
        return false;
    case A::ExtendDown:
        UpdatePixelPositions();
        set_caretIndex(StringIndexAt(Vector2{caretPixelPos.x, caretPixelPos.y + lineHeight() + 5}));
        return false;
    case A::ExtendTextStart:
        set_caretIndex(0);
        return false;
    case A::ExtendTextEnd:
        set_caretIndex(length);
        return false;
    case A::GrowToVisualLineStart:
        if (m_CaretIndex < m_AnchorIndex)
            set_caretIndex(VisualLineStartOf(m_CaretIndex));
        else
        {
            const int32_t old = m_CaretIndex;
            set_caretIndex(VisualLineStartOf(m_AnchorIndex));
            set_anchorIndex(old);
        }
        return false;
    case A::GrowToVisualLineEnd:
        if (m_AnchorIndex < m_CaretIndex)
            set_caretIndex(VisualLineEndOf(m_CaretIndex));
        else
        {
            const int32_t old = m_CaretIndex;
            set_caretIndex(VisualLineEndOf(m_AnchorIndex));
            set_anchorIndex(old);
        }
        return false;
    case A::ExtendVisualLineStart:
        set_caretIndex(VisualLineStartOf(m_CaretIndex));
        return false;
    case A::ExtendVisualLineEnd:
        set_caretIndex(VisualLineEndOf(m_CaretIndex));
        return false;
    case A::ExtendWordLeft:
    {
        const int32_t oldAnchor = m_AnchorIndex, oldCaret = m_CaretIndex;
        set_anchorIndex(m_CaretIndex);
        PerformAction(A::CaretWordLeft);
        set_anchorIndex(oldAnchor);
        if (oldAnchor < oldCaret)
            set_caretIndex(std::max(m_CaretIndex, m_AnchorIndex));
        return false;
    }
    case A::ExtendWordRight:
    {
        const int32_t oldAnchor = m_AnchorIndex, oldCaret = m_CaretIndex;
        set_anchorIndex(m_CaretIndex);
        PerformAction(A::CaretWordRight);
        set_anchorIndex(oldAnchor);
        if (oldCaret < oldAnchor)
            set_caretIndex(std::min(m_CaretIndex, m_AnchorIndex));
        return false;
    }
    case A::ExtendClassRunLeft:
        set_caretIndex(ClassRunStartBefore(m_CaretIndex));
        return false;
    case A::ExtendClassRunRight:
        set_caretIndex(ClassRunStartAfter(m_CaretIndex));
        return false;
    case A::ExtendParagraphForward:
    {
        if (m_CaretIndex >= length)
            return false;
        const int32_t oldCaret = m_CaretIndex;
        set_caretIndex(LineFeedAtOrAfter(m_CaretIndex + 1));
        if (oldCaret < m_AnchorIndex && m_AnchorIndex < m_CaretIndex)
            set_caretIndex(m_AnchorIndex);
        return false;
    }
    case A::ExtendParagraphBackward:
    {
        if (m_CaretIndex < 2)
        {
            set_caretIndex(0);
            set_anchorIndex(0);
            return false;
        }
        const int32_t oldCaret = m_CaretIndex;
        set_caretIndex(LastLineFeedAtOrBefore(m_CaretIndex - 2) + 1);
        if (m_AnchorIndex < oldCaret && m_CaretIndex < m_AnchorIndex)
            set_caretIndex(m_AnchorIndex);
        return false;
    }
    case A::DeleteForward:
    {
        if (get_hasSelection())
            return DeleteSelection();
        if (m_CaretIndex >= length)
            return false;
        std::u16string text = Text();
        text.erase(size_t(m_CaretIndex), 1);
        SetText(text);
        return true;
    }
    case A::DeleteBackward:
    {
        if (get_hasSelection())
            return DeleteSelection();
        if (m_CaretIndex == 0)
            return false;
        std::u16string text = Text();
        text.erase(size_t(m_CaretIndex - 1), 1);
        SetText(text);
        set_caretIndex(m_CaretIndex - 1);
        set_anchorIndex(m_AnchorIndex - 1);
        return true;
    }
    case A::DeleteClassRunBackward:
    {
        if (get_hasSelection())
            return DeleteSelection();
        const int32_t p = ClassRunStartBefore(m_CaretIndex);
        if (p == m_CaretIndex)
            return false;
        std::u16string text = Text();
        text.erase(size_t(p), size_t(m_CaretIndex - p));
        SetText(text);
        set_caretIndex(p);
        set_anchorIndex(p);
        return true;
    }
    case A::DeleteClassRunForward:
    {
        if (get_hasSelection())
            return DeleteSelection();
        const int32_t p = ClassRunStartAfter(m_CaretIndex);
        if (m_CaretIndex >= length)
            return false;
        std::u16string text = Text();
        text.erase(size_t(m_CaretIndex), size_t(p - m_CaretIndex));
        SetText(text);
        return true;
    }
    case A::DeleteToLineStart:
    {
        if (get_hasSelection())
            return DeleteSelection();
        const int32_t p = m_CaretIndex > 0 ? LastLineFeedAtOrBefore(m_CaretIndex - 1) + 1 : 0;
        if (p == m_CaretIndex)
            return false;
        std::u16string text = Text();
        text.erase(size_t(p), size_t(m_CaretIndex - p));
        SetText(text);
        set_caretIndex(p);
        set_anchorIndex(p);
        return true;
    }
    case A::Cut:
        return Cut();
    case A::Copy:
        return Copy();
    case A::Paste:
        return Paste();
    case A::SelectAll:
        SelectAll();
        return false;
    case A::SelectNone:
        SelectNone();
        return false;
    }
    return false;
}

void TextFieldEditor::UpdateScrollOffset()
{
    if (style.Get() == nullptr)
        System::ThrowNullReferenceException();
    const Rect local = Rect::Make(0, 0, m_Position.m_Width, m_Position.m_Height);
    caretPixelPos = style->GetCursorPixelPosition(local, content.Get(), m_CaretIndex);
    Ref<RectOffset> padding = style->get_padding();
    const Rect inner = padding->Remove(m_Position);
    const Vector2 size{style->CalcSize(content.Get()).x, style->CalcHeight(content.Get(), m_Position.m_Width)};
    const float padLeft = float(padding->get_left()), padTop = float(padding->get_top()), padBottom = float(padding->get_bottom());
    const float lineHeight = style->get_lineHeight();
    if (size.x < m_Position.m_Width)
        scrollOffset.x = 0;
    else if (revealCaret)
    {
        if (caretPixelPos.x + 1 > scrollOffset.x + inner.m_Width)
            scrollOffset.x = caretPixelPos.x - inner.m_Width;
        if (caretPixelPos.x < scrollOffset.x + padLeft)
            scrollOffset.x = caretPixelPos.x - padLeft;
    }
    if (size.y < inner.m_Height)
        scrollOffset.y = 0;
    else if (revealCaret)
    {
        if (caretPixelPos.y + lineHeight > scrollOffset.y + inner.m_Height + padTop)
            scrollOffset.y = caretPixelPos.y - inner.m_Height - padTop + lineHeight;
        if (caretPixelPos.y < scrollOffset.y + padTop)
            scrollOffset.y = caretPixelPos.y - padTop;
    }
    if (scrollOffset.y > 0 && size.y - scrollOffset.y < inner.m_Height)
        scrollOffset.y = size.y - inner.m_Height - padTop - padBottom;
    scrollOffset.y = std::max(scrollOffset.y, 0.0f);
    revealCaret = false;
}

void TextFieldEditor::UpdateScrollOffsetIfNeeded()
{
    const int32_t type = Event::get_current()->get_type();
    if (type != kEventRepaint && type != kEventLayout)
        UpdateScrollOffset();
}

void TextFieldEditor::DrawWithCaret(System::String* text)
{
    if (text == nullptr || style.Get() == nullptr)
        System::ThrowNullReferenceException();
    Ref<System::String> kept = content->get_text();
    Ref<System::String> composition = Input::get_compositionString();
    const int32_t compositionLength = composition.Get() != nullptr ? composition->Length() : 0;
    int32_t drawnCaret = m_CaretIndex;
    if (compositionLength > 0)
    {
        const std::u16string t(text->Chars(), size_t(text->Length()));
        const size_t caret = std::min(size_t(m_CaretIndex), t.size()), anchor = std::min(size_t(m_AnchorIndex), t.size());
        const std::u16string shown = t.substr(0, caret) + std::u16string(composition->Chars(), size_t(compositionLength)) + t.substr(anchor);
        content->set_text(System::String::New(shown.c_str(), int32_t(shown.size())));
        drawnCaret = m_CaretIndex + compositionLength;
    }
    else
        content->set_text(Ref<System::String>(text));
    caretPixelPos = style->GetCursorPixelPosition(Rect::Make(0, 0, m_Position.m_Width, m_Position.m_Height), content.Get(), drawnCaret);
    const Vector2 offset = style->get_contentOffset();
    style->set_contentOffset(Vector2{offset.x - scrollOffset.x, offset.y - scrollOffset.y});
    style->set_Internal_clipOffset(scrollOffset);
    const float lineHeight = style->get_lineHeight();
    Input::set_compositionCursorPos(Vector2{caretPixelPos.x + m_Position.m_XMin - scrollOffset.x,
                                            caretPixelPos.y + m_Position.m_YMin + lineHeight - scrollOffset.y});
    if (compositionLength > 0)
        style->DrawWithTextSelection(m_Position, content.Get(), controlID, m_CaretIndex, m_CaretIndex + compositionLength, true);
    else
        style->DrawWithTextSelection(m_Position, content.Get(), controlID, m_CaretIndex, m_AnchorIndex);
    style->set_contentOffset(offset);
    style->set_Internal_clipOffset(Vector2{0, 0});
    content->set_text(kept);
}
} // namespace ZorvoEngine
