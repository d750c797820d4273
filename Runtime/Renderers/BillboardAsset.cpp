#include "Runtime/Renderers/BillboardAsset.h"

#include <algorithm>

#include "Runtime/Graphics/BillboardShape.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_OBJECT_CLASS(BillboardAsset)

namespace
{
template<class T>
void BillboardAssetReleaseBorrowed(dynamic_array<T>& array)
{
    if (!array.owns_data())
        array.clear_dealloc();
}
}

BillboardAsset::BillboardAsset(int memLabel) : NamedObject(memLabel)
{
}

BillboardAsset::~BillboardAsset() = default;

void BillboardAsset::ResetToDefaults()
{
    Super::ResetToDefaults();
    width = bottom = height = 0;
    // Borrowed arrays are let go, not cleared: a cleared one keeps the image as room to grow into.
    BillboardAssetReleaseBorrowed(imageTexCoords);
    BillboardAssetReleaseBorrowed(rotated);
    BillboardAssetReleaseBorrowed(vertices);
    BillboardAssetReleaseBorrowed(indices);
    imageTexCoords.clear();
    rotated.clear();
    vertices.clear();
    indices.clear();
}

namespace
{
void BillboardAssetNotify(std::vector<BillboardRenderer*> users, BillboardAsset& asset, const MessageDescriptor& message)
{
    // Receivers may leave the list while they are told: the list is copied first.
    MessageData data = MessageData::Pointer(ClassID_BillboardAsset, &asset);
    for (BillboardRenderer* user : users)
        Zorvo::SendMessageToComponent(*user, message, data);
}
}

void BillboardAsset::CleanupBeforeDestroy()
{
    BillboardAssetNotify(m_Users, *this, kOnDidDeleteBillboard);
    for (BillboardRenderer* user : m_Users)
        user->ForgetAsset(this);
    m_Users.clear();
    Super::CleanupBeforeDestroy();
}

void BillboardAsset::PostLoad(int mode)
{
    Super::PostLoad(mode);
    BillboardAssetNotify(m_Users, *this, kOnDidModifyBillboardBounds);
}

BillboardShape BillboardAsset::GetShape() const
{
    BillboardShape shape;
    shape.width = width;
    shape.bottom = bottom;
    shape.height = height;
    shape.imageTexCoords = imageTexCoords.data();
    shape.rotated = rotated.data();
    shape.imageCount = imageTexCoords.size();
    shape.vertices = vertices.data();
    shape.vertexCount = vertices.size();
    shape.indices = indices.data();
    shape.indexCount = indices.size();
    shape.material = material.GetInstanceID();
    return shape;
}

void BillboardAsset::AddUser(BillboardRenderer* renderer)
{
    if (renderer != nullptr && std::find(m_Users.begin(), m_Users.end(), renderer) == m_Users.end())
        m_Users.push_back(renderer);
}

void BillboardAsset::RemoveUser(BillboardRenderer* renderer)
{
    auto it = std::find(m_Users.begin(), m_Users.end(), renderer);
    if (it != m_Users.end())
        m_Users.erase(it);
}

template<class TransferFunction>
void BillboardAsset::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        // Arrays borrowed from a resource image are let go first: reading into them would write into
        // the image, which other objects share and which may be mapped read-only.
        BillboardAssetReleaseBorrowed(imageTexCoords);
        BillboardAssetReleaseBorrowed(rotated);
        BillboardAssetReleaseBorrowed(vertices);
        BillboardAssetReleaseBorrowed(indices);
    }
    Super::Transfer(transfer);
    transfer.Transfer(width, "width");
    transfer.Transfer(bottom, "bottom");
    transfer.Transfer(height, "height");
    transfer.Transfer(imageTexCoords, "imageTexCoords");
    transfer.Transfer(rotated, "rotated", kAlignBytesFlag);
    transfer.Align();
    transfer.Transfer(vertices, "vertices");
    transfer.Align();
    transfer.Transfer(indices, "indices");
    transfer.Align();
    transfer.Transfer(material, "material");
}

IMPLEMENT_OBJECT_SERIALIZE(BillboardAsset)

void RegisterBillboardAssetClass()
{
    SetClassImplementation(ClassID_BillboardAsset, &BillboardAsset::ProduceInstance, int(sizeof(BillboardAsset)));
}
