#include "Runtime/Text/TextMeshCache.h"

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

using TextRenderingPrivate::Font;

namespace
{
dynamic_array<CachedTextMesh*>* gTextMeshCache = nullptr;
int gDefaultFontID = 0;

bool gTextMeshesDynamic = true;

constexpr int kTextMeshExpiryFrames = 5;
constexpr int kTextMeshHideFlags = 61;

int TextMeshCacheFrame()
{
    FrameTimeSource* source = GetFrameTimeSource();
    return source != nullptr ? source->GetFrameCount() : 0;
}

dynamic_array<CachedTextMesh*>& TextMeshEntries()
{
    if (gTextMeshCache == nullptr)
        gTextMeshCache = ZORVO_NEW(dynamic_array<CachedTextMesh*>, kMemFont)(kMemFont);
    return *gTextMeshCache;
}

Font* DefaultTextFont()
{
    if (Font* font = dynamic_object_cast<Font>(FindObjectInRegistry(gDefaultFontID)))
        return font;
    Font* font = dynamic_object_cast<Font>(GetBuiltinResourceManager().GetResource(ClassID_Font, "Arial.ttf"));
    gDefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}
} // namespace

void SetTextMeshesDynamic(bool dynamic) { gTextMeshesDynamic = dynamic; }
bool GetTextMeshesDynamic() { return gTextMeshesDynamic; }

CachedTextMesh::~CachedTextMesh()
{
    // The engine's teardown destroys every non-persistent object, these meshes included, before the
    // text module lets go of its cache: a mesh that no longer exists is not deleted again.
    if (m_Mesh != nullptr && FindObjectInRegistry(m_MeshID) == m_Mesh)
        DeleteObject(m_Mesh);
}

bool CachedTextMesh::Matches(const uint16_t* text, int count, int fontID, int anchor, int alignment, bool richText,
                             bool pixelCorrect, ColorRGBA32 color, int size, float wrapWidth, float tabSize,
                             float lineSpacing, float sizeRatio, int style) const
{
    if (m_FontID != fontID)
        return false;
    if (anchor != kTextAnchorAny && (m_Anchor != anchor || m_Alignment != alignment))
        return false;
    if (m_WrapWidth != wrapWidth || m_TabSize != tabSize || m_LineSpacing != lineSpacing || m_SizeRatio != sizeRatio)
        return false;
    if (m_Text.size() != size_t(count) || (count > 0 && std::memcmp(m_Text.data(), text, size_t(count) * 2) != 0))
        return false;
    return m_FontSize == size && m_FontStyle == style && m_RichText == richText && m_PixelCorrect == pixelCorrect &&
           m_Color.r == color.r && m_Color.g == color.g && m_Color.b == color.b && m_Color.a == color.a;
}

CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int count, Font* font, int anchor, int alignment,
                                  bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize, float wrapWidth,
                                  float tabSize, float lineSpacing, float sizeRatio, int style)
{
    if (font == nullptr)
        font = DefaultTextFont();
    if (font == nullptr)
        return nullptr;
    count = std::max(count, 0);
    const bool dynamic = font->IsDynamic();
    const int storedStyle = dynamic ? style : 0;
    const int storedSize = dynamic ? std::min(fontSize, kMaxFontSize) : 0;
    if (anchor >= 0 && anchor <= 8 && alignment == 3)
        alignment = anchor % 3;

    dynamic_array<CachedTextMesh*>& entries = TextMeshEntries();
    const int fontID = font->GetInstanceID();
    for (CachedTextMesh* entry : entries)
    {
        if (entry->Matches(text, count, fontID, anchor, alignment, richText, pixelCorrect, color, storedSize, wrapWidth,
                           tabSize, lineSpacing, sizeRatio, storedStyle))
        {
            entry->m_LastUsedFrame = TextMeshCacheFrame();
            return entry;
        }
    }

    if (!dynamic && (fontSize != 0 || style != 0))
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    CachedTextMesh* entry = ZORVO_NEW(CachedTextMesh, kMemFont)();
    entry->m_FontID = fontID;
    entry->m_Anchor = anchor == kTextAnchorAny ? 0 : anchor;
    entry->m_Alignment = alignment;
    entry->m_PixelCorrect = pixelCorrect;
    entry->m_WrapWidth = wrapWidth;
    entry->m_LineSpacing = lineSpacing;
    entry->m_TabSize = tabSize;
    entry->m_RichText = richText;
    entry->m_FontSize = storedSize;
    entry->m_SizeRatio = sizeRatio;
    entry->m_FontStyle = storedStyle;
    entry->m_Color = color;
    entry->m_Text.set_memory_label(kMemFont);
    entry->m_Text.assign(text, text + count);
    entry->m_CursorPositions.set_memory_label(kMemFont);
    entry->Build(*font);
    entry->m_LastUsedFrame = TextMeshCacheFrame();
    entries.push_back(entry);
    return entry;
}

