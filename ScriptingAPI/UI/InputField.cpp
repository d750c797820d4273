#include "ScriptingAPI/UI/InputField.h"

#include "Platform/Managed/Char.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/InputBindings.h"
#include "ScriptingAPI/Bindings/KeyCode.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"
#include "ScriptingAPI/Bindings/MeshBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/UI/StencilMaterialCache.h"
#include "ScriptingAPI/UI/UITime.h"

#include <algorithm>
#include <cmath>
#include <vector>

ZORVO_DEFINE_ENUM(ZorvoEngine::UI::InputContentKind, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "InputField/ContentType")
{
    ZORVO_ENUM_VALUE(Plain)
    ZORVO_ENUM_VALUE(Autocorrect)
    ZORVO_ENUM_VALUE(Integer)
    ZORVO_ENUM_VALUE(Decimal)
    ZORVO_ENUM_VALUE(LettersAndDigits)
    ZORVO_ENUM_VALUE(PersonName)
    ZORVO_ENUM_VALUE(Email)
    ZORVO_ENUM_VALUE(Masked)
    ZORVO_ENUM_VALUE(MaskedDigits)
    ZORVO_ENUM_VALUE(Custom)
}
ZORVO_DEFINE_ENUM(ZorvoEngine::UI::InputEntryKind, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "InputField/InputType")
{
    ZORVO_ENUM_VALUE(Plain)
    ZORVO_ENUM_VALUE(Autocorrect)
    ZORVO_ENUM_VALUE(Masked)
}
ZORVO_DEFINE_ENUM(ZorvoEngine::UI::InputLineKind, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "InputField/LineType")
{
    ZORVO_ENUM_VALUE(SingleLine)
    ZORVO_ENUM_VALUE(MultiLineEnterEnds)
    ZORVO_ENUM_VALUE(MultiLineEnterBreaks)
}
ZORVO_DEFINE_ENUM(ZorvoEngine::UI::CharFilter, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "InputField/CharacterValidation")
{
    ZORVO_ENUM_VALUE(None)
    ZORVO_ENUM_VALUE(Integer)
    ZORVO_ENUM_VALUE(Decimal)
    ZORVO_ENUM_VALUE(LettersAndDigits)
    ZORVO_ENUM_VALUE(PersonName)
    ZORVO_ENUM_VALUE(Email)
}

