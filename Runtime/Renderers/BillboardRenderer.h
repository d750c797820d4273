#pragma once
// Shows a billboard asset at its object's position: registers the asset with the batch manager while
// in the scene, takes the batch material the manager builds as its only material, and draws through
// the manager alone or in runs with other billboards of that material. Of the object's rotation only
// the turn about the vertical axis reaches the shader.
#include <cstdint>

#include "Runtime/Renderers/Renderer.h"

class BillboardAsset;

class BillboardRenderer : public Renderer
{
    DECLARE_SERIALIZED_OBJECT_CLASS(BillboardRenderer, Renderer, ClassID_BillboardRenderer)
    ~BillboardRenderer() override;
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    int GetMaterialCount() const override { return m_Material != nullptr ? 1 : 0; }
    Material* GetMaterial(int materialIndex) const override;
    void UpdateRenderer() override;
    void AddToScene() override;
    void RemoveFromScene() override;
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_Material != nullptr; }
    void RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                        bool allowDynamicBatching) override;

    int GetBillboardID() const { return m_Billboard; }
    void SetBillboard(int assetInstanceID);
    BillboardAsset* GetAsset() const { return m_Asset; }
    int GetEntry() const { return m_Entry; }
    bool IsRegistered() const { return m_Registered; }
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    float GetAngle() const { return m_Angle; }
    void SetBatchMaterial(Material* material) { m_Material = material; }
    // The first oscillation phase of the tree wind this billboard moves with (set by its tree).
    void SetWindPhase(float phase) { m_WindPhase = phase; }
    float GetWindPhase() const { return m_WindPhase; }

    // Message handlers, and the asset's own notice that it is going away.
    void OnBillboardDeleted() { m_Asset = nullptr; }
    void OnBillboardBoundsChanged();
    void ForgetAsset(BillboardAsset* asset);

    // The class-wide camera hook: hands every renderer of an entry the entry's current batch material.
    static void RefreshBatchMaterials();

private:
    void RefreshAssetLink();
    void Register();
    void Unregister();

    int32_t m_Billboard = 0;
    BillboardAsset* m_Asset = nullptr;
    bool m_Registered = false;
    int32_t m_Entry = -1;
    Material* m_Material = nullptr;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_Angle = 0.0f;
    float m_WindPhase = 0.0f;
    float m_Fourth = 0.0f;
};

// Largest index total of one run of batched billboards.
constexpr uint64_t kBillboardRunMaxIndices = 32000;
