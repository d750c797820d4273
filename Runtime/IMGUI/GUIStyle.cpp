#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/ShaderBridge/MaterialPasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using TextRenderingPrivate::Font;

namespace
{
int gGUIStyleDefaultFontID = 0;
int gGUIStyleBuiltinFontID = 0;
int gGUIClipMaterialID = 0;
int gGUITextMaterialID = 0;
int gGUIBlitMaterialID = 0;
bool gGUIBlitMaterialLooked = false;

float GUIRound(float v) { return std::floor(v + 0.5f); }

ColorRGBAf GUIMul(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

ColorRGBA32 GUIColor32(const ColorRGBAf& c)
{
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ColorRGBA32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// A style's textures and font are references: one stored in a file is loaded on first use.
Texture* GUIStyleTextureOf(int instanceID) { return instanceID != 0 ? dynamic_object_cast<Texture>(DerefInstanceID(instanceID)) : nullptr; }

int gGUIClipTextureID = 0;

// The clip texture: 16 x 16 alpha, opaque inside a one-texel transparent frame, point-filtered and
// clamped; bound as the global "_GUIClipTexture" that the GUI shaders clip with.
Texture2D* GUIClipTextureMake()
{
    if (Texture2D* existing = dynamic_object_cast<Texture2D>(FindObjectInRegistry(gGUIClipTextureID)))
        return existing;
    Texture2D* texture = static_cast<Texture2D*>(ProduceObject(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(61);
    texture->SetName("ZorvoGUIClip");
    gGUIClipTextureID = texture->GetInstanceID();
    if (!texture->InitTexture(16, 16, kTexFormatAlpha8, 0))
        return texture;
    uint8_t* data = texture->GetRawImageData();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            data[y * 16 + x] = (x > 0 && x < 15 && y > 0 && y < 15) ? 255 : 0;
    texture->GetSettings().filterMode = 0;
    texture->GetSettings().wrapMode = 1;
    texture->ApplySettings();
    texture->ReuploadImage();
    BindGlobalTextureProperty(*texture, PropertyNameToIndex("_GUIClipTexture"));
    return texture;
}

// Made on first use; a missing built-in shader is looked for (and reported) once. The first attempt
// also makes the clip texture the GUI materials sample.
Material* GUIMaterialFromShader(int& slot, bool& looked, const char* shaderName)
{
    if (Material* material = dynamic_object_cast<Material>(FindObjectInRegistry(slot)))
        return material;
    if (looked && slot == 0)
        return nullptr;
    looked = true;
    GUIClipTextureMake();
    Shader* shader = dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, shaderName));
    Material* material = shader != nullptr ? Material::CreateFromShader(shader, 61) : nullptr;
    slot = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

bool gGUIClipMaterialLooked = false;
bool gGUITextMaterialLooked = false;
Material* GUIClipMaterial() { return GUIMaterialFromShader(gGUIClipMaterialID, gGUIClipMaterialLooked, "Internal-GUITextureClip.shader"); }
Material* GUITextMaterial()
{
    return GUIMaterialFromShader(gGUITextMaterialID, gGUITextMaterialLooked, "Internal-GUITextureClipText.shader");
}

// Points the clip texture at a rectangle of the drawing coordinates.
void GUIStyleSetClipRect(const Rectf& rect)
{
    static const int32_t name = PropertyNameToIndex("_GUIClipTextureMatrix");
    if ((uint32_t(name) & kShaderPropBuiltinMask) != kShaderPropBuiltinMatrix)
        return;
    const Matrix4x4f m = ComputeGUIClipTextureMatrix(rect);
    std::memcpy(Quillon::GetBuiltinParamValues().matrices[uint32_t(name) & ~kShaderPropBuiltinMask], m.m_Data, sizeof(m.m_Data));
}

Rectf GUIIntersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

void GUIDrawTextMesh(CachedTextMesh& entry, const Rectf& r, const ColorRGBAf& color, Font& font)
{
    Material* material = GUITextMaterial();
    Mesh* mesh = entry.GetMesh();
    GfxDevice* device = GetGfxDevicePtr();
    if (material == nullptr || mesh == nullptr || device == nullptr || mesh->GetVertexCount() == 0)
        return;
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    material->SetColor(PropertyNameToIndex("_Color"), rgba);
    Texture* texture = font.GetTexture();
    material->SetTexture(PropertyNameToIndex("_MainTex"), texture != nullptr ? texture->GetInstanceID() : 0);
    const Vector2f offset = entry.GetTextOffset(r);
    const Matrix4x4f savedWorld = device->GetWorldMatrix(), savedView = device->GetViewMatrix();
    Matrix4x4f world;
    world.SetTranslate(Vector3f(GUIRound(offset.x), GUIRound(offset.y), 0.0f));
    device->SetWorldMatrix(world);
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    DrawMaterialPasses(*material, globals, [&](const Quillon::ChannelAssigns& channels) {
        for (size_t subMesh = 0; subMesh < mesh->GetSubMeshCount(); ++subMesh)
            DrawUtil::DrawMeshRaw(channels, *mesh, int(subMesh));
    });
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

struct GUIPlacement
{
    float width = 0, height = 0;
    Rectf image = Rectf(0, 0, 0, 0);
    Rectf text = Rectf(0, 0, 0, 0);
};

// Image and text inside the content rectangle by image position and anchor.
GUIPlacement GUIPlace(const GUIStyle& style, const Rectf& c, float iw, float ih, float tw, float th)
{
    GUIPlacement p;
    auto scaleImage = [&](float s) {
        iw = GUIRound(iw * s);
        ih = GUIRound(ih * s);
    };
    switch (style.m_ImagePosition)
    {
    case 0:
        if (iw > 0)
            scaleImage(std::clamp(std::min((c.width - tw) / iw, c.height / ih), 0.0f, 1.0f));
        p.width = iw + tw;
        p.height = std::max(ih, th);
        break;
    case 1:
        if (iw > 0)
            scaleImage(std::clamp(std::min(c.width / iw, (c.height - th) / ih), 0.0f, 1.0f));
        p.width = std::max(iw, tw);
        p.height = ih + th;
        break;
    case 2:
        if (iw > 0)
            scaleImage(std::min(std::min(c.width / iw, c.height / ih), 1.0f));
        p.width = iw;
        p.height = ih;
        break;
    case 3:
        p.width = tw;
        p.height = th;
        break;
    default:
        return p;
    }
    const int anchor = style.m_Alignment;
    const float hf = anchor >= 0 && anchor <= 8 ? float(anchor % 3) * 0.5f : 0.0f;
    const float vf = anchor >= 0 && anchor <= 8 ? float(anchor / 3) * 0.5f : 0.0f;
    const float x0 = GUIRound(c.x + hf * (c.width - p.width) + style.m_ContentOffset.x);
    const float y0 = GUIRound(c.y + vf * (c.height - p.height) + style.m_ContentOffset.y);
    switch (style.m_ImagePosition)
    {
    case 0:
        if (iw > 0)
            p.image = Rectf(x0, y0 + (p.height - ih) / 2.0f, iw, ih);
        if (tw > 0)
            p.text = Rectf(iw > 0 ? x0 + iw + 1.0f : x0, y0 + (p.height - th) / 2.0f, tw, th);
        break;
    case 1:
        if (iw > 0)
            p.image = Rectf(GUIRound(x0 + (p.width - iw) / 2.0f), y0, iw, ih);
        if (tw > 0)
            p.text = Rectf(GUIRound(x0 + (p.width - tw) / 2.0f), y0 + ih, tw, th);
        break;
    case 2:
        if (iw > 0)
            p.image = Rectf(GUIRound(x0 + (p.width - iw) / 2.0f), y0, iw, ih);
        break;
    default:
        if (tw > 0)
            p.text = Rectf(x0, y0, tw, th);
        break;
    }
    return p;
}

class GUIStyleControlDrawer : public GUIControlDrawer
{
public:
    void DrawControl(const Rectf& rect, int32_t controlID, bool on, const void* content, const void* style) override
    {
        if (style == nullptr)
            return;
        static const GUIContent kEmpty;
        static_cast<const GUIStyle*>(style)->DrawByControlID(rect, content != nullptr ? *static_cast<const GUIContent*>(content) : kEmpty,
                                                             controlID, on);
    }
};
} // namespace

Material* GetGUIBlendMaterial() { return GUIClipMaterial(); }
Texture2D* GetGUIClipTexture() { return dynamic_object_cast<Texture2D>(FindObjectInRegistry(gGUIClipTextureID)); }
Material* GetGUIBlitMaterial()
{
    return GUIMaterialFromShader(gGUIBlitMaterialID, gGUIBlitMaterialLooked, "Internal-GUITextureBlit.shader");
}

void SetGUIStyleDefaultFont(int fontInstanceID) { gGUIStyleDefaultFontID = fontInstanceID; }

Font* GUIStyle::GetFont() const
{
    if (Font* font = m_Font != 0 ? dynamic_object_cast<Font>(DerefInstanceID(m_Font)) : nullptr)
        return font;
    if (Font* font = dynamic_object_cast<Font>(FindObjectInRegistry(gGUIStyleDefaultFontID)))
        return font;
    if (Font* font = dynamic_object_cast<Font>(FindObjectInRegistry(gGUIStyleBuiltinFontID)))
        return font;
    Font* font = dynamic_object_cast<Font>(GetBuiltinResourceManager().GetResource(ClassID_Font, "Arial.ttf"));
    if (font == nullptr)
    {
        ErrorString("Couldn't load default font or font material!");
        return nullptr;
    }
    gGUIStyleBuiltinFontID = font->GetInstanceID();
    return font;
}

float GUIStyle::GetLineHeight() const
{
    Font* font = GetFont();
    if (font == nullptr)
        return 0.0f;
    if (m_FontSize != 0 && font->GetFontSize() != 0)
        return float(std::min(m_FontSize, 500)) * font->GetLineSpacing() / float(font->GetFontSize());
    return font->GetLineSpacing();
}

CachedTextMesh* GUIStyle::GetTextMesh(const Rectf& rect, const GUIContent& content, const ColorRGBAf& color) const
{
    const Rectf c = m_Padding.Remove(rect);
    float wrapWidth = 0.0f;
    if (m_WordWrap)
    {
        if (m_ImagePosition == 2)
            return nullptr;
        wrapWidth = c.width;
        if (m_ImagePosition == 0)
            if (Texture* image = GUIStyleTextureOf(content.image))
            {
                const float iw = float(image->GetDataWidth()), ih = float(image->GetDataHeight());
                if (iw > 0 && ih > 0)
                {
                    const float scale = std::clamp(std::min(c.width / iw, c.height / ih), 0.0f, 1.0f);
                    wrapWidth -= GUIRound(iw * scale);
                }
            }
    }
    Font* font = GetFont();
    if (font == nullptr)
        return nullptr;
    GUIState* state = GetGUIStatePtr();
    return GetCachedTextMesh(content.text, content.textLength, font, m_Alignment, 3, m_RichText, true, GUIColor32(color), m_FontSize,
                             wrapWidth, 16.0f, 1.0f, state != nullptr ? state->pixelsPerPoint : 1.0f, m_FontStyle);
}

const GUIStyleState& GUIStyle::ChooseState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const GUIStyleState& normal = on ? m_OnNormal : m_Normal;
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;
    auto candidate = [](const GUIStyleState& s) { return GUIStyleTextureOf(s.background) != nullptr; };
    const GUIStyleState* chosen = nullptr;
    if (isHover && candidate(hover))
        chosen = &hover;
    if (hasKeyboardFocus)
    {
        if (candidate(focused))
            chosen = &focused;
        else if (candidate(hover))
            chosen = &hover;
    }
    if (isHover && isActive && candidate(active))
        chosen = &active;
    GUIState* state = GetGUIStatePtr();
    const bool disabled = state != nullptr && state->enabled == 0;
    if (on)
    {
        if (disabled || chosen == nullptr)
            chosen = &m_OnNormal;
        if (!candidate(*chosen))
            chosen = &m_Normal;
        return *chosen;
    }
    if (disabled || chosen == nullptr || !candidate(*chosen))
        chosen = &m_Normal;
    (void)normal;
    return *chosen;
}

void GUIStyle::Draw(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr)
        return;
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const float x0 = GUIRound(rect.x), y0 = GUIRound(rect.y);
    const Rectf r(x0, y0, GUIRound(rect.x + width) - x0, GUIRound(rect.y + height) - y0);
    const Rectf& visible = state->clip.GetVisibleRect();
    if (GUIRound(rect.y + height) < visible.y || y0 > visible.y + visible.height)
        return;
    if (state->global != nullptr && state->global->hoverAllowed == 0)
        isHover = false;
    const GUIStyleState& look = ChooseState(isHover, isActive, on, hasKeyboardFocus);
    GUIStyleSetClipRect(visible);
    DrawBackground(r, look);
    DrawContent(r, content, look);
}

void GUIStyle::DrawBackground(const Rectf& r, const GUIStyleState& look) const
{
    GUIState* state = GetGUIStatePtr();
    if (Texture* background = GUIStyleTextureOf(look.background))
    {
        ColorRGBAf tint = GUIMul(state->color, state->backgroundColor);
        if (state->enabled == 0)
            tint.a *= 0.5f;
        if (Material* clipMaterial = GUIClipMaterial())
            DrawGUITexture(m_Overflow.Add(r), background, Rectf(0, 0, 1, 1), m_Border.left, m_Border.right, m_Border.top, m_Border.bottom,
                           GUIColor32(tint), clipMaterial);
    }
}

void GUIStyle::DrawContent(const Rectf& r, const GUIContent& content, const GUIStyleState& look) const
{
    GUIState* state = GetGUIStatePtr();
    const bool disabled = state->enabled == 0;
    const Rectf& visible = state->clip.GetVisibleRect();
    ColorRGBAf tint = GUIMul(state->color, state->contentColor);
    ColorRGBAf textColor = GUIMul(look.textColor, tint);
    if (disabled)
    {
        tint.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    CachedTextMesh* text = nullptr;
    float tw = 0, th = 0;
    if (m_ImagePosition != 2 && content.textLength > 0)
        if ((text = GetTextMesh(r, content, textColor)) != nullptr)
        {
            tw = text->GetBounds().width;
            th = text->GetBounds().height;
        }
    Texture* image = m_ImagePosition != 3 ? GUIStyleTextureOf(content.image) : nullptr;
    const float iw = image != nullptr ? float(image->GetDataWidth()) : 0.0f, ih = image != nullptr ? float(image->GetDataHeight()) : 0.0f;
    const Rectf c = m_Padding.Remove(r);
    const GUIPlacement place = GUIPlace(*this, c, iw, ih, tw, th);
    bool narrowed = false;
    if (m_TextClipping == 1 && (place.width > c.width || place.height > c.height))
    {
        const Rectf moved(c.x + m_ContentOffset.x + m_ClipOffset.x, c.y + m_ContentOffset.y + m_ClipOffset.y, c.width, c.height);
        const Rectf clipRect = GUIIntersect(moved, visible);
        if (clipRect.width <= 0.0f || clipRect.height <= 0.0f)
            return;
        GUIStyleSetClipRect(clipRect);
        narrowed = true;
    }
    if (text != nullptr && place.text.width != 0.0f)
        if (Font* font = GetFont())
            GUIDrawTextMesh(*text, place.text, textColor, *font);
    if (image != nullptr && place.image.width != 0.0f)
        if (Material* clipMaterial = GUIClipMaterial())
            DrawGUITexture(place.image, image, Rectf(0, 0, 1, 1), 0, 0, 0, 0, GUIColor32(tint), clipMaterial);
    if (narrowed)
        GUIStyleSetClipRect(visible);
}

CachedTextMesh* GUIStyle::CursorMesh(const Rectf& rect, const GUIContent& content, Rectf& contentRect) const
{
    contentRect = m_Padding.Remove(rect);
    GUIState* state = GetGUIStatePtr();
    ColorRGBAf tint = state != nullptr ? GUIMul(state->color, state->contentColor) : ColorRGBAf(1, 1, 1, 1);
    ColorRGBAf color = GUIMul(m_Normal.textColor, tint);
    if (state != nullptr && state->enabled == 0)
        color.a *= 0.5f;
    return GetTextMesh(rect, content, color);
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const
{
    Rectf c;
    CachedTextMesh* mesh = CursorMesh(rect, content, c);
    if (mesh == nullptr)
        return Vector2f(0, 0);
    const Vector2f p = mesh->GetCursorPosition(c, index);
    return Vector2f(p.x + m_ContentOffset.x + m_ClipOffset.x, p.y + m_ContentOffset.y + m_ClipOffset.y);
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, const GUIContent& content, Vector2f point) const
{
    Rectf c;
    CachedTextMesh* mesh = CursorMesh(rect, content, c);
    if (mesh == nullptr)
        return 0;
    return mesh->GetCursorIndex(c, Vector2f(point.x - (m_ContentOffset.x + m_ClipOffset.x), point.y - (m_ContentOffset.y + m_ClipOffset.y)));
}

namespace
{
// A plain quad in the built-in white texture through the clip material.
void GUIDrawQuad(const Rectf& r, const ColorRGBAf& color)
{
    Texture2D* white = BuiltinTextures::GetWhite();
    Material* clipMaterial = GUIClipMaterial();
    if (white == nullptr || clipMaterial == nullptr)
        return;
    DrawGUITexture(r, white, Rectf(0, 0, 1, 1), 0, 0, 0, 0, GUIColor32(color), clipMaterial);
}
} // namespace

void GUIStyle::DrawCursor(const Rectf& rect, const GUIContent& content, int position, const ColorRGBAf& cursorColor) const
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr || state->enabled == 0)
        return;
    const Vector2f p = GetCursorPixelPosition(rect, content, position);
    GUIDrawQuad(Rectf(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y, 1.0f, GetLineHeight()), GUIMul(cursorColor, state->color));
}

void GUIStyle::DrawWithTextSelection(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
                                     bool hasKeyboardFocus, bool drawAsComposition, int firstPos, int lastPos,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr)
        return;
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const Rectf r(GUIRound(rect.x), GUIRound(rect.y), GUIRound(width), GUIRound(height));
    const GUIStyleState& look = ChooseState(isHover, isActive, on, hasKeyboardFocus);
    const Rectf visible = state->clip.GetVisibleRect();
    GUIStyleSetClipRect(visible);
    DrawBackground(r, look);
    if (hasKeyboardFocus && state->enabled != 0)
    {
        Rectf c = m_Padding.Remove(r);
        if (m_TextClipping == 1)
        {
            const Rectf clipRect = GUIIntersect(c, visible);
            c = Rectf(clipRect.x + m_ContentOffset.x + m_ClipOffset.x, clipRect.y + m_ContentOffset.y + m_ClipOffset.y,
                      clipRect.width, clipRect.height);
            GUIStyleSetClipRect(c);
        }
        const float lineHeight = GetLineHeight();
        auto at = [&](int index) {
            const Vector2f p = GetCursorPixelPosition(r, content, index);
            return Vector2f(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y);
        };
        auto drawCursor = [&](int index) {
            Vector2f p = at(index);
            if (index >= content.textLength && p.x >= r.x + r.width)
                p.x -= 1.0f;
            GUIDrawQuad(Rectf(p.x, p.y, 1.0f, lineHeight), GUIMul(cursorColor, state->color));
        };
        if (drawAsComposition)
        {
            const Vector2f p1 = at(std::min(firstPos, lastPos)), p2 = at(std::max(firstPos, lastPos));
            const ColorRGBAf color = GUIMul(GUIMul(look.textColor, state->color), state->contentColor);
            const float thickness = std::max(lineHeight * 0.03f, 1.0f), drop = lineHeight * 0.95f - thickness;
            float x = p1.x, y = p1.y;
            while (y < p2.y - 0.01f)
            {
                GUIDrawQuad(Rectf(x, y + drop, c.x + c.width - x + 1.0f, thickness), color);
                y += std::ceil(lineHeight);
                x = c.x;
            }
            GUIDrawQuad(Rectf(x, y + drop, p2.x - x + 1.0f, thickness), color);
            drawCursor(lastPos);
        }
        else if (firstPos == lastPos)
            drawCursor(firstPos);
        else
        {
            const Vector2f p1 = at(std::min(firstPos, lastPos)), p2 = at(std::max(firstPos, lastPos));
            const ColorRGBAf color = GUIMul(selectionColor, state->color);
            if (p1.y == p2.y)
                GUIDrawQuad(Rectf(p1.x, p1.y, p2.x - p1.x + 1.0f, lineHeight), color);
            else
            {
                GUIDrawQuad(Rectf(p1.x, p1.y, c.x + c.width - p1.x, lineHeight), color);
                GUIDrawQuad(Rectf(c.x, p1.y + lineHeight, c.width, p2.y - p1.y - lineHeight), color);
                if (p2.x != c.x)
                    GUIDrawQuad(Rectf(c.x, p2.y, p2.x - c.x + 1.0f, lineHeight), color);
            }
        }
        GUIStyleSetClipRect(visible);
    }
    DrawContent(r, content, look);
}

void GUIStyle::DrawByControlID(const Rectf& rect, const GUIContent& content, int controlID, bool on) const
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr)
        return;
    const Vector2f m = state->GetEvent().mousePosition;
    const bool mouseInRect = rect.x <= m.x && m.x < rect.x + rect.width && rect.y <= m.y && m.y < rect.y + rect.height;
    const int hot = state->global != nullptr ? state->global->hotControl : 0;
    bool isHover = false;
    if (mouseInRect && state->clip.IsMouseInside())
    {
        state->mouseUsed = 1;
        isHover = hot == 0 || hot == controlID;
    }
    const bool enabled = state->enabled != 0;
    const bool isActive = enabled && mouseInRect && hot == controlID;
    const bool focus = state->keyboardControl == controlID && enabled && state->windowHasFocus != 0;
    Draw(rect, content, isHover, isActive, on, focus);
}

