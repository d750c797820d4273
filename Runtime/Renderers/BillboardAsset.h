#pragma once
// A flat cut-out standing in for an object seen from afar: its size, an outline polygon and pictures of
// the object from several horizontal directions, packed into the texture of its material.
#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"

class Material;
class BillboardRenderer;
struct BillboardShape;

class BillboardAsset : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(BillboardAsset, NamedObject, ClassID_BillboardAsset)
    ~BillboardAsset() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;

    float width = 0;
    float bottom = 0;
    float height = 0;
    dynamic_array<Vector4f> imageTexCoords;
    dynamic_array<uint8_t> rotated;
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    PPtr<Material> material;

    // The asset's geometry as the batch manager copies it (pointers into this asset).
    BillboardShape GetShape() const;

    // Renderers showing the asset; told "OnDidDeleteBillboard" and "OnDidModifyBillboardBounds".
    void AddUser(BillboardRenderer* renderer);
    void RemoveUser(BillboardRenderer* renderer);
    size_t GetUserCount() const { return m_Users.size(); }

private:
    std::vector<BillboardRenderer*> m_Users;
};

void RegisterBillboardAssetClass();
