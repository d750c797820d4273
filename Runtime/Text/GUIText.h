#pragma once
// A text drawn over a camera's image by its GUI layer: the transform's position is a point on the
// screen in viewport units, the text is laid out through the text mesh cache and drawn either at whole
// pixels or scaled with the transform.

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Math/Vector2.h"

#include <string>

class CachedTextMesh;

namespace TextRenderingPrivate
{
class Font;

class GUIText : public GUIElement
{
    DECLARE_OBJECT_CLASS(GUIText, GUIElement, ClassID_GUIText)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit GUIText(int memLabel);

    static void CleanupClass();

    // Puts the placement fields back to their defaults; text, font, material, size, style, colour and
    // rich text stay.
    void ResetToDefaults() override;

    void RenderGUIElement(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;
    // The font and material drawn with; the built-in default font fills in what is missing.
    void GetFontAndMaterial(Font*& font, Material*& material);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int value) { m_Anchor = int16_t(value); }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int value) { m_Alignment = int16_t(value); }
    Vector2f GetPixelOffset() const { return m_PixelOffset; }
    void SetPixelOffset(Vector2f value) { m_PixelOffset = value; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float value) { m_LineSpacing = value; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float value) { m_TabSize = value; }
    void SetFont(Font* font);
    int GetFontID() const { return m_Font.GetInstanceID(); }
    void SetMaterial(Material* material);
    int GetMaterialID() const { return m_Material.GetInstanceID(); }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int value) { m_FontSize = value; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int value) { m_FontStyle = value; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    bool GetPixelCorrect() const { return m_PixelCorrect; }
    void SetPixelCorrect(bool value) { m_PixelCorrect = value; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool value) { m_RichText = value; }

private:
    CachedTextMesh* LookUpText(Font& font);

    std::string m_Text;
    int16_t m_Anchor;
    int16_t m_Alignment;
    Vector2f m_PixelOffset;
    float m_LineSpacing;
    float m_TabSize;
    PPtr<Font> m_Font;
    PPtr<Material> m_Material;
    int m_FontSize;
    int m_FontStyle;
    ColorRGBA32 m_Color;
    bool m_PixelCorrect;
    bool m_RichText;
};
} // namespace TextRenderingPrivate

// The text mesh and GUI text classes.
void RegisterTextComponentClasses();