Vector2f GUIStyle::CalcSize(const GUIContent& content) const
{
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    float tw = 0, th = 0, iw = 0, ih = 0;
    if (content.textLength > 0 && m_ImagePosition != 2)
        if (CachedTextMesh* text = GetTextMesh(Rectf(0, 0, 0, 0), content, ColorRGBAf(1, 1, 1, 1)))
        {
            tw = text->GetBounds().width;
            th = text->GetBounds().height;
        }
    Texture* image = m_ImagePosition != 3 ? GUIStyleTextureOf(content.image) : nullptr;
    if (image != nullptr)
    {
        iw = float(image->GetDataWidth());
        ih = float(image->GetDataHeight());
    }
    float w = 0, h = 0;
    switch (m_ImagePosition)
    {
    case 0: w = tw + iw; h = std::max(th, ih); break;
    case 1: w = std::max(tw, iw); h = th + ih; break;
    case 2: w = iw; h = ih; break;
    case 3: w = tw; h = th; break;
    default: break;
    }
    if (m_ImagePosition != 2 && content.image == 0 && content.textLength == 0)
        h = GetLineHeight();
    w = m_FixedWidth != 0.0f ? m_FixedWidth : w + float(m_Padding.left + m_Padding.right);
    h = m_FixedHeight != 0.0f ? m_FixedHeight : h + float(m_Padding.top + m_Padding.bottom);
    return Vector2f(w, h);
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    float th = 0, ih = 0;
    if (content.textLength > 0)
        if (CachedTextMesh* text = GetTextMesh(Rectf(0, 0, width, 1000), content, ColorRGBAf(1, 1, 1, 1)))
            th = text->GetBounds().height;
    if (Texture* image = GUIStyleTextureOf(content.image))
        ih = float(image->GetDataHeight());
    float h = 0;
    switch (m_ImagePosition)
    {
    case 0: h = std::max(th, ih); break;
    case 1: h = th + ih; break;
    case 2: h = ih; break;
    case 3: h = th; break;
    default: break;
    }
    return h + float(m_Padding.top + m_Padding.bottom);
}

