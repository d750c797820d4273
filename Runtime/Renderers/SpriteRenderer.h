#pragma once
// Draws one sprite, tinted, in the plane of its transform: a single draw writes the sprite's geometry
// into the dynamic vertex buffer; a run of sprite draws shares dynamic batches of up to 2048 indices.
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Renderers/Renderer.h"

class Sprite;
struct SpriteVertex;

class SpriteRenderer : public Renderer
{
    DECLARE_SERIALIZED_OBJECT_CLASS(SpriteRenderer, Renderer, ClassID_SpriteRenderer)
    ~SpriteRenderer() override;
    static void InitializeClass();
    static void CleanupClass();

    void PostLoad(int mode) override;
    void ResetFromContext() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    bool CanBatch() const override { return true; }
    void RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                        bool allowDynamicBatching) override;

    int GetSpriteID() const { return m_Sprite; }
    Sprite* GetSprite() const;
    void SetSprite(int instanceID);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }

    // Counts of the sprite's geometry; false (and zero counts) without a sprite or with an empty one.
    bool GetGeometryCounts(int& indexCount, int& vertexCount) const;
    // The sprite's arrays, or nulls when either is empty.
    void GetGeometry(const SpriteVertex*& vertices, const uint16_t*& indices) const;
    // The tint as drawn: converted to linear space when the active colour space is linear.
    ColorRGBA32 GetDrawColor() const;
    void RefreshSpriteProperties();

    // The material new sprite renderers start with (the built-in "Sprites-Default.mat"), 0 when absent.
    static int GetDefaultSpriteMaterialID();

private:
    int32_t m_Sprite = 0;
    ColorRGBAf m_Color{1, 1, 1, 1};
};

// Largest index total of one sprite batch.
constexpr int kSpriteBatchMaxIndices = 2048;
