#pragma once
// Text shown as geometry in the scene: the text is laid out through the text mesh cache, copied into a
// mesh of the component's own scaled into world units, and drawn by the MeshRenderer of the same game
// object with the font's material.

#include "Runtime/Math/Color.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/PPtr.h"

#include <string>

class Mesh;

namespace TextRenderingPrivate
{
class Font;

class TextMesh : public Zorvo::Component
{
    DECLARE_OBJECT_CLASS(TextMesh, Zorvo::Component, ClassID_TextMesh)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TextMesh(int memLabel);
    ~TextMesh() override;

    static void InitializeClass();
    static void CleanupClass();

    // Puts the placement fields back to their defaults; text, font, size, style, colour and rich text stay.
    void ResetToDefaults() override;
    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;

    // The component's own mesh, made on first use.
    Mesh* GetMesh();
    // The font set on the component, else the built-in default font.
    Font* GetFont() const;
    // Gives the game object's MeshRenderer the mesh and, into an empty first slot, the font's material.
    void SetupRenderer();
    // Lays the text out again and copies it into the mesh.
    void ApplyToMesh();

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(float value) { m_OffsetZ = value; }
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float value) { m_CharacterSize = value; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float value) { m_LineSpacing = value; }
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(int value) { m_Anchor = int16_t(value); }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int value) { m_Alignment = int16_t(value); }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(float value) { m_TabSize = value; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int value) { m_FontSize = value; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(int value) { m_FontStyle = value; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool value) { m_RichText = value; }
    void SetFont(Font* font);
    int GetFontID() const { return m_Font.GetInstanceID(); }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }

    // Every loaded text mesh lays its text out again (after a font texture rebuild).
    static void ApplyToAllTextMeshes();

private:
    std::string m_Text;
    float m_OffsetZ;
    float m_CharacterSize;
    float m_LineSpacing;
    int16_t m_Anchor;
    int16_t m_Alignment;
    float m_TabSize;
    int m_FontSize;
    int m_FontStyle;
    bool m_RichText;
    PPtr<Font> m_Font;
    ColorRGBA32 m_Color;
    int m_MeshID = 0;
};
} // namespace TextRenderingPrivate

// The built-in default font ("Arial.ttf"), looked up once and kept; null when there is none.
TextRenderingPrivate::Font* GetBuiltinTextFont();