void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    Font* own = m_Font != 0 ? dynamic_object_cast<Font>(DerefInstanceID(m_Font)) : nullptr;
    Font* font = GetFont();
    if (font == nullptr)
        return;
    CachedTextMesh* text = GetCachedTextMesh(content.text, content.textLength, font, m_Alignment, 3, m_RichText, true,
                                             ColorRGBA32(255, 255, 255, 255), own != nullptr ? m_FontSize : 0, 0.0f, 16.0f, 1.0f,
                                             1.0f, own != nullptr ? m_FontStyle : 0);
    if (text == nullptr)
        return;
    maxWidth = text->GetBounds().width;
    minWidth = m_WordWrap ? std::min(maxWidth, 32.0f) : maxWidth;
    if (Texture* image = GUIStyleTextureOf(content.image))
    {
        const float iw = float(image->GetDataWidth());
        if (m_ImagePosition == 2)
            minWidth = maxWidth = iw;
        else if (m_ImagePosition == 1)
        {
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
        }
        else if (m_ImagePosition == 0)
        {
            minWidth += iw;
            maxWidth += iw;
        }
    }
    minWidth += float(m_Padding.left + m_Padding.right);
    maxWidth += float(m_Padding.left + m_Padding.right);
}

void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState* state = GetGUIStatePtr();
    if (state != nullptr && state->GetEvent().type == kEventRepaint)
        style.Draw(rect, content, false, false, false, false);
}

void InstallGUIStyleControlDrawer()
{
    static GUIStyleControlDrawer drawer;
    SetGUIControlDrawer(&drawer);
}