void CachedTextMesh::Build(Font& font)
{
    const int count = int(m_Text.size());
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized(size_t(count) * 4 + 4, MakeDefaultUIVertex());
    const double tab = std::trunc(double(m_TabSize));
    const int tabSize = std::isnan(tab) ? 0 : int(std::clamp(tab, -1e9, 1e9));
    TextMeshGenerator generator(m_Text.data(), count, font, m_Color, m_FontSize, m_WrapWidth, FLT_MAX, m_RichText,
                                m_FontStyle, 1.0f, m_LineSpacing, m_SizeRatio, m_Alignment, tabSize, m_PixelCorrect,
                                false, vertices);
    generator.Prepare();
    generator.GetIndexList(0).reserve(size_t(generator.GetMaxCharacterCount()) * 6);
    generator.Generate();
    m_Bounds = generator.GetTextBounds();
    m_LineHeight = generator.LineHeightOfSize(m_FontSize) / (m_LineSpacing != 0.0f ? m_LineSpacing : 1.0f);

    if (m_Mesh != nullptr)
    {
        m_Mesh->Clear(true);
    }
    else
    {
        m_Mesh = static_cast<Mesh*>(ProduceObject(ClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        if (m_Mesh != nullptr)
        {
            m_Mesh->ResetToDefaults();
            m_Mesh->PostLoad(4);
            m_Mesh->SetHideFlags(kTextMeshHideFlags);
            m_Mesh->MarkInternalBuffers();
            m_MeshID = m_Mesh->GetInstanceID();
        }
    }
    if (m_Mesh != nullptr)
    {
        if (gTextMeshesDynamic)
            m_Mesh->MarkDynamic();
        else
            m_Mesh->ClearStateBits(Mesh::kDynamic);
        const uint32_t vertexCount = uint32_t(generator.GetVertexCount());
        const uint32_t channels =
            (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
        m_Mesh->ResizeVerticesDefault(vertexCount, channels);
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
        dynamic_array<float> uvs(kMemTempAlloc);
        positions.resize_uninitialized(vertexCount);
        colors.resize_uninitialized(vertexCount);
        uvs.resize_uninitialized(size_t(vertexCount) * 2);
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            positions[i] = vertices[i].position;
            colors[i] = vertices[i].color;
            uvs[i * 2] = vertices[i].uv0.x;
            uvs[i * 2 + 1] = vertices[i].uv0.y;
        }
        m_Mesh->SetVertices(positions.data(), vertexCount);
        m_Mesh->SetColors32(colors.data(), vertexCount);
        m_Mesh->SetUv(0, uvs.data(), 2, vertexCount);
        const int materials = generator.GetMaterialCount();
        m_Mesh->SetSubMeshCount(uint32_t(materials), false);
        for (int m = 0; m < materials; ++m)
        {
            const dynamic_array<uint16_t>& indices = generator.GetIndices(m);
            if (!indices.empty())
                m_Mesh->SetTrianglesU16(indices.data(), uint32_t(indices.size()), uint32_t(m), kPrimitiveTriangles);
        }
        m_Mesh->SetBounds(AABB(Vector3f((2.0f * m_Bounds.x + m_Bounds.width) / 2.0f,
                                        (2.0f * m_Bounds.y + m_Bounds.height) / 2.0f, 0.0f),
                               Vector3f(m_Bounds.width / 2.0f, m_Bounds.height / 2.0f, 0.0f)));
        m_Mesh->UploadToDevice();
    }
    m_CursorPositions.assign(generator.GetCursorPositions().begin(), generator.GetCursorPositions().end());
}

Vector2f CachedTextMesh::GetTextOffset(const Rectf& rect) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const int column = m_Anchor % 3, row = m_Anchor / 3;
    float x = rect.x;
    if (column == 1)
        x = rect.x + rect.width / 2.0f;
    else if (column == 2)
        x = rect.x + rect.width;
    float y = rect.y;
    if (row == 1)
        y = (2.0f * rect.y + rect.height - m_Bounds.height) / 2.0f;
    else if (row == 2)
        y = rect.y + rect.height - m_Bounds.height;
    if (m_PixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f CachedTextMesh::GetCursorPosition(const Rectf& rect, int index) const
{
    int i = index < 0 ? 0 : std::min(index, int(m_Text.size()));
    if (int64_t(i) * 4 + 4 > 65535)
        i = kTextMeshMaxCharacters;
    if (m_CursorPositions.empty())
        return GetTextOffset(rect);
    i = std::min(i, int(m_CursorPositions.size()) - 1);
    const Vector2f offset = GetTextOffset(rect);
    return Vector2f(m_CursorPositions[size_t(i)].x + offset.x, m_CursorPositions[size_t(i)].y + offset.y);
}

int CachedTextMesh::GetCursorIndex(const Rectf& rect, Vector2f point) const
{
    const Vector2f offset = GetTextOffset(rect);
    const float px = point.x - offset.x, py = point.y - offset.y;
    const float lh = m_PixelCorrect ? std::floor(m_LineHeight + 0.5f) : m_LineHeight;
    const int n = int(m_CursorPositions.size());
    int lo = 0, hi = n - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const Vector2f p = m_CursorPositions[size_t(mid)];
        if (p.y <= py - lh)
        {
            lo = mid + 1;
            continue;
        }
        if (p.y > py)
        {
            hi = mid - 1;
            continue;
        }
        const Vector2f nextP = m_CursorPositions[size_t(mid + 1 < n ? mid + 1 : mid)];
        const float nextX = nextP.y == p.y ? nextP.x : 10000.0f;
        if ((p.x + nextX) / 2.0f < px)
        {
            lo = mid + 1;
            continue;
        }
        const Vector2f previousP = m_CursorPositions[size_t(mid > 0 ? mid - 1 : 0)];
        const float previousX = previousP.y == p.y ? previousP.x : -10000.0f;
        if ((p.x + previousX) / 2.0f > px)
        {
            hi = mid - 1;
            continue;
        }
        return mid;
    }
    return std::max(hi, 0);
}

void CollectUnusedTextMeshes()
{
    if (gTextMeshCache == nullptr)
        return;
    dynamic_array<CachedTextMesh*>& entries = *gTextMeshCache;
    const int frame = TextMeshCacheFrame();
    for (size_t i = entries.size(); i-- > 0;)
    {
        if (entries[i]->GetLastUsedFrame() < frame - kTextMeshExpiryFrames)
        {
            ZORVO_DELETE(entries[i], kMemFont);
            entries.erase(entries.begin() + i);
        }
    }
}

void FlushTextMeshCache()
{
    if (gTextMeshCache == nullptr)
        return;
    for (CachedTextMesh* entry : *gTextMeshCache)
        ZORVO_DELETE(entry, kMemFont);
    gTextMeshCache->clear();
}

size_t GetTextMeshCacheSize()
{
    return gTextMeshCache != nullptr ? gTextMeshCache->size() : 0;
}
