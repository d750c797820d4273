#pragma once
// The editing state behind one immediate-mode text field: the text, caret and selection, scrolling
// inside the field, mouse selection by words and paragraphs, and the key bindings that turn key
// events into editing actions.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Object.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <string>

namespace ZorvoEngine
{
class Event;
class GUIContent;
class GUIStyle;

enum class TextEditAction : int32_t
{
    CaretLeft = 0,
    CaretRight = 1,
    CaretUp = 2,
    CaretDown = 3,
    CaretLineStart = 4,
    CaretLineEnd = 5,
    CaretTextStart = 6,
    CaretTextEnd = 7,
    CaretVisualLineStart = 10,
    CaretVisualLineEnd = 11,
    CaretWordLeft = 12,
    CaretWordRight = 13,
    CaretParagraphForward = 14,
    CaretParagraphBackward = 15,
    CaretClassRunRight = 16,
    CaretClassRunLeft = 17,
    ExtendLeft = 18,
    ExtendRight = 19,
    ExtendUp = 20,
    ExtendDown = 21,
    ExtendTextStart = 22,
    ExtendTextEnd = 23,
    GrowToVisualLineStart = 26,
    GrowToVisualLineEnd = 27,
    ExtendVisualLineStart = 28,
    ExtendVisualLineEnd = 29,
    ExtendWordLeft = 30,
    ExtendWordRight = 31,
    ExtendClassRunLeft = 32,
    ExtendClassRunRight = 33,
    ExtendParagraphBackward = 34,
    ExtendParagraphForward = 35,
    DeleteForward = 36,
    DeleteBackward = 37,
    DeleteClassRunBackward = 38,
    DeleteClassRunForward = 39,
    DeleteToLineStart = 40,
    Cut = 41,
    Copy = 42,
    Paste = 43,
    SelectAll = 44,
    SelectNone = 45
};

class TextFieldEditor : public System::Object
{
    ZORVO_CLASS(TextFieldEditor, System::Object)

    void Ctor();

    Rect get_position() const { return m_Position; }
    void set_position(Rect value);
    int32_t get_caretIndex() const { return m_CaretIndex; }
    void set_caretIndex(int32_t value);
    int32_t get_anchorIndex() const { return m_AnchorIndex; }
    void set_anchorIndex(int32_t value);
    bool get_hasSelection() const { return m_CaretIndex != m_AnchorIndex; }
    System::Ref<System::String> get_text();
    void set_text(const System::Ref<System::String>& text);

    void SaveBackup();
    void CheckFocusChange();
    void OnFocusGained();
    bool HandleKeyEvent(Event* e);
    bool PerformAction(TextEditAction action);
    void InsertCharacter(char16_t c);
    void ReplaceSelection(System::String* replacement);
    bool DeleteSelection();
    void SelectAll();
    void SelectNone();
    void MoveCaretToPoint(Vector2 point);
    void SelectToPoint(Vector2 point);
    void SelectWordAtCaret();
    void SelectParagraphAtCaret();
    void set_dragByWholeUnits(bool value);
    void set_dragUnit(int32_t unit) { m_DragUnit = uint8_t(unit); }
    void UpdateScrollOffset();
    void UpdateScrollOffsetIfNeeded();
    void DrawWithCaret(System::String* text);
    bool Copy();
    bool Cut();
    bool Paste();

    // The word and class-run helpers (indexes into the text).
    int32_t WordStartBefore(int32_t i);
    int32_t WordEndAfter(int32_t i);
    int32_t ClassRunStartBefore(int32_t i);
    int32_t ClassRunStartAfter(int32_t i);
    int32_t ClassRunEdge(int32_t i, int32_t dir);
    static std::u16string FlattenLineBreaks(const std::u16string& text);

    System::Ref<System::Object> onScreenKeyboard;
    int32_t controlID = 0;
    System::Ref<GUIContent> content;
    System::Ref<GUIStyle> style;
    bool multiline = false;
    bool hasFocus = false;
    Vector2 scrollOffset{0, 0};
    bool revealCaret = false;
    Vector2 caretPixelPos{0, 0}, anchorPixelPos{0, 0};
    bool dragByWholeUnits = false;
    int32_t dragStartIndex = 0;
    uint8_t m_DragUnit = 0;
    bool wordJustSelected = false;
    System::Ref<System::String> backupText;
    int32_t backupCaretIndex = 0, backupAnchorIndex = 0;

private:
    std::u16string Text();
    void SetText(const std::u16string& text);
    int32_t Length();
    int32_t StringIndexAt(Vector2 point);
    void UpdatePixelPositions();
    Vector2 PixelPositionOf(int32_t index);
    int32_t VisualLineStartOf(int32_t i);
    int32_t VisualLineEndOf(int32_t i);
    int32_t LineFeedAtOrAfter(int32_t i);
    int32_t LastLineFeedAtOrBefore(int32_t i);
    void CollapseLeft();
    void CollapseRight();
    void CaretEqualsAnchor() { set_anchorIndex(m_CaretIndex); }

    Rect m_Position{0, 0, 0, 0};
    int32_t m_CaretIndex = 0;
    int32_t m_AnchorIndex = 0;
};
} // namespace ZorvoEngine
