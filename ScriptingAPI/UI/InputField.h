#pragma once
// The editable text widget: its text and selection, the settings and presets that decide what may
// be typed, editing on the on-screen keyboard or in place by keys, the visible part of the text, the
// caret and the selection highlight.

#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Bindings/KeyboardAndMovieBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

namespace ZorvoEngine::UI
{
enum class InputContentKind : int32_t { Plain = 0, Autocorrect, Integer, Decimal, LettersAndDigits, PersonName, Email, Masked, MaskedDigits, Custom };
enum class InputEntryKind : int32_t { Plain = 0, Autocorrect = 1, Masked = 2 };
enum class InputLineKind : int32_t { SingleLine = 0, MultiLineEnterEnds = 1, MultiLineEnterBreaks = 2 };
enum class CharFilter : int32_t { None = 0, Integer, Decimal, LettersAndDigits, PersonName, Email };
enum class KeyOutcome : int32_t { KeepEditing = 0, EndEditing = 1 };
} // namespace ZorvoEngine::UI

ZORVO_DECLARE_ENUM(ZorvoEngine::UI::InputContentKind)
ZORVO_DECLARE_ENUM(ZorvoEngine::UI::InputEntryKind)
ZORVO_DECLARE_ENUM(ZorvoEngine::UI::InputLineKind)
ZORVO_DECLARE_ENUM(ZorvoEngine::UI::CharFilter)

