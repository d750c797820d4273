#include "Runtime/Sprites/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Runtime/Geometry/SpriteOutline.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(Sprite)

template<class TransferFunction>
void SpriteVertex::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(pos, "pos");
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsOldVersion(1))
            transfer.Transfer(uv, "uv");
    }
}

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}

Sprite::Sprite(int memLabel) : NamedObject(memLabel)
{
}

Sprite::~Sprite()
{
    m_Listeners = nullptr;
}

void Sprite::AddListener(SpriteListener& listener)
{
    if (listener.m_ListenedSprite == this)
        return;
    if (listener.m_ListenedSprite != nullptr)
        listener.m_ListenedSprite->RemoveListener(listener);
    listener.m_NextListener = m_Listeners;
    listener.m_ListenedSprite = this;
    m_Listeners = &listener;
}

void Sprite::RemoveListener(SpriteListener& listener)
{
    for (SpriteListener** link = &m_Listeners; *link != nullptr; link = &(*link)->m_NextListener)
        if (*link == &listener)
        {
            *link = listener.m_NextListener;
            listener.m_NextListener = nullptr;
            listener.m_ListenedSprite = nullptr;
            return;
        }
}

void Sprite::CleanupBeforeDestroy()
{
    if (m_FencePending)
    {
        if (IsGfxDeviceCreated())
            GetGfxDevice().WaitOnCPUFence(m_Fence);
        m_FencePending = false;
    }
    while (m_Listeners != nullptr)
    {
        SpriteListener* listener = m_Listeners;
        m_Listeners = listener->m_NextListener;
        listener->m_NextListener = nullptr;
        listener->m_ListenedSprite = nullptr;
        listener->OnSpriteDestroyed();
    }
    NamedObject::CleanupBeforeDestroy();
}

void Sprite::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    const Rectf& tr = m_RD.textureRect;
    Vector2f pivot;
    pivot.x = ((tr.x + 0.5f * tr.width + m_Offset.x) - tr.x) / tr.width;
    pivot.y = ((tr.y + 0.5f * tr.height + m_Offset.y) - tr.y) / tr.height;
    GenerateUVs(m_RD, false, pivot, m_Rect);
}

void Sprite::GenerateUVs(SpriteRenderData& rd, bool force, const Vector2f& pivot, const Rectf& rect)
{
    if (!rd.dirty && !force)
        return;
    Texture2D* texture = rd.texture;
    if (texture == nullptr)
        return;
    const float W = float(texture->GetGLWidth());
    const float H = float(texture->GetGLHeight());
    const int rot = rd.GetPackingRotation();
    if (rot <= 4 && W > 0.0f && H > 0.0f)
    {
        const Vector4f& t = rd.uvTransform;
        const float L = (t.y - rect.width * pivot.x) / W;
        const float R = (rd.textureRect.width + t.y - rect.width * pivot.x) / W;
        const float B = (t.w - rect.height * pivot.y) / H;
        const float T = (rd.textureRect.height + t.w - rect.height * pivot.y) / H;
        for (SpriteVertex& v : rd.vertices)
        {
            const float bu = (v.pos.x * t.x + t.y) / W;
            const float bv = (v.pos.y * t.z + t.w) / H;
            switch (rot)
            {
            case 0: v.uv = Vector2f(bu, bv); break;
            case 1: v.uv = Vector2f(L + R - bu, bv); break;
            case 2: v.uv = Vector2f(bu, B + T - bv); break;
            case 3: v.uv = Vector2f(L + R - bu, B + T - bv); break;
            default: v.uv = Vector2f((v.pos.y * t.x + t.y) / W, (v.pos.x * t.z + t.w) / H); break;
            }
        }
    }
    rd.dirty = false;
}

