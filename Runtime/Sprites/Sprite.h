#pragma once
// A sprite: a rectangle of a Texture2D with the mesh the sprite renderer draws it with. At run time the
// sprite derives its vertices' texture coordinates, answers geometric queries and traces outline paths
// from the texture's alpha.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/DeclareSerialize.h"

namespace Zorvo
{
class GameObject;
}


// 20 bytes in memory; only the position is stored.
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    DECLARE_SERIALIZE_NO_PPTR(SpriteVertex)
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are 20 bytes");

// Packing bits of SpriteRenderData::settingsRaw.
enum
{
    kSpritePacked = 1,
    kSpritePackingModeRectangle = 2,
    kSpritePackingRotationShift = 2,
    kSpritePackingRotationMask = 0xF << 2,
};

struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1, 0, 1, 0);
    bool dirty = true;

    int GetPackingRotation() const { return int((settingsRaw >> kSpritePackingRotationShift) & 0xF); }
    // Packed tight: the texture rectangle does not describe the sprite's pixels.
    bool IsPackedTight() const { return (settingsRaw & 3) == kSpritePacked; }

    DECLARE_SERIALIZE(SpriteRenderData)
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Something that displays a sprite and must let go of it when the sprite is destroyed.
class SpriteListener
{
public:
    virtual ~SpriteListener() = default;
    virtual void OnSpriteDestroyed() = 0;

private:
    friend class Sprite;
    SpriteListener* m_NextListener = nullptr;
    class Sprite* m_ListenedSprite = nullptr;
};

class Sprite : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Sprite, NamedObject, ClassID_Sprite)
    ~Sprite() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;

    SpriteRenderData& GetRenderData() { return m_RD; }
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    void SetPixelsToUnits(float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }
    void SetExtrude(uint32_t extrude) { m_Extrude = extrude; }

    // Axis-aligned box around the sprite placed at (x, y): centre and half extents.
    void GetBounds(float x, float y, Vector3f& center, Vector3f& extents) const;
    Vector4f GetPadding() const;
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    Vector2f GetMinSize() const { return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w); }
    uint32_t GetVertexChannels(uint32_t requested) const { return (requested & 0x82u) | 0x0Du; }

    // Outline of the texture's opaque pixels inside the rectangle, in local units. A negative extrude
    // means the sprite's own.
    void GenerateOutlinePaths(int alphaThreshold, bool holeDetection, int extrude, float detail,
                              std::vector<std::vector<Vector2f>>& paths) const;

    // A renderer drew from this sprite's vertices: the fence is waited on before the data goes away.
    void SetPendingFence(uint32_t fence)
    {
        m_Fence = fence;
        m_FencePending = true;
    }
    void AddListener(SpriteListener& listener);
    void RemoveListener(SpriteListener& listener);

    // Computes the vertices' texture coordinates when they are dirty (or forced) and the texture resolves.
    static void GenerateUVs(SpriteRenderData& rd, bool force, const Vector2f& pivot, const Rectf& rect);

private:
    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    uint32_t m_Fence = 0;
    bool m_FencePending = false;
    SpriteListener* m_Listeners = nullptr;
};

// The sprite a GameObject's sprite renderer draws, for modules below the renderers (2D physics fits a
// new polygon collider to it). The renderers install the lookup; without it, or without such a
// renderer or sprite, the answer is null.
typedef Sprite* (*GameObjectSpriteLookup)(Zorvo::GameObject& gameObject);
void SetGameObjectSpriteLookup(GameObjectSpriteLookup lookup);
GameObjectSpriteLookup GetGameObjectSpriteLookup();
Sprite* FindGameObjectSprite(Zorvo::GameObject& gameObject);

// Sets the dirty mark of every loaded sprite (the texture module calls it after texture reloads).
void MarkAllSpritesDirty();
void RegisterSpriteClass();