namespace ZorvoEngine::UI
{
using TextChangedBase = TypedZorvoEvent<Ref<System::String>>;

class TextChangedEvent : public TextChangedBase
{
    ZORVO_CLASS(TextChangedEvent, TextChangedBase)
};

class EndEditEvent : public TextChangedBase
{
    ZORVO_CLASS(EndEditEvent, TextChangedBase)
};

// (current text, insertion index, character) -> the character to insert, or 0 to refuse it.
using CharValidator = System::Func<char16_t, Ref<System::String>, int32_t, char16_t>;

#define ZORVO_UI_INPUT_FIELD_FIELDS(F)                                                           \
    F(Ref<Text>, m_TextComponent, ::System::Fields::Protected | UISerialized("text"))             \
    F(Ref<Graphic>, m_Placeholder, ::System::Fields::Protected | UISerialized(nullptr))           \
    F(InputContentKind, m_ContentType, ::System::Fields::Private | UISerialized(nullptr))         \
    F(InputEntryKind, m_InputType, ::System::Fields::Private | UISerialized(nullptr))             \
    F(char16_t, m_AsteriskChar, ::System::Fields::Private | UISerialized(nullptr))                \
    F(int32_t, m_KeyboardType, ::System::Fields::Private | UISerialized(nullptr))                 \
    F(InputLineKind, m_LineType, ::System::Fields::Private | UISerialized(nullptr))               \
    F(System::Boolean, m_HideMobileInput, ::System::Fields::Private | UISerialized(nullptr))      \
    F(CharFilter, m_CharacterValidation, ::System::Fields::Private | UISerialized(nullptr))       \
    F(int32_t, m_CharacterLimit, ::System::Fields::Private | UISerialized(nullptr))               \
    F(Ref<EndEditEvent>, m_EndEdit, ::System::Fields::Private | UISerialized("m_OnSubmit") | UIFormerly("onSubmit")) \
    F(Ref<TextChangedEvent>, m_OnValueChange, ::System::Fields::Private | UISerialized(nullptr))  \
    F(Color, m_SelectionColor, ::System::Fields::Private | UISerialized(nullptr))                 \
    F(Ref<System::String>, m_Text, ::System::Fields::Protected | UISerialized("mValue"))          \
    F(float, m_CaretBlinkRate, ::System::Fields::Private | UISerialized(nullptr))

class InputField : public Selectable,
                   public IPointerClickReceiver,
                   public IDragStartReceiver,
                   public IDragReceiver,
                   public IDragEndReceiver,
                   public ISubmitReceiver,
                   public ISelectedUpdateReceiver,
                   public IRebuildable
{
    ZORVO_CLASS(InputField, Selectable)
    ZORVO_DECLARE_FIELDS(ZORVO_UI_INPUT_FIELD_FIELDS)

    void Ctor();
    static const char16_t* WordSeparators() { return u" .,"; }
    // Tests and the sample's window edit in place even where an on-screen keyboard exists.
    static void SetOnScreenKeyboardEnabled(bool enabled);
    static bool OnScreenKeyboardEnabled();

    Ref<System::String> get_text();
    void set_text(const Ref<System::String>& value);
    Ref<Text> get_textComponent() const { return m_TextComponent; }
    void set_textComponent(const Ref<Text>& value) { m_TextComponent = value; }
    Ref<Graphic> get_placeholder() const { return m_Placeholder; }
    void set_placeholder(const Ref<Graphic>& value) { m_Placeholder = value; }
    InputContentKind get_contentType() const { return m_ContentType; }
    void set_contentType(InputContentKind value);
    InputLineKind get_lineType() const { return m_LineType; }
    void set_lineType(InputLineKind value);
    InputEntryKind get_inputType() const { return m_InputType; }
    void set_inputType(InputEntryKind value);
    int32_t get_keyboardType() const { return m_KeyboardType; }
    void set_keyboardType(int32_t value);
    CharFilter get_validation() const { return m_CharacterValidation; }
    void set_validation(CharFilter value);
    int32_t get_characterLimit() const { return m_CharacterLimit; }
    void set_characterLimit(int32_t value) { m_CharacterLimit = value; }
    char16_t get_asteriskChar() const { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value) { m_AsteriskChar = value; }
    Color get_selectionColor() const { return m_SelectionColor; }
    void set_selectionColor(Color value) { m_SelectionColor = value; }
    Ref<EndEditEvent> get_onSubmit() const { return m_EndEdit; }
    Ref<TextChangedEvent> get_onValueChange() const { return m_OnValueChange; }
    Ref<CharValidator> get_onValidateInput() const { return m_OnValidateInput; }
    void set_onValidateInput(const Ref<CharValidator>& value) { m_OnValidateInput = value; }
    float get_caretBlinkRate() const { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    bool get_hideMobileInput();
    void set_hideMobileInput(bool value) { m_HideMobileInput = value; }
    bool get_isFocused() const { return m_HasFocus; }
    bool get_wasCancelled() const { return m_WasCanceled; }
    // The last editing ended by the keyboard's done key (Return on a one-line field), not by a
    // cancel, a move to the next field or the focus going elsewhere.
    bool get_endedByDone() const { return m_EndedByDone; }
    int32_t get_caretPosition();
    void set_caretPosition(int32_t value);
    int32_t get_caretAnchor() const { return m_CaretPosition; }
    int32_t get_caretFocus() const { return m_CaretSelectPosition; }
    void set_selectionAnchorPosition(int32_t value);
    void set_selectionFocusPosition(int32_t value);
    int32_t get_visibleStart() const { return m_DrawStart; }
    int32_t get_visibleEnd() const { return m_DrawEnd; }
    static Ref<System::String> get_clipboard();
    static void set_clipboard(const Ref<System::String>& value);
    bool EditsInPlace();

    void StartEditing();
    void StopEditing();
    void SelectAll();
    void MoveToStart(bool shift);
    void MoveToEnd(bool shift);
    void MoveLeft(bool shift, bool word);
    void MoveRight(bool shift, bool word);
    void MoveUp(bool shift) { MoveUp(shift, true); }
    void MoveUp(bool shift, bool goToFirst);
    void MoveDown(bool shift) { MoveDown(shift, true); }
    void MoveDown(bool shift, bool goToLast);
    int32_t NextWordStart();
    int32_t PrevWordStart();
    KeyOutcome HandleKey(const Ref<Event>& event);
    virtual void AppendText(const Ref<System::String>& text);
    virtual void AppendChar(char16_t c);
    void InsertChar(char16_t c);
    void DeleteSelection();
    void DeleteBackward();
    void DeleteForward();
    Ref<System::String> SelectedText();
    char16_t ValidateChar(const Ref<System::String>& text, int32_t index, char16_t c);
    bool IsDrawableChar(char16_t c);
    void RaiseTextChanged();
    void RaiseSubmit();
    void RefreshLabel();
    void RefreshLabelNow();
    void MarkCaretChanged();
    void RebuildCaret();
    int32_t CharIndexAtLocal(Vector2 point);
    Vector2 ScreenToLocal(Vector2 screenPoint);
    bool HasSelection();
    Ref<TextGenerator> get_inputGenerator();
    // The mesh of the caret and the selection highlight, made on first use.
    Ref<Mesh> get_caretMesh();

    void OnPointerPressed(const Ref<PointerEventRecord>& record) override;
    void OnPointerClicked(const Ref<PointerEventRecord>& record) override;
    void OnDragStarted(const Ref<PointerEventRecord>& record) override;
    void OnDragged(const Ref<PointerEventRecord>& record) override;
    void OnDragEnded(const Ref<PointerEventRecord>& record) override;
    void OnSubmitted(const Ref<EventRecord>& record) override;
    void OnSelectedUpdate(const Ref<EventRecord>& record) override;
    void OnSelected(const Ref<EventRecord>& record) override;
    void OnDeselected(const Ref<EventRecord>& record) override;
    void ApplyVisualState(VisualState state, bool instant) override;
    void Rebuild(RebuildStage stage) override;
    Ref<Transform> get_transform() override { return Component::get_transform(); }
    void OnLayoutDone() override {}
    void OnGraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate();

private:
    void ApplyContentType();
    void BeginEditing();
    int32_t EffectiveAnchor();
    int32_t EffectiveFocus();
    void ClampIndices();
    bool IsMultiLine() const { return m_LineType != InputLineKind::SingleLine; }
    bool CanPointerEdit(const Ref<PointerEventRecord>& record);
    bool PlaceKeyboardCaret(const Ref<PointerEventRecord>& record);
    void SelectNextField(bool backward = false);
    // The keyboard's text and caret into the field; false when that ended the editing.
    bool TakeKeyboardText();
    void FitWindowToCaret(int32_t caret);
    int32_t LineOfIndex(int32_t index, const Ref<TextGenerator>& generator);
    int32_t LineEndIndex(const Ref<TextGenerator>& generator, int32_t line);
    float SumLineHeights(int32_t line, const Ref<TextGenerator>& generator);
    int32_t IndexOneLineUp(int32_t index, bool goToFirst);
    int32_t IndexOneLineDown(int32_t index, bool goToLast);
    void FillCaretMesh(VertexHelper& vertices);
    void SetCaretVisible();
    void StartCaretBlink();
    Ref<System::IEnumerator> CaretBlinkRoutine();
    Ref<System::IEnumerator> DragScrollRoutine(Ref<PointerEventRecord> record);
    void MatchCaretToText();

    Ref<TouchScreenKeyboard> m_Keyboard;
    int32_t m_CaretPosition = 0;
    int32_t m_CaretSelectPosition = 0;
    bool m_HasFocus = false;
    bool m_ShouldActivateNextUpdate = false;
    bool m_DragPositionOutOfBounds = false;
    bool m_UpdateDrag = false;
    Ref<System::String> m_OriginalText;
    bool m_WasCanceled = false;
    bool m_EndedByDone = false;
    bool m_HasDoneFocusTransition = false;
    Ref<Event> m_ProcessingEvent;
    bool m_PreventFontCallback = false;
    Ref<System::IEnumerator> m_DragRoutine;
    Ref<CharValidator> m_OnValidateInput;
    int32_t m_DrawStart = 0;
    int32_t m_DrawEnd = 0;
    Ref<RectTransform> m_CaretRect;
    Ref<CanvasRenderer> m_CaretRenderer;
    Ref<Mesh> m_CaretMesh;
    Ref<TextGenerator> m_InputGenerator;
    bool m_CaretVisible = false;
    Ref<System::IEnumerator> m_BlinkRoutine;
    float m_BlinkStart = 0.0f;
    // A keyboard of this field has edited in the field itself (it told where its caret is): the
    // field draws the caret and the selection.
    bool m_CaretDrawnHere = false;
    Ref<ZorvoAction> m_RefreshListener;
    Ref<ZorvoAction> m_CaretListener;
};
} // namespace ZorvoEngine::UI