namespace ZorvoEngine::UI
{
using System::String;

namespace
{
bool gOnScreenKeyboardEnabled = true;
// The further characters an e-mail address may hold besides letters, digits, '@' and '.'.
constexpr std::u16string_view kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";

std::u16string TextOf(const Ref<String>& s)
{
    return s.Get() != nullptr ? std::u16string(s->View()) : std::u16string();
}

Ref<String> MakeText(const std::u16string& s)
{
    return String::New(s);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int32_t CompositionLength()
{
    Ref<String> composition = Input::get_compositionString();
    return composition.Get() != nullptr ? composition->get_Length() : 0;
}
} // namespace

ZORVO_DEFINE_CLASS_IN(TextChangedEvent, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "InputField/OnChangeEvent")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

ZORVO_DEFINE_CLASS_IN(EndEditEvent, ZORVO_UI_IMAGE, "ZorvoEngine.UI", "InputField/SubmitEvent")
{
    b.TypeAttributes(System::kTypeAttrPublic | System::kTypeAttrSerializable);
}

ZORVO_DEFINE_UI_CLASS(InputField)
{
    ZORVO_FIELDS(ZORVO_UI_INPUT_FIELD_FIELDS)
    ZORVO_CTOR()
    b.Interface(IPointerClickReceiver::StaticClass());
    b.Interface(IDragStartReceiver::StaticClass());
    b.Interface(IDragReceiver::StaticClass());
    b.Interface(IDragEndReceiver::StaticClass());
    b.Interface(ISubmitReceiver::StaticClass());
    b.Interface(ISelectedUpdateReceiver::StaticClass());
    b.Interface(IRebuildable::StaticClass());
    ZORVO_METHOD(LateUpdate)
    ZORVO_METHOD(get_text)
    ZORVO_METHOD(set_text)
}

void InputField::SetOnScreenKeyboardEnabled(bool enabled)
{
    gOnScreenKeyboardEnabled = enabled;
}

bool InputField::OnScreenKeyboardEnabled()
{
    return gOnScreenKeyboardEnabled;
}

void InputField::Ctor()
{
    Selectable::Ctor();
    m_AsteriskChar = u'*';
    m_EndEdit = System::New<EndEditEvent>();
    m_OnValueChange = System::New<TextChangedEvent>();
    m_SelectionColor = Color::Make(168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f);
    m_Text = String::New("");
    m_CaretBlinkRate = 0.85f;
    m_OriginalText = String::New("");
    m_ProcessingEvent = System::New<Event>();
}

bool InputField::EditsInPlace()
{
    return !(gOnScreenKeyboardEnabled && TouchScreenKeyboard::get_isSupported());
}

Ref<String> InputField::get_text()
{
    if (m_Keyboard.GetObject() != nullptr && m_Keyboard->get_active() && !EditsInPlace())
        if (Ref<EventSystem> es = EventSystem::get_current(); es && es->get_selectedGameObject() == get_gameObject())
            return m_Keyboard->get_text();
    return m_Text.Get() != nullptr ? m_Text : String::New("");
}

void InputField::set_text(const Ref<String>& value)
{
    Ref<String> next = value.Get() != nullptr ? value : String::New("");
    if (String::Equals(get_text(), next))
        return;
    m_Text = next;
    if (m_Keyboard.GetObject() != nullptr)
        m_Keyboard->set_text(m_Text);
    if (m_CaretPosition > m_Text->get_Length())
        m_CaretPosition = m_CaretSelectPosition = m_Text->get_Length();
    // The selection's other end may lie past a shorter text too.
    ClampIndices();
    RaiseTextChanged();
    RefreshLabel();
}

void InputField::ApplyContentType()
{
    switch (m_ContentType)
    {
    case InputContentKind::Plain:
        m_InputType = InputEntryKind::Plain;
        m_KeyboardType = 0;
        m_CharacterValidation = CharFilter::None;
        break;
    case InputContentKind::Autocorrect:
        m_InputType = InputEntryKind::Autocorrect;
        m_KeyboardType = 0;
        m_CharacterValidation = CharFilter::None;
        break;
    case InputContentKind::Integer:
    case InputContentKind::Decimal:
    case InputContentKind::LettersAndDigits:
    case InputContentKind::PersonName:
    case InputContentKind::Email:
    case InputContentKind::Masked:
    case InputContentKind::MaskedDigits:
    {
        static const struct
        {
            InputEntryKind input;
            int32_t keyboard;
            CharFilter filter;
        } presets[] = {
            {InputEntryKind::Plain, 4, CharFilter::Integer},          {InputEntryKind::Plain, 2, CharFilter::Decimal},
            {InputEntryKind::Plain, 1, CharFilter::LettersAndDigits}, {InputEntryKind::Plain, 0, CharFilter::PersonName},
            {InputEntryKind::Plain, 7, CharFilter::Email},            {InputEntryKind::Masked, 0, CharFilter::None},
            {InputEntryKind::Masked, 4, CharFilter::Integer},
        };
        const auto& preset = presets[int32_t(m_ContentType) - int32_t(InputContentKind::Integer)];
        m_LineType = InputLineKind::SingleLine;
        m_InputType = preset.input;
        m_KeyboardType = preset.keyboard;
        m_CharacterValidation = preset.filter;
        break;
    }
    default: break;
    }
}

void InputField::set_contentType(InputContentKind value)
{
    if (PropertySetHelper::SetValue(m_ContentType, value))
        ApplyContentType();
}

void InputField::set_lineType(InputLineKind value)
{
    if (PropertySetHelper::SetValue(m_LineType, value) && m_ContentType != InputContentKind::Plain &&
        m_ContentType != InputContentKind::Autocorrect)
        set_contentType(InputContentKind::Custom);
}

void InputField::set_inputType(InputEntryKind value)
{
    if (PropertySetHelper::SetValue(m_InputType, value) && m_ContentType != InputContentKind::Custom)
        set_contentType(InputContentKind::Custom);
}

void InputField::set_keyboardType(int32_t value)
{
    if (PropertySetHelper::SetValue(m_KeyboardType, value) && m_ContentType != InputContentKind::Custom)
        set_contentType(InputContentKind::Custom);
}

void InputField::set_validation(CharFilter value)
{
    if (PropertySetHelper::SetValue(m_CharacterValidation, value) && m_ContentType != InputContentKind::Custom)
        set_contentType(InputContentKind::Custom);
}

void InputField::set_caretBlinkRate(float value)
{
    if (PropertySetHelper::SetValue(m_CaretBlinkRate, value) && m_HasFocus)
        StartCaretBlink();
}

bool InputField::get_hideMobileInput()
{
    switch (PlatformId(Application::get_platform()))
    {
    case PlatformId::IOS:
    case PlatformId::Android:
    case PlatformId::BlackBerry:
    case PlatformId::Tizen:
        return m_HideMobileInput;
    default:
        break;
    }
    return true;
}

int32_t InputField::EffectiveAnchor()
{
    return m_CaretPosition + CompositionLength();
}

int32_t InputField::EffectiveFocus()
{
    return m_CaretSelectPosition + CompositionLength();
}

bool InputField::HasSelection()
{
    return EffectiveAnchor() != EffectiveFocus();
}

void InputField::ClampIndices()
{
    const int32_t length = get_text()->get_Length();
    m_CaretPosition = std::clamp(m_CaretPosition, 0, length);
    m_CaretSelectPosition = std::clamp(m_CaretSelectPosition, 0, length);
}

int32_t InputField::get_caretPosition()
{
    return EffectiveFocus();
}

void InputField::set_caretPosition(int32_t value)
{
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

void InputField::set_selectionAnchorPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretPosition = value;
    ClampIndices();
}

void InputField::set_selectionFocusPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretSelectPosition = value;
    ClampIndices();
}

Ref<String> InputField::get_clipboard()
{
    return GUIUtility::get_systemCopyBuffer();
}

void InputField::set_clipboard(const Ref<String>& value)
{
    GUIUtility::set_systemCopyBuffer(value.Get());
}

// ---- activation ----

void InputField::StartEditing()
{
    if (!m_TextComponent || !m_TextComponent->get_font() || !IsActive() || !CanInteract())
        return;
    if (m_HasFocus && m_Keyboard.GetObject() != nullptr && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
    }
    m_ShouldActivateNextUpdate = true;
}

void InputField::BeginEditing()
{
    Ref<EventSystem> es = EventSystem::get_current();
    if (es && es->get_selectedGameObject() != get_gameObject())
        es->ChangeSelection(get_gameObject(), es->get_sharedEventData());
    if (!EditsInPlace())
    {
        TouchScreenKeyboard::set_hideInput(get_hideMobileInput());
        const bool masked = m_InputType == InputEntryKind::Masked;
        m_Keyboard = TouchScreenKeyboard::OpenKeyboard(m_Text, m_KeyboardType, masked ? false : m_InputType == InputEntryKind::Autocorrect,
                                                       IsMultiLine(), masked, false, String::New(""));
    }
    else
    {
        Input::set_imeCompositionMode(1);
        SelectAll();
    }
    m_HasFocus = true;
    m_OriginalText = get_text();
    m_WasCanceled = false;
    m_EndedByDone = false;
    SetCaretVisible();
    RefreshLabel();
}

void InputField::StopEditing()
{
    if (!m_HasFocus)
        return;
    m_HasDoneFocusTransition = false;
    m_HasFocus = false;
    if (m_TextComponent && CanInteract())
    {
        if (m_WasCanceled)
            set_text(m_OriginalText);
        if (m_Keyboard.GetObject() != nullptr)
        {
            m_Keyboard->set_active(false);
            m_Keyboard = nullptr;
        }
        m_CaretPosition = m_CaretSelectPosition = 0;
        RaiseSubmit();
        Input::set_imeCompositionMode(0);
    }
    MarkCaretChanged();
}

void InputField::LateUpdate()
{
    if (m_ShouldActivateNextUpdate)
    {
        if (!m_HasFocus)
        {
            BeginEditing();
            m_ShouldActivateNextUpdate = false;
            return;
        }
        m_ShouldActivateNextUpdate = false;
    }
    if (EditsInPlace() || !m_HasFocus)
        return;
    MatchCaretToText();
    if (m_Keyboard.GetObject() == nullptr)
    {
        OnDeselected(nullptr);
        return;
    }
    // What was typed in the frame the keyboard closed counts too: it is taken before the editing
    // ends. (A cancelled keyboard answers the text it opened with, which the end restores anyway.)
    if (!m_Keyboard->get_wasCanceled() && !TakeKeyboardText())
        return;
    // A keyboard put away, or done, ends the editing.
    if (m_Keyboard->get_active() && !m_Keyboard->get_done())
        return;
    if (m_Keyboard->get_wasCanceled())
        m_WasCanceled = true;
    const bool next = m_Keyboard->get_movedToNextField();
    const bool back = next && m_Keyboard->get_movedBack();
    m_EndedByDone = m_Keyboard->get_done() && !m_WasCanceled && !next;
    OnDeselected(nullptr);
    if (next)
        SelectNextField(back);
}

bool InputField::TakeKeyboardText()
{
    const std::u16string keyboardText = TextOf(m_Keyboard->get_text());
    // A keyboard that edits in the field itself says where its caret is; the field's caret follows it
    // (one with an edit box of its own keeps the caret at the text's end).
    int32_t keyboardAnchor = 0, keyboardFocus = 0;
    const bool caretKnown = m_Keyboard->GetSelection(keyboardAnchor, keyboardFocus);
    if (caretKnown)
        m_CaretDrawnHere = true;
    if (keyboardText != TextOf(m_Text))
    {
        std::u16string stored;
        // The stored text's length before each place of the keyboard's text: where its caret lands
        // once refused characters are gone.
        std::vector<int32_t> kept;
        kept.reserve(keyboardText.size() + 1);
        for (char16_t c : keyboardText)
        {
            kept.push_back(int32_t(stored.size()));
            if (c == KeyChar::Return || c == KeyChar::EndOfText)
                c = KeyChar::LineFeed;
            if (m_OnValidateInput.GetObject() != nullptr)
                c = m_OnValidateInput->Invoke(MakeText(stored), int32_t(stored.size()), c);
            else if (m_CharacterValidation != CharFilter::None)
                c = ValidateChar(MakeText(stored), int32_t(stored.size()), c);
            if (c == KeyChar::LineFeed && m_LineType == InputLineKind::MultiLineEnterEnds)
            {
                m_Text = MakeText(stored);
                m_Keyboard->set_text(m_Text);
                OnDeselected(nullptr);
                return false;
            }
            if (c != 0)
                stored.push_back(c);
        }
        kept.push_back(int32_t(stored.size()));
        auto mapped = [&](int32_t index) { return kept[size_t(std::clamp(index, 0, int32_t(keyboardText.size())))]; };
        int32_t anchor = caretKnown ? mapped(keyboardAnchor) : int32_t(stored.size());
        int32_t focus = caretKnown ? mapped(keyboardFocus) : int32_t(stored.size());
        if (m_CharacterLimit > 0 && int32_t(stored.size()) > m_CharacterLimit)
        {
            // Past the limit, what was typed last goes: the characters before the caret, which are
            // the text's end when the caret is there. Cutting the end instead would drop text that
            // lies after a caret in the middle.
            const int32_t caret = std::max(anchor, focus);
            int32_t from = std::max(0, caret - (int32_t(stored.size()) - m_CharacterLimit));
            if (from > 0 && IsLowSurrogate(stored[size_t(from)]) && IsHighSurrogate(stored[size_t(from - 1)]))
                --from; // not half a character
            const int32_t removed = caret - from;
            stored.erase(size_t(from), size_t(removed));
            auto shift = [&](int32_t index) { return index <= from ? index : std::max(from, index - removed); };
            anchor = shift(anchor);
            focus = shift(focus);
            if (int32_t(stored.size()) > m_CharacterLimit)
                stored.resize(size_t(m_CharacterLimit));
        }
        m_Text = MakeText(stored);
        m_CaretPosition = anchor;
        m_CaretSelectPosition = focus;
        ClampIndices();
        if (stored != keyboardText)
        {
            m_Keyboard->set_text(m_Text);
            if (caretKnown)
                m_Keyboard->SetSelection(m_CaretPosition, m_CaretSelectPosition);
        }
        RaiseTextChanged();
        RefreshLabel();
    }
    else if (caretKnown && (keyboardAnchor != m_CaretPosition || keyboardFocus != m_CaretSelectPosition))
    {
        m_CaretPosition = keyboardAnchor;
        m_CaretSelectPosition = keyboardFocus;
        ClampIndices();
        SetCaretVisible();
        RefreshLabel();
    }
    return true;
}

void InputField::SelectNextField(bool backward)
{
    // The form is the nearest part of the hierarchy above this field that holds other fields which
    // take input; the next of them in reading order (top to bottom, then left to right), after the
    // last the first.
    Ref<EventSystem> es = EventSystem::get_current();
    if (!es)
        return;
    auto ancestors = [](Ref<Transform> t) {
        std::vector<Transform*> chain;
        for (; t; t = t->get_parent())
            chain.push_back(t.Get());
        std::reverse(chain.begin(), chain.end());
        return chain;
    };
    const std::vector<Transform*> mine = ancestors(get_transform());
    struct Candidate
    {
        Ref<InputField> field;
        size_t shared;
        float x, y;
    };
    std::vector<Candidate> candidates;
    size_t deepest = 0;
    Ref<Transform> root = get_transform()->get_root();
    auto place = [&](const Ref<InputField>& field, float& x, float& y) {
        const Vector3 p = root->InverseTransformPoint(field->get_transform()->get_position());
        x = p.x;
        y = p.y;
    };
    for (const Ref<Selectable>& selectable : *Selectable::get_liveSelectables())
    {
        Ref<InputField> field = System::As<InputField>(selectable);
        if (!field || !field->IsActive() || !field->CanInteract() || !field->m_TextComponent)
            continue;
        const std::vector<Transform*> theirs = ancestors(field->get_transform());
        size_t shared = 0;
        while (shared < mine.size() && shared < theirs.size() && mine[shared] == theirs[shared])
            ++shared;
        if (shared == 0)
            continue; // another hierarchy
        Candidate c{field, shared, 0, 0};
        place(field, c.x, c.y);
        if (field.Get() != this)
            deepest = std::max(deepest, shared);
        candidates.push_back(c);
    }
    std::vector<Candidate> form;
    for (const Candidate& c : candidates)
        if (c.field.Get() == this || c.shared >= deepest)
            form.push_back(c);
    if (form.size() < 2)
        return;
    std::stable_sort(form.begin(), form.end(), [](const Candidate& a, const Candidate& b) {
        return a.y != b.y ? a.y > b.y : a.x < b.x;
    });
    size_t at = 0;
    while (at < form.size() && form[at].field.Get() != this)
        ++at;
    // Backward: the one before, before the first the last.
    const Ref<InputField>& next = form[(at + (backward ? form.size() - 1 : 1)) % form.size()].field;
    es->ChangeSelection(next->get_gameObject(), es->get_sharedEventData());
}

// ---- pointer ----

bool InputField::CanPointerEdit(const Ref<PointerEventRecord>& record)
{
    return IsActive() && CanInteract() && record->button == PointerButton::Left && m_TextComponent &&
           m_Keyboard.GetObject() == nullptr;
}

void InputField::OnPointerPressed(const Ref<PointerEventRecord>& record)
{
    if (PlaceKeyboardCaret(record))
        return;
    if (!CanPointerEdit(record))
        return;
    if (Ref<EventSystem> es = EventSystem::get_current())
        es->ChangeSelection(get_gameObject(), record);
    const bool wasFocused = m_HasFocus;
    Selectable::OnPointerPressed(record);
    if (!EditsInPlace() && (m_Keyboard.GetObject() == nullptr || !m_Keyboard->get_active()))
    {
        OnSelected(record);
        return;
    }
    if (wasFocused)
    {
        const int32_t index = m_DrawStart + CharIndexAtLocal(ScreenToLocal(record->position));
        m_CaretPosition = m_CaretSelectPosition = index;
        ClampIndices();
    }
    RefreshLabel();
    record->Use();
}

bool InputField::PlaceKeyboardCaret(const Ref<PointerEventRecord>& record)
{
    // A tap in the text of a field that a keyboard edits in place puts the keyboard's caret there.
    if (EditsInPlace() || !m_HasFocus || !m_CaretDrawnHere || m_Keyboard.GetObject() == nullptr || !m_Keyboard->get_active() ||
        record->button != PointerButton::Left || !IsActive() || !CanInteract() || !m_TextComponent)
        return false;
    const int32_t index = m_DrawStart + CharIndexAtLocal(ScreenToLocal(record->position));
    m_Keyboard->SetSelection(index, index);
    int32_t anchor = index, focus = index;
    if (m_Keyboard->GetSelection(anchor, focus))
    {
        m_CaretPosition = anchor;
        m_CaretSelectPosition = focus;
    }
    ClampIndices();
    SetCaretVisible();
    RefreshLabel();
    record->Use();
    return true;
}

void InputField::OnPointerClicked(const Ref<PointerEventRecord>& record)
{
    if (record->button == PointerButton::Left)
        StartEditing();
}

void InputField::OnDragStarted(const Ref<PointerEventRecord>& record)
{
    if (CanPointerEdit(record))
        m_UpdateDrag = true;
}

void InputField::OnDragEnded(const Ref<PointerEventRecord>& record)
{
    if (CanPointerEdit(record))
        m_UpdateDrag = false;
}

void InputField::OnDragged(const Ref<PointerEventRecord>& record)
{
    if (!CanPointerEdit(record))
        return;
    Ref<RectTransform> textRect = m_TextComponent->get_rectTransform();
    Vector2 local{};
    RectTransformUtility::ScreenPointToLocalPoint(textRect.Get(), record->position, record->get_pressCamera().Get(), local);
    m_CaretSelectPosition = m_DrawStart + CharIndexAtLocal(local);
    ClampIndices();
    MarkCaretChanged();
    m_DragPositionOutOfBounds =
        !RectTransformUtility::RectangleContainsScreenPoint(textRect.Get(), record->position, record->get_pressCamera().Get());
    if (m_DragPositionOutOfBounds && m_DragRoutine.GetObject() == nullptr)
    {
        m_DragRoutine = DragScrollRoutine(record);
        StartCoroutine(m_DragRoutine);
    }
    record->Use();
}

Ref<System::IEnumerator> InputField::DragScrollRoutine(Ref<PointerEventRecord> record)
{
    while (m_UpdateDrag && m_DragPositionOutOfBounds)
    {
        Ref<RectTransform> textRect = m_TextComponent->get_rectTransform();
        Vector2 local{};
        RectTransformUtility::ScreenPointToLocalPoint(textRect.Get(), record->position, record->get_pressCamera().Get(), local);
        const Rect r = textRect->get_rect();
        if (IsMultiLine())
        {
            if (local.y > r.get_yMax())
                MoveUp(true, true);
            else if (local.y < r.get_yMin())
                MoveDown(true, true);
        }
        else if (local.x < r.get_xMin())
            MoveLeft(true, false);
        else if (local.x > r.get_xMax())
            MoveRight(true, false);
        RefreshLabel();
        co_yield Ref<System::Object>(System::New<WaitForSeconds>(IsMultiLine() ? 0.1f : 0.05f));
    }
    m_DragRoutine = nullptr;
}

void InputField::OnSubmitted(const Ref<EventRecord>&)
{
    if (IsActive() && CanInteract() && !m_HasFocus)
        m_ShouldActivateNextUpdate = true;
}

void InputField::OnSelected(const Ref<EventRecord>& record)
{
    Selectable::OnSelected(record);
    StartEditing();
}

void InputField::OnDeselected(const Ref<EventRecord>& record)
{
    StopEditing();
    m_HasSelection = false;
    if (record.GetObject() != nullptr)
        UpdateVisualState(record);
    else
        RefreshVisualState(false);
}

void InputField::ApplyVisualState(VisualState state, bool instant)
{
    if (m_HasDoneFocusTransition)
        state = VisualState::Highlighted;
    else if (state == VisualState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::ApplyVisualState(state, instant);
}

// ---- keys ----

KeyOutcome InputField::HandleKey(const Ref<Event>& event)
{
    const int32_t modifiers = event->get_modifiers();
    const auto held = [modifiers](EventModifiers bit) { return (modifiers & int32_t(bit)) != 0; };
    // The shortcuts' key is Command on the Mac platforms, Control elsewhere.
    const PlatformId platform = PlatformId(Application::get_platform());
    const bool mac = platform == PlatformId::MacEditor || platform == PlatformId::MacPlayer || platform == PlatformId::MacWebPlayer;
    const bool ctrl = held(mac ? EventModifiers::Command : EventModifiers::Control);
    const bool shift = held(EventModifiers::Shift);
    const bool shortcut = ctrl && !held(EventModifiers::Alt) && !shift;
    switch (KeyCode(event->get_keyCode()))
    {
    case KeyCode::KeypadEnter:
    case KeyCode::Return:
        if (m_LineType != InputLineKind::MultiLineEnterBreaks)
        {
            m_EndedByDone = true;
            return KeyOutcome::EndEditing;
        }
        break;
    case KeyCode::UpArrow: MoveUp(shift, true); return KeyOutcome::KeepEditing;
    case KeyCode::DownArrow: MoveDown(shift, true); return KeyOutcome::KeepEditing;
    case KeyCode::RightArrow: MoveRight(shift, ctrl); return KeyOutcome::KeepEditing;
    case KeyCode::LeftArrow: MoveLeft(shift, ctrl); return KeyOutcome::KeepEditing;
    case KeyCode::Home: MoveToStart(shift); return KeyOutcome::KeepEditing;
    case KeyCode::End: MoveToEnd(shift); return KeyOutcome::KeepEditing;
    case KeyCode::A:
        if (shortcut)
        {
            SelectAll();
            return KeyOutcome::KeepEditing;
        }
        break;
    case KeyCode::C:
        if (shortcut)
        {
            set_clipboard(m_InputType == InputEntryKind::Masked ? String::New("") : SelectedText());
            return KeyOutcome::KeepEditing;
        }
        break;
    case KeyCode::V:
        if (shortcut)
        {
            AppendText(get_clipboard());
            return KeyOutcome::KeepEditing;
        }
        break;
    case KeyCode::X:
        if (shortcut)
        {
            set_clipboard(m_InputType == InputEntryKind::Masked ? String::New("") : SelectedText());
            DeleteSelection();
            RaiseTextChanged();
            RefreshLabel();
            return KeyOutcome::KeepEditing;
        }
        break;
    case KeyCode::Backspace: DeleteBackward(); return KeyOutcome::KeepEditing;
    case KeyCode::Delete: DeleteForward(); return KeyOutcome::KeepEditing;
    case KeyCode::Escape: m_WasCanceled = true; return KeyOutcome::EndEditing;
    default: break;
    }
    char16_t c = event->get_character();
    if (IsMultiLine())
    {
        if (c == KeyChar::Return || c == KeyChar::EndOfText)
            c = KeyChar::LineFeed;
    }
    else
    {
        if (c == KeyChar::Tab || c == KeyChar::LineFeed || c == KeyChar::Return)
            return KeyOutcome::KeepEditing;
        if (c == KeyChar::EndOfText)
            c = KeyChar::LineFeed;
    }
    if (IsDrawableChar(c))
        AppendChar(c);
    if (c == 0 && CompositionLength() > 0)
        RefreshLabel();
    return KeyOutcome::KeepEditing;
}

bool InputField::IsDrawableChar(char16_t c)
{
    if (c == KeyChar::Delete)
        return false;
    if (c == KeyChar::Tab || c == KeyChar::LineFeed)
        return true;
    return m_TextComponent && m_TextComponent->get_font() && m_TextComponent->get_font()->HasCharacter(c);
}

void InputField::OnSelectedUpdate(const Ref<EventRecord>& record)
{
    if (!m_HasFocus)
        return;
    bool consumed = false;
    while (Event::PopEvent(m_ProcessingEvent.Get()))
    {
        if (m_ProcessingEvent->get_rawType() == 4)
        {
            consumed = true;
            if (HandleKey(m_ProcessingEvent) == KeyOutcome::EndEditing)
            {
                StopEditing();
                RefreshLabel();
                record->Use();
                return;
            }
        }
        const int32_t type = m_ProcessingEvent->get_type();
        if (type == kEventValidateCommand || type == kEventExecuteCommand)
        {
            Ref<String> command = m_ProcessingEvent->get_commandName();
            if (command.Get() != nullptr && command->ToUtf8() == "SelectAll")
            {
                SelectAll();
                consumed = true;
            }
        }
    }
    if (consumed)
        RefreshLabel();
    record->Use();
}

void InputField::AppendText(const Ref<String>& text)
{
    if (!EditsInPlace() || text.Get() == nullptr)
        return;
    for (char16_t c : TextOf(text))
        if (c >= 32)
            AppendChar(c);
}

void InputField::AppendChar(char16_t c)
{
    if (!EditsInPlace())
        return;
    if (m_OnValidateInput.GetObject() != nullptr)
        c = m_OnValidateInput->Invoke(get_text(), EffectiveAnchor(), c);
    else if (m_CharacterValidation != CharFilter::None)
        c = ValidateChar(get_text(), EffectiveAnchor(), c);
    if (c != 0)
        InsertChar(c);
}

void InputField::InsertChar(char16_t c)
{
    DeleteSelection();
    std::u16string text = TextOf(m_Text);
    if (m_CharacterLimit > 0 && int32_t(text.size()) >= m_CharacterLimit)
        return;
    const int32_t at = std::clamp(m_CaretPosition, 0, int32_t(text.size()));
    text.insert(text.begin() + at, c);
    m_Text = MakeText(text);
    m_CaretPosition = m_CaretSelectPosition = EffectiveAnchor() + 1;
    ClampIndices();
    RaiseTextChanged();
}

void InputField::DeleteSelection()
{
    if (!HasSelection())
        return;
    std::u16string text = TextOf(m_Text);
    const int32_t length = int32_t(text.size());
    const int32_t anchor = std::clamp(EffectiveAnchor(), 0, length), focus = std::clamp(EffectiveFocus(), 0, length);
    if (anchor < focus)
    {
        text = text.substr(0, size_t(anchor)) + text.substr(size_t(focus));
        m_Text = MakeText(text);
        m_CaretSelectPosition = anchor;
    }
    else
    {
        text = text.substr(0, size_t(focus)) + text.substr(size_t(anchor));
        m_Text = MakeText(text);
        m_CaretPosition = focus;
    }
    ClampIndices();
}

void InputField::DeleteBackward()
{
    if (!HasSelection())
    {
        const int32_t anchor = EffectiveAnchor();
        if (anchor <= 0)
            return;
        std::u16string text = TextOf(m_Text);
        if (anchor - 1 < int32_t(text.size()))
            text.erase(size_t(anchor - 1), 1);
        m_Text = MakeText(text);
        m_CaretPosition = m_CaretSelectPosition = anchor - 1;
        ClampIndices();
    }
    else
        DeleteSelection();
    RaiseTextChanged();
    RefreshLabel();
}

void InputField::DeleteForward()
{
    if (!HasSelection())
    {
        std::u16string text = TextOf(m_Text);
        const int32_t anchor = EffectiveAnchor();
        if (anchor >= int32_t(text.size()))
            return;
        text.erase(size_t(anchor), 1);
        m_Text = MakeText(text);
    }
    else
        DeleteSelection();
    RaiseTextChanged();
    RefreshLabel();
}

Ref<String> InputField::SelectedText()
{
    if (!HasSelection())
        return String::New("");
    const std::u16string text = TextOf(get_text());
    const int32_t length = int32_t(text.size());
    const int32_t a = std::clamp(std::min(EffectiveAnchor(), EffectiveFocus()), 0, length);
    const int32_t b = std::clamp(std::max(EffectiveAnchor(), EffectiveFocus()), 0, length);
    return MakeText(text.substr(size_t(a), size_t(b - a)));
}

void InputField::SelectAll()
{
    m_CaretPosition = get_text()->get_Length();
    m_CaretSelectPosition = 0;
}

void InputField::MoveToStart(bool shift)
{
    if (shift)
        m_CaretSelectPosition = 0;
    else
    {
        m_CaretPosition = 0;
        m_CaretSelectPosition = EffectiveAnchor();
    }
    ClampIndices();
    RefreshLabel();
}

void InputField::MoveToEnd(bool shift)
{
    const int32_t length = get_text()->get_Length();
    if (shift)
        m_CaretSelectPosition = length;
    else
    {
        m_CaretPosition = length;
        m_CaretSelectPosition = EffectiveAnchor();
    }
    ClampIndices();
    RefreshLabel();
}

int32_t InputField::NextWordStart()
{
    const std::u16string text = TextOf(get_text());
    const int32_t focus = EffectiveFocus();
    if (focus + 1 >= int32_t(text.size()))
        return int32_t(text.size());
    const size_t found = text.find_first_of(WordSeparators(), size_t(focus + 1));
    return found == std::u16string::npos ? int32_t(text.size()) : int32_t(found) + 1;
}

int32_t InputField::PrevWordStart()
{
    const std::u16string text = TextOf(get_text());
    const int32_t focus = EffectiveFocus();
    if (focus - 2 < 0)
        return 0;
    const size_t found = text.find_last_of(WordSeparators(), size_t(focus - 2));
    return found == std::u16string::npos ? 0 : int32_t(found) + 1;
}

void InputField::MoveLeft(bool shift, bool word)
{
    if (HasSelection() && !shift)
    {
        m_CaretPosition = m_CaretSelectPosition = std::min(EffectiveAnchor(), EffectiveFocus());
        ClampIndices();
        return;
    }
    const int32_t position = word ? PrevWordStart() : EffectiveFocus() - 1;
    if (!shift)
        m_CaretPosition = position;
    m_CaretSelectPosition = position;
    ClampIndices();
}

void InputField::MoveRight(bool shift, bool word)
{
    if (HasSelection() && !shift)
    {
        m_CaretPosition = m_CaretSelectPosition = std::max(EffectiveAnchor(), EffectiveFocus());
        ClampIndices();
        return;
    }
    const int32_t position = word ? NextWordStart() : EffectiveFocus() + 1;
    if (!shift)
        m_CaretPosition = position;
    m_CaretSelectPosition = position;
    ClampIndices();
}

void InputField::MoveUp(bool shift, bool goToFirst)
{
    if (HasSelection() && !shift)
        m_CaretPosition = m_CaretSelectPosition = std::min(EffectiveAnchor(), EffectiveFocus());
    const int32_t position = IsMultiLine() ? IndexOneLineUp(EffectiveFocus(), goToFirst) : 0;
    if (!shift)
        m_CaretPosition = position;
    m_CaretSelectPosition = position;
    ClampIndices();
}

void InputField::MoveDown(bool shift, bool goToLast)
{
    if (HasSelection() && !shift)
        m_CaretPosition = m_CaretSelectPosition = std::max(EffectiveAnchor(), EffectiveFocus());
    const int32_t position = IsMultiLine() ? IndexOneLineDown(EffectiveFocus(), goToLast) : get_text()->get_Length();
    if (!shift)
        m_CaretPosition = position;
    m_CaretSelectPosition = position;
    ClampIndices();
}

char16_t InputField::ValidateChar(const Ref<String>& textRef, int32_t index, char16_t c)
{
    if (m_CharacterValidation == CharFilter::None || !get_enabled())
        return c;
    const std::u16string text = TextOf(textRef);
    const int32_t length = int32_t(text.size());
    auto at = [&](int32_t i) { return text[size_t(std::clamp(i, 0, length - 1))]; };
    switch (m_CharacterValidation)
    {
    case CharFilter::Integer:
    case CharFilter::Decimal:
    {
        if (index == 0 && length > 0 && text[0] == u'-')
            return 0;
        if (c >= u'0' && c <= u'9')
            return c;
        if (c == u'-' && index == 0)
            return c;
        if (c == u'.' && m_CharacterValidation == CharFilter::Decimal && text.find(u'.') == std::u16string::npos)
            return c;
        return 0;
    }
    case CharFilter::LettersAndDigits:
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : 0;
    case CharFilter::PersonName:
    {
        const char16_t prev = length > 0 ? at(index) : u' ';
        const char16_t next = length > 0 ? at(index + 1) : u'\n';
        if (System::Char::IsLetter(c))
        {
            if (System::Char::IsLower(c) && prev == u' ')
                return System::Char::ToUpper(c);
            if (System::Char::IsUpper(c) && prev != u' ' && prev != u'\'')
                return System::Char::ToLower(c);
            return c;
        }
        if (c == u' ')
            return prev != u' ' && prev != u'\'' && next != u' ' && next != u'\'' ? c : 0;
        if (c == u'\'')
            return prev != u' ' && prev != u'\'' && next != u'\'' && text.find(u'\'') == std::u16string::npos ? c : 0;
        return 0;
    }
    case CharFilter::Email:
    {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            return c;
        if (c == u'@' && text.find(u'@') == std::u16string::npos)
            return c;
        if (kEmailSpecialCharacters.find(c) != std::u16string_view::npos)
            return c;
        if (c == u'.')
        {
            if (length == 0)
                return c;
            return at(index) != u'.' && at(index + 1) != u'.' ? c : 0;
        }
        return 0;
    }
    default: return 0;
    }
}

void InputField::RaiseTextChanged()
{
    if (m_OnValueChange.GetObject() != nullptr)
        m_OnValueChange->Invoke(get_text());
}

void InputField::RaiseSubmit()
{
    if (m_EndEdit.GetObject() != nullptr)
        m_EndEdit->Invoke(m_Text);
}

void InputField::RefreshLabelNow()
{
    RaiseTextChanged();
    RefreshLabel();
}

// ---- visible text ----

Ref<TextGenerator> InputField::get_inputGenerator()
{
    if (m_InputGenerator.GetObject() == nullptr)
        m_InputGenerator = System::New<TextGenerator>();
    return m_InputGenerator;
}

void InputField::RefreshLabel()
{
    if (!m_TextComponent || !m_TextComponent->get_font() || m_PreventFontCallback)
        return;
    m_PreventFontCallback = true;
    struct Resume
    {
        bool& flag;
        ~Resume() { flag = false; }
    } resume{m_PreventFontCallback};
    std::u16string full = TextOf(get_text());
    Ref<String> composition = Input::get_compositionString();
    if (composition.Get() != nullptr && composition->get_Length() > 0)
    {
        const size_t at = size_t(std::clamp(m_CaretPosition, 0, int32_t(full.size())));
        full = full.substr(0, at) + TextOf(composition) + full.substr(at);
    }
    std::u16string shown = m_InputType == InputEntryKind::Masked ? std::u16string(full.size(), m_AsteriskChar) : full;
    const bool empty = full.empty();
    if (m_Placeholder)
        m_Placeholder->set_enabled(empty);
    if (!m_HasFocus)
    {
        m_DrawStart = 0;
        m_DrawEnd = int32_t(TextOf(m_Text).size());
    }
    if (!empty)
    {
        const Vector2 extents = m_TextComponent->get_rectTransform()->get_rect().get_size();
        TextGenerationSettings settings = m_TextComponent->BuildGenerationSettings(extents);
        settings.generateOutOfBounds = true;
        get_inputGenerator()->PopulateNow(shown, settings);
        FitWindowToCaret(EffectiveFocus());
        const int32_t end = std::min(m_DrawEnd, int32_t(shown.size()));
        const int32_t start = std::clamp(m_DrawStart, 0, end);
        shown = shown.substr(size_t(start), size_t(end - start));
        SetCaretVisible();
    }
    m_TextComponent->set_text(MakeText(shown));
    MarkCaretChanged();
}

int32_t InputField::LineOfIndex(int32_t index, const Ref<TextGenerator>& generator)
{
    if (!IsMultiLine())
        return 0;
    Ref<System::List<UILineInfo>> lines = generator->GetLines();
    const int32_t count = lines->get_Count();
    for (int32_t i = 0; i < count - 1; ++i)
        if ((*lines)[i + 1].startCharIdx > index)
            return i;
    return std::max(0, count - 1);
}

int32_t InputField::LineEndIndex(const Ref<TextGenerator>& generator, int32_t line)
{
    Ref<System::List<UILineInfo>> lines = generator->GetLines();
    line = std::max(line, 0);
    if (line + 1 < lines->get_Count())
        return (*lines)[line + 1].startCharIdx;
    return generator->get_visibleCharacterCount();
}

float InputField::SumLineHeights(int32_t line, const Ref<TextGenerator>& generator)
{
    if (line < 1)
        return 0.0f;
    Ref<System::List<UILineInfo>> lines = generator->GetLines();
    float height = 0.0f;
    for (int32_t i = 0; i < line && i < lines->get_Count(); ++i)
        height += float((*lines)[i].height);
    return height;
}

void InputField::FitWindowToCaret(int32_t caret)
{
    Ref<TextGenerator> generator = get_inputGenerator();
    const Rect extents = generator->get_rectExtents();
    const int32_t visible = generator->get_visibleCharacterCount();
    Ref<System::List<UICharInfo>> characters = generator->GetCharacters();
    auto width = [&](int32_t i) { return i >= 0 && i < characters->get_Count() ? (*characters)[i].charWidth : 0.0f; };
    if (!IsMultiLine())
    {
        if (m_DrawEnd > visible)
            m_DrawEnd = visible;
        float sum = 0.0f;
        if (caret > m_DrawEnd || (caret == m_DrawEnd && m_DrawStart > 0))
        {
            m_DrawEnd = caret;
            m_DrawStart = caret;
            for (int32_t i = caret - 1; i >= 0; --i)
            {
                if (sum + width(i) > extents.m_Width)
                    break;
                sum += width(i);
                m_DrawStart = i;
            }
        }
        else
        {
            if (m_DrawStart > caret)
                m_DrawStart = caret;
            m_DrawEnd = m_DrawStart;
        }
        while (m_DrawEnd < visible)
        {
            if (sum + width(m_DrawEnd) > extents.m_Width)
                break;
            sum += width(m_DrawEnd);
            ++m_DrawEnd;
        }
        // The text's end is in sight: the window takes in as much of its start as still fits, so
        // that a line shortened in the middle is not left scrolled past a start it now has room for.
        if (m_DrawEnd == visible)
            while (m_DrawStart > 0 && sum + width(m_DrawStart - 1) <= extents.m_Width)
                sum += width(--m_DrawStart);
        return;
    }
    Ref<System::List<UILineInfo>> lines = generator->GetLines();
    const int32_t lineCount = lines->get_Count();
    int32_t remaining = int32_t(extents.m_Height);
    const int32_t caretLine = LineOfIndex(caret, generator);
    auto startOf = [&](int32_t line) { return lineCount > 0 ? (*lines)[std::clamp(line, 0, lineCount - 1)].startCharIdx : 0; };
    auto heightOf = [&](int32_t line) { return line >= 0 && line < lineCount ? (*lines)[line].height : 0; };
    if (caret < m_DrawEnd)
    {
        if (caret < m_DrawStart)
            m_DrawStart = startOf(caretLine);
        int32_t startLine = LineOfIndex(m_DrawStart, generator), endLine = startLine;
        m_DrawEnd = LineEndIndex(generator, startLine);
        remaining -= heightOf(startLine);
        for (;;)
        {
            if (endLine + 1 < lineCount)
            {
                if (remaining < heightOf(endLine + 1))
                    return;
                ++endLine;
                m_DrawEnd = LineEndIndex(generator, endLine);
                remaining -= heightOf(endLine);
                continue;
            }
            for (int32_t line = startLine - 1; line >= 0; --line)
            {
                if (remaining < heightOf(line))
                    return;
                m_DrawStart = startOf(line);
                remaining -= heightOf(line);
            }
            return;
        }
    }
    m_DrawEnd = LineEndIndex(generator, caretLine);
    if (caretLine < 0)
        return;
    for (int32_t i = caretLine; i >= 0 && i < lineCount; --i)
    {
        remaining -= heightOf(i);
        if (remaining < 0)
            break;
        m_DrawStart = startOf(i);
    }
}

int32_t InputField::IndexOneLineUp(int32_t index, bool goToFirst)
{
    Ref<TextGenerator> generator = get_inputGenerator();
    if (index >= generator->get_visibleCharacterCount())
        return 0;
    Ref<System::List<UICharInfo>> characters = generator->GetCharacters();
    Ref<System::List<UILineInfo>> lines = generator->GetLines();
    const float x = (*characters)[index].cursorPos.x;
    const int32_t line = LineOfIndex(index, generator);
    if (line <= 0)
        return goToFirst ? 0 : index;
    const int32_t end = (*lines)[line].startCharIdx - 1;
    for (int32_t i = (*lines)[line - 1].startCharIdx; i < end; ++i)
        if ((*characters)[i].cursorPos.x >= x)
            return i;
    return end;
}

int32_t InputField::IndexOneLineDown(int32_t index, bool goToLast)
{
    Ref<TextGenerator> generator = get_inputGenerator();
    const int32_t length = get_text()->get_Length();
    if (index >= generator->get_visibleCharacterCount())
        return length;
    Ref<System::List<UICharInfo>> characters = generator->GetCharacters();
    Ref<System::List<UILineInfo>> lines = generator->GetLines();
    const float x = (*characters)[index].cursorPos.x;
    const int32_t next = LineOfIndex(index, generator) + 1;
    if (next >= lines->get_Count())
        return goToLast ? length : index;
    const int32_t end = LineEndIndex(generator, next);
    for (int32_t i = (*lines)[next].startCharIdx; i < end; ++i)
        if ((*characters)[i].cursorPos.x >= x)
            return i;
    return end;
}

Vector2 InputField::ScreenToLocal(Vector2 screenPoint)
{
    Ref<Canvas> canvas = m_TextComponent->get_canvas();
    if (!canvas)
        return screenPoint;
    Vector3 point{screenPoint.x, screenPoint.y, 0.0f};
    if (canvas->get_renderMode() != 0)
    {
        Ref<Camera> camera = CheckedCast<Camera>(canvas->get_worldCamera());
        if (!camera)
            return Vector2{0, 0};
        const Ray ray = camera->ScreenPointToRay(point);
        Ref<Transform> t = m_TextComponent->get_transform();
        const Vector3 normal = t->get_forward();
        const float facing = Vector3::Dot(normal, ray.m_Direction);
        const float distance = facing != 0.0f ? Vector3::Dot(normal, t->get_position() - ray.m_Origin) / facing : 0.0f;
        point = ray.GetPoint(distance);
    }
    const Vector3 local = m_TextComponent->get_transform()->InverseTransformPoint(point);
    return Vector2{local.x, local.y};
}

int32_t InputField::CharIndexAtLocal(Vector2 point)
{
    Ref<TextGenerator> generator = m_TextComponent->get_textGenerator();
    if (generator->get_lineCount() == 0)
        return 0;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    Ref<System::List<UILineInfo>> lines = generator->GetLines();
    int32_t line = 0;
    if (IsMultiLine())
    {
        float top = m_TextComponent->get_rectTransform()->get_rect().get_yMax();
        line = -1;
        if (point.y <= top)
        {
            line = lines->get_Count();
            for (int32_t i = 0; i < lines->get_Count(); ++i)
            {
                const float bottom = top - float((*lines)[i].height) / ppu;
                if (point.y <= top && point.y > bottom)
                {
                    line = i;
                    break;
                }
                top = bottom;
            }
        }
    }
    if (line < 0)
        return 0;
    const int32_t visible = generator->get_visibleCharacterCount();
    if (line >= lines->get_Count())
        return visible;
    Ref<System::List<UICharInfo>> characters = generator->GetCharacters();
    const int32_t end = LineEndIndex(generator, line);
    for (int32_t i = (*lines)[line].startCharIdx; i < end && i < visible; ++i)
    {
        const float p = (*characters)[i].cursorPos.x / ppu;
        const float w = (*characters)[i].charWidth / ppu;
        if (point.x - p < p + w - point.x)
            return i;
    }
    return end;
}

// ---- caret ----

void InputField::MarkCaretChanged()
{
    CanvasRebuildQueue::QueueForGraphic(Ref<IRebuildable>(this));
}

void InputField::Rebuild(RebuildStage stage)
{
    if (stage == RebuildStage::GraphicFinish)
        RebuildCaret();
}

void InputField::MatchCaretToText()
{
    if (!m_TextComponent || !m_CaretRect)
        return;
    Ref<RectTransform> text = m_TextComponent->get_rectTransform();
    m_CaretRect->set_localPosition(text->get_localPosition());
    m_CaretRect->set_localRotation(text->get_localRotation());
    m_CaretRect->set_localScale(text->get_localScale());
    m_CaretRect->set_anchorMin(text->get_anchorMin());
    m_CaretRect->set_anchorMax(text->get_anchorMax());
    m_CaretRect->set_anchoredPosition(text->get_anchoredPosition());
    m_CaretRect->set_sizeDelta(text->get_sizeDelta());
    m_CaretRect->set_pivot(text->get_pivot());
}

Ref<Mesh> InputField::get_caretMesh()
{
    if (!m_CaretMesh)
    {
        m_CaretMesh = System::New<Mesh>();
        ObjectAPI::set_hideFlags(m_CaretMesh, 61);
    }
    return m_CaretMesh;
}

void InputField::RebuildCaret()
{
    // A keyboard with an edit box of its own shows the caret there; one that edits in the field
    // leaves the caret to the field.
    if (!get_hideMobileInput() && !EditsInPlace() && !m_CaretDrawnHere)
        return;
    if (!m_CaretRenderer && m_TextComponent)
    {
        Ref<GameObject> go = System::New<GameObject>(String::New((get_gameObject()->get_name()->ToUtf8() + " Input Caret").c_str()));
        ObjectAPI::set_hideFlags(go, 52);
        go->SetActive(false);
        Ref<Transform> parent = m_TextComponent->get_transform()->get_parent();
        m_CaretRenderer = nullptr;
        // The caret draws behind the text as the first child of the text's parent.
        go->get_transform()->SetParent(parent, true);
        go->get_transform()->SetAsFirstSibling();
        go->set_layer(get_gameObject()->get_layer());
        m_CaretRect = CheckedCast<RectTransform>(go->Internal_AddComponentWithType(TypeOf<RectTransform>()));
        m_CaretRenderer = go->AddComponent<CanvasRenderer>();
        go->AddComponent<LayoutElement>()->set_excludedFromLayout(true);
        go->SetActive(true);
        if (!m_CaretRect)
            m_CaretRect = System::As<RectTransform>(go->get_transform());
        m_CaretRenderer->SetMaterial(Graphic::DefaultGraphicMaterial().Get(), Texture2D::get_whiteTexture().Get());
        MatchCaretToText();
    }
    if (!m_CaretRenderer)
        return;
    Ref<Mesh> mesh = get_caretMesh();
    VertexHelper vertices;
    FillCaretMesh(vertices);
    vertices.WriteToMesh(mesh);
    m_CaretRenderer->SetMesh(mesh.Get());
}

void InputField::FillCaretMesh(VertexHelper& vertices)
{
    if (!m_HasFocus || !m_TextComponent)
        return;
    Ref<RectTransform> textRect = m_TextComponent->get_rectTransform();
    const Rect rect = textRect->get_rect();
    const Vector2 pivot = Text::AnchorPivotFor(m_TextComponent->get_alignment());
    const Vector2 reference{Mathf::Lerp(rect.get_xMin(), rect.get_xMax(), pivot.x), Mathf::Lerp(rect.get_yMin(), rect.get_yMax(), pivot.y)};
    Vector2 offset = m_TextComponent->PixelAdjustPoint(reference) - reference + Vector2::Scale(rect.get_size(), pivot);
    offset.x -= std::floor(offset.x + 0.5f);
    offset.y -= std::floor(offset.y + 0.5f);
    const bool moved = offset != Vector2{0, 0};
    Ref<TextGenerator> generator = m_TextComponent->get_textGenerator();
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    float lineHeight = float(m_TextComponent->get_fontSize());
    if (m_TextComponent->get_bestFitEnabled())
        lineHeight = float(generator->get_fontSizeUsedForBestFit()) / ppu;
    auto place = [&](Vector3 p) {
        if (moved)
        {
            p.x += offset.x;
            p.y += offset.y;
        }
        return p;
    };
    if (!HasSelection())
    {
        if (!m_CaretVisible)
            return;
        UIVertex v{};
        v.color = Color32::FromColor(m_TextComponent->get_color());
        v.normal = VertexHelper::kDefaultNormal;
        v.tangent = VertexHelper::kDefaultTangent;
        const int32_t i = std::max(0, EffectiveAnchor() - m_DrawStart);
        Ref<System::List<UICharInfo>> characters = generator->GetCharacters();
        float x = 0.0f;
        if (i < characters->get_Count() && (i == 0 || i <= generator->get_visibleCharacterCount()))
            x = (*characters)[i].cursorPos.x;
        x = std::min(x / ppu, rect.get_xMax());
        // The line's top where the generator put the line (its cursor's y): the text's vertical
        // alignment moves the line, which the rectangle's top alone would not follow.
        float top = rect.get_yMax() - SumLineHeights(LineOfIndex(i, generator), generator) / ppu;
        if (i < characters->get_Count() && i <= generator->get_visibleCharacterCount())
            top = (*characters)[i].cursorPos.y / ppu;
        UIVertex quad[4] = {v, v, v, v};
        quad[0].position = place(Vector3{x, top - lineHeight, 0});
        quad[1].position = place(Vector3{x + 1.0f, top - lineHeight, 0});
        quad[2].position = place(Vector3{x + 1.0f, top, 0});
        quad[3].position = place(Vector3{x, top, 0});
        vertices.AppendQuad(quad);
        Input::set_compositionCursorPos(Vector2{x, float(Screen::get_height()) - top});
        return;
    }
    const int32_t a = std::max(0, EffectiveAnchor() - m_DrawStart), b = std::max(0, EffectiveFocus() - m_DrawStart);
    int32_t start = std::min(a, b);
    const int32_t end = std::max(a, b);
    int32_t line = LineOfIndex(start, generator);
    Ref<TextGenerator> input = get_inputGenerator();
    if (input->get_lineCount() > 0)
        lineHeight = float((*input->GetLines())[0].height);
    if (m_TextComponent->get_bestFitEnabled())
        lineHeight = float(input->get_fontSizeUsedForBestFit());
    int32_t nextLineStart = LineEndIndex(generator, line);
    Ref<System::List<UICharInfo>> characters = generator->GetCharacters();
    UIVertex v{};
    v.color = Color32::FromColor(m_SelectionColor);
    v.normal = VertexHelper::kDefaultNormal;
    v.tangent = VertexHelper::kDefaultTangent;
    const int32_t visible = std::min(generator->get_visibleCharacterCount(), characters->get_Count());
    for (int32_t k = start; k < end && k < visible; ++k)
    {
        if (k + 1 != end && k + 1 != nextLineStart)
            continue;
        const float left = (*characters)[start].cursorPos.x / ppu;
        const float top = start < characters->get_Count() ? (*characters)[start].cursorPos.y / ppu
                                                          : rect.get_yMax() - SumLineHeights(line, generator) / ppu;
        float right = ((*characters)[k].cursorPos.x + (*characters)[k].charWidth) / ppu;
        if (right > rect.get_xMax() || right < rect.get_xMin())
            right = rect.get_xMax();
        const float bottom = top - lineHeight / ppu;
        UIVertex quad[4] = {v, v, v, v};
        quad[0].position = place(Vector3{left, bottom, 0});
        quad[1].position = place(Vector3{right, bottom, 0});
        quad[2].position = place(Vector3{right, top, 0});
        quad[3].position = place(Vector3{left, top, 0});
        vertices.AppendQuad(quad);
        start = k + 1;
        ++line;
        nextLineStart = LineEndIndex(generator, line);
    }
}

void InputField::SetCaretVisible()
{
    if (!m_HasFocus)
        return;
    m_CaretVisible = true;
    m_BlinkStart = UIUnscaledTime();
    StartCaretBlink();
}

void InputField::StartCaretBlink()
{
    if (!m_HasFocus)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        if (m_BlinkRoutine.GetObject() == nullptr)
        {
            m_BlinkRoutine = CaretBlinkRoutine();
            StartCoroutine(m_BlinkRoutine);
        }
    }
    else
        m_CaretVisible = true;
}

Ref<System::IEnumerator> InputField::CaretBlinkRoutine()
{
    m_CaretVisible = true;
    co_yield nullptr;
    while (m_HasFocus && m_CaretBlinkRate > 0.0f)
    {
        const float period = 1.0f / m_CaretBlinkRate;
        const bool visible = std::fmod(UIUnscaledTime() - m_BlinkStart, period) < period * 0.5f;
        if (visible != m_CaretVisible)
        {
            m_CaretVisible = visible;
            RebuildCaret();
        }
        co_yield nullptr;
    }
    m_BlinkRoutine = nullptr;
}

// ---- life cycle ----

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text.Get() == nullptr)
        m_Text = String::New("");
    m_DrawStart = 0;
    m_DrawEnd = m_Text->get_Length();
    if (m_TextComponent)
    {
        System::WeakRef<InputField> self = Ref<InputField>(this);
        m_RefreshListener = ZorvoAction::New([self] {
            if (Ref<InputField> field = self.Lock())
                field->RefreshLabel();
        });
        m_CaretListener = ZorvoAction::New([self] {
            if (Ref<InputField> field = self.Lock())
                field->MarkCaretChanged();
        });
        m_TextComponent->AddVerticesDirtyListener(m_RefreshListener);
        m_TextComponent->AddVerticesDirtyListener(m_CaretListener);
        RefreshLabel();
    }
}

void InputField::OnDisable()
{
    m_BlinkRoutine = nullptr;
    StopEditing();
    if (m_TextComponent)
    {
        m_TextComponent->RemoveVerticesDirtyListener(m_RefreshListener);
        m_TextComponent->RemoveVerticesDirtyListener(m_CaretListener);
    }
    CanvasRebuildQueue::Dequeue(Ref<IRebuildable>(this));
    if (m_CaretRenderer)
        m_CaretRenderer->SetMesh(nullptr);
    if (m_CaretMesh)
    {
        ObjectAPI::DestroyImmediate(m_CaretMesh);
        m_CaretMesh = nullptr;
    }
    Selectable::OnDisable();
}
} // namespace ZorvoEngine::UI