void Sprite::GetBounds(float x, float y, Vector3f& center, Vector3f& extents) const
{
    const float p = m_PixelsToUnits;
    const Vector3f c(x - m_Offset.x / p, y - m_Offset.y / p, 0.0f);
    const Vector3f e(m_Rect.width / (2.0f * p), m_Rect.height / (2.0f * p), 0.1f);
    const Vector3f a(c.x - e.x, c.y - e.y, c.z - e.z), b(c.x + e.x, c.y + e.y, c.z + e.z);
    const Vector3f lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    center = Vector3f((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    extents = Vector3f((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f);
}

Vector4f Sprite::GetPadding() const
{
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f(o.x, o.y, m_Rect.width - (tr.width + o.x), m_Rect.height - (tr.height + o.y));
}

namespace
{
// The texture's size on the device; false without a texture or with an empty one.
bool TextureGLSize(Texture2D* texture, float& width, float& height)
{
    if (texture == nullptr || texture->GetGLWidth() == 0 || texture->GetGLHeight() == 0)
        return false;
    width = float(texture->GetGLWidth());
    height = float(texture->GetGLHeight());
    return true;
}
} // namespace

Vector4f Sprite::GetOuterUV() const
{
    float W = 0, H = 0;
    if (!TextureGLSize(m_RD.texture, W, H))
        return Vector4f(0, 0, 1, 1);
    const Rectf& tr = m_RD.textureRect;
    return Vector4f(tr.x / W, tr.y / H, (tr.x + tr.width) / W, (tr.y + tr.height) / H);
}

Vector4f Sprite::GetInnerUV() const
{
    float W = 0, H = 0;
    if (!TextureGLSize(m_RD.texture, W, H))
        return Vector4f(0, 0, 1, 1);
    const Rectf& tr = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    const float left = (tr.x + m_Border.x - o.x) / W;
    const float bottom = (tr.y + m_Border.y - o.y) / H;
    const float right = (tr.x + tr.width - (m_Border.z - (m_Rect.width - (o.x + tr.width)))) / W;
    const float top = (tr.y + tr.height - (m_Border.w - (m_Rect.height - (o.y + tr.height)))) / H;
    return Vector4f(left, bottom, right, top);
}

void Sprite::GenerateOutlinePaths(int alphaThreshold, bool holeDetection, int extrude, float detail,
                                  std::vector<std::vector<Vector2f>>& paths) const
{
    paths.clear();
    Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return;
    const int x0 = int(std::floor(m_Rect.x));
    const int y0 = int(std::floor(m_Rect.y));
    int x1 = int(std::ceil(m_Rect.x + m_Rect.width));
    int y1 = int(std::ceil(m_Rect.y + m_Rect.height));
    const int textureWidth = texture->GetDataWidth();
    const int textureHeight = texture->GetDataHeight();
    if (x0 < 0 || y0 < 0 || x1 > textureWidth + 1 || y1 > textureHeight + 1)
        return;
    x1 = std::min(x1, textureWidth);
    y1 = std::min(y1, textureHeight);
    if (x1 <= x0 || y1 <= y0)
        return;
    dynamic_array<ColorRGBA32> image(kMemTempAlloc);
    if (!texture->GetPixels32(0, image) || image.size() < size_t(textureWidth) * textureHeight)
    {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the "
                    "texture readable?");
        return;
    }
    const int w = x1 - x0, h = y1 - y0;
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    pixels.resize_uninitialized(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + size_t(y) * w * 4, image.data() + size_t(y0 + y) * textureWidth + x0, size_t(w) * 4);
    image.clear_dealloc();

    if (extrude < 0)
        extrude = int(m_Extrude);
    const int dilation = std::clamp(extrude, 1, 32);
    const float tolerance = detail >= 0.0f ? std::clamp(1.0f - detail, 0.0f, 1.0f) : detail;
    SpriteOutline outline;
    GenerateSpriteOutline(outline, pixels.data(), w, h, alphaThreshold, holeDetection ? kSpriteOutlineDetectHoles : 0,
                          dilation, 1, tolerance, 1.0f);
    const float ox = float(w) / 2.0f + m_Offset.x - (m_Rect.x - float(x0));
    const float oy = float(h) / 2.0f + m_Offset.y - (m_Rect.y - float(y0));
    paths.resize(size_t(outline.GetPathCount()));
    for (int i = 0; i < outline.GetPathCount(); ++i)
    {
        const OutlinePoints points = outline.GetPath(i);
        paths[size_t(i)].reserve(points.size());
        for (const OutlinePoint& p : points)
            paths[size_t(i)].push_back(Vector2f((p.x - ox) / m_PixelsToUnits, (p.y - oy) / m_PixelsToUnits));
    }
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        m_RD.dirty = true;
}

IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void MarkAllSpritesDirty()
{
    std::vector<Object*> sprites;
    FindObjectsOfType(ClassID_Sprite, sprites, false);
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->GetRenderData().dirty = true;
}

namespace
{
GameObjectSpriteLookup gGameObjectSpriteLookup = nullptr;
}

void SetGameObjectSpriteLookup(GameObjectSpriteLookup lookup) { gGameObjectSpriteLookup = lookup; }
GameObjectSpriteLookup GetGameObjectSpriteLookup() { return gGameObjectSpriteLookup; }

Sprite* FindGameObjectSprite(Zorvo::GameObject& gameObject)
{
    return gGameObjectSpriteLookup != nullptr ? gGameObjectSpriteLookup(gameObject) : nullptr;
}

void RegisterSpriteClass()
{
    SetClassImplementation(ClassID_Sprite, &Sprite::ProduceInstance, int(sizeof(Sprite)));
    SetSpriteRenderDataInvalidateHook(&MarkAllSpritesDirty);
}
