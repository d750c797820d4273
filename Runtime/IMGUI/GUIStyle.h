#pragma once
// How an immediate-mode control looks and measures: a background and text colour for each of eight
// visual states, four rectangle offsets, font and text settings, image placement and fixed sizes.
// Drawing happens in repaints only, through the GUI state and the current clip.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialization/DeclareSerialize.h"

#include <cstdint>
#include <string>

class CachedTextMesh;
namespace TextRenderingPrivate
{
class Font;
}

// What a control shows: text and tooltip (UTF-16, not owned) and an image (texture instance ID).
struct GUIContent
{
    const uint16_t* text = nullptr;
    int textLength = 0;
    const uint16_t* tooltip = nullptr;
    int tooltipLength = 0;
    int image = 0;
};

// The three records below are stored with their field lists (GUIStyleTransfer.h): a style travels as
// the value of a script field.
struct GUIStyleState
{
    int background = 0; // Texture2D instance ID
    ColorRGBAf textColor = ColorRGBAf(0, 0, 0, 1);

    DECLARE_SERIALIZE(GUIStyleState)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct GUIRectOffset
{
    int left = 0, right = 0, top = 0, bottom = 0;

    DECLARE_SERIALIZE_TYPE("RectOffset", false, false)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Rectf Add(const Rectf& r) const
    {
        return Rectf(r.x - float(left), r.y - float(top), r.width + float(left + right), r.height + float(top + bottom));
    }
    Rectf Remove(const Rectf& r) const
    {
        return Rectf(r.x + float(left), r.y + float(top), r.width - float(left + right), r.height - float(top + bottom));
    }
};

class GUIStyle
{
public:
    std::string m_Name;
    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    GUIRectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    int m_Font = 0;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    int m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int m_TextClipping = 0;
    int m_ImagePosition = 0;
    Vector2f m_ContentOffset = Vector2f(0, 0);
    Vector2f m_ClipOffset = Vector2f(0, 0);
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    // Every field but the clip offset, in the order above.
    DECLARE_SERIALIZE(GUIStyle)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TextRenderingPrivate::Font* GetFont() const;
    float GetLineHeight() const;
    void Draw(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    void DrawByControlID(const Rectf& rect, const GUIContent& content, int controlID, bool on) const;
    Vector2f CalcSize(const GUIContent& content) const;
    float CalcHeight(const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const;

    // Text fields: the background, then (with keyboard focus) the cursor, the selection between
    // firstPos and lastPos or an input-method composition underline, then the content over them.
    void DrawWithTextSelection(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                               bool hasKeyboardFocus, bool drawAsComposition, int firstPos, int lastPos,
                               const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    // A one-pixel cursor before the character at position (repaint only; not while the GUI is disabled).
    void DrawCursor(const Rectf& rect, const GUIContent& content, int position, const ColorRGBAf& cursorColor) const;
    // Where the cursor before a string index lies, and the string index nearest a point.
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const;
    int GetCursorStringIndex(const Rectf& rect, const GUIContent& content, Vector2f point) const;

    // The cached text mesh for the content's text inside the rectangle, or null.
    CachedTextMesh* GetTextMesh(const Rectf& rect, const GUIContent& content, const ColorRGBAf& color) const;

private:
    // The content (text and image) placed in the rounded control rectangle r with the state's colours.
    void DrawContent(const Rectf& r, const GUIContent& content, const GUIStyleState& look) const;
    void DrawBackground(const Rectf& r, const GUIStyleState& look) const;
    // The text mesh used for cursor geometry (normal state colour) and its content rectangle.
    CachedTextMesh* CursorMesh(const Rectf& rect, const GUIContent& content, Rectf& contentRect) const;
    const GUIStyleState& ChooseState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
};

class Material;
// The GUI's materials as scripts see them: blending draws through the clip material every style quad
// uses; blitting through a material on the built-in blit shader. Made on first use; null (reported
// once) when the built-in shader is missing.
Material* GetGUIBlendMaterial();
Material* GetGUIBlitMaterial();
class Texture2D;
// The clip texture ("ZorvoGUIClip"), made with the first GUI material; null before.
Texture2D* GetGUIClipTexture();

// The font styles fall back to when their own does not resolve (0: the built-in default font).
void SetGUIStyleDefaultFont(int fontInstanceID);
// In a repaint, the style's plain look with no flags.
void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// Installs the style drawing of buttons and toggles.
void InstallGUIStyleControlDrawer();
