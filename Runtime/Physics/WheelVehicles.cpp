#include "Runtime/Physics/WheelVehicles.h"

#include <algorithm>
#include <vector>

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"

namespace
{
constexpr uint32_t kRaycastMargin = 32;

struct VehicleRegistry
{
    physx::PxScene* scene = nullptr;
    std::vector<physx::PxVehicleWheels*> vehicles;
    std::vector<physx::PxVehicleWheelQueryResult> wheelResults;
    std::vector<int> dirty;
    std::vector<bool> dirtyBits = std::vector<bool>(256, false);
    int wheelTotal = 0;
    // The batch's result and touch buffers (one entry per raycast).
    std::vector<physx::PxRaycastQueryResult> raycastResults;
    std::vector<physx::PxRaycastHit> raycastHits;
    physx::PxBatchQuery* batch = nullptr;
    physx::PxVehicleDrivableSurfaceToTireFrictionPairs* frictionPairs = nullptr;
};
VehicleRegistry gRegistry;

void CreateBatch(uint32_t raycasts)
{
    if (gRegistry.batch != nullptr)
        gRegistry.batch->release();
    gRegistry.batch = nullptr;
    gRegistry.raycastResults.assign(raycasts, physx::PxRaycastQueryResult());
    gRegistry.raycastHits.assign(raycasts, physx::PxRaycastHit());
    if (gRegistry.scene == nullptr)
        return;
    physx::PxBatchQueryDesc desc(raycasts, 0, 0);
    desc.queryMemory.userRaycastResultBuffer = gRegistry.raycastResults.data();
    desc.queryMemory.userRaycastTouchBuffer = gRegistry.raycastHits.data();
    desc.queryMemory.raycastTouchBufferSize = raycasts;
    desc.preFilterShader = &VehicleRaycastPreFilter;
    gRegistry.batch = gRegistry.scene->createBatchQuery(desc);
}

uint32_t Tag(int index) { return uint32_t(index + 1) << 16; }

void WriteTags(int index)
{
    physx::PxVehicleWheels* vehicle = gRegistry.vehicles[index];
    if (physx::PxRigidDynamic* actor = vehicle->getRigidDynamicActor())
    {
        physx::PxShape* shapes[8];
        for (physx::PxU32 start = 0; start < actor->getNbShapes(); start += 8)
        {
            const physx::PxU32 count = actor->getShapes(shapes, 8, start);
            for (physx::PxU32 i = 0; i < count; ++i)
            {
                physx::PxFilterData data = shapes[i]->getQueryFilterData();
                data.word2 = (data.word2 & 0xFFFFu) | Tag(index);
                shapes[i]->setQueryFilterData(data);
            }
        }
    }
    for (physx::PxU32 w = 0; w < vehicle->getNbWheels(); ++w)
    {
        physx::PxFilterData data = vehicle->mWheelsSimData.getSceneQueryFilterData(w);
        data.word2 = (data.word2 & 0xFFFFu) | Tag(index);
        vehicle->mWheelsSimData.setSceneQueryFilterData(w, data);
    }
}

const Collider* ColliderOf(const physx::PxFilterData& data)
{
    return reinterpret_cast<const Collider*>(uint64_t(data.word1) | (uint64_t(data.word3) << 32));
}

Rigidbody* BodyOf(physx::PxVehicleWheels* vehicle)
{
    physx::PxRigidDynamic* actor = vehicle->getRigidDynamicActor();
    return actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr;
}
} // namespace

void CreateVehicleRegistry(physx::PxScene& scene)
{
    ReleaseVehicleRegistry();
    gRegistry.scene = &scene;
    gRegistry.vehicles.reserve(256);
    gRegistry.wheelResults.reserve(256);
    gRegistry.dirty.reserve(256);
    gRegistry.dirtyBits.assign(256, false);
    CreateBatch(128);
    gRegistry.frictionPairs = physx::PxVehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
    const physx::PxMaterial* surfaces[1] = {nullptr};
    physx::PxVehicleDrivableSurfaceType types[1];
    types[0].mType = 0;
    gRegistry.frictionPairs->setup(1, 1, surfaces, types);
}

void ReleaseVehicleRegistry()
{
    if (gRegistry.batch != nullptr)
        gRegistry.batch->release();
    gRegistry.batch = nullptr;
    gRegistry.raycastResults.clear();
    gRegistry.raycastHits.clear();
    if (gRegistry.frictionPairs != nullptr)
        gRegistry.frictionPairs->release();
    gRegistry.frictionPairs = nullptr;
    // Wheel colliders leave through their own path (the last frees the vehicle and clears its body);
    // vehicles without them are released here.
    while (!gRegistry.vehicles.empty())
    {
        physx::PxVehicleWheels* vehicle = gRegistry.vehicles.back();
        std::vector<WheelCollider*> wheels;
        for (physx::PxU32 slot = 0; slot < vehicle->getNbWheels(); ++slot)
            if (auto* wheel = static_cast<WheelCollider*>(vehicle->mWheelsDynData.getUserData(slot)))
                wheels.push_back(wheel);
        for (WheelCollider* wheel : wheels)
            wheel->RemoveWheel();
        if (!gRegistry.vehicles.empty() && gRegistry.vehicles.back() == vehicle)
        {
            if (Rigidbody* body = BodyOf(vehicle))
            {
                body->SetVehicleIndex(-1);
                if (static_cast<physx::PxVehicleWheels*>(body->GetVehicle()) == vehicle)
                    body->SetVehicle(nullptr);
            }
            vehicle->release();
            gRegistry.vehicles.pop_back();
            gRegistry.wheelResults.pop_back();
        }
    }
    gRegistry.wheelResults.clear();
    gRegistry.dirty.clear();
    gRegistry.dirtyBits.assign(256, false);
    gRegistry.wheelTotal = 0;
    gRegistry.scene = nullptr;
}

int AddVehicle(physx::PxVehicleWheels* vehicle, physx::PxWheelQueryResult* wheelResults, uint32_t wheelCount)
{
    gRegistry.vehicles.push_back(vehicle);
    gRegistry.wheelResults.push_back(physx::PxVehicleWheelQueryResult{wheelResults, wheelCount});
    gRegistry.wheelTotal = (gRegistry.wheelTotal + int(vehicle->getNbWheels()) + 3) & ~3;
    const int index = int(gRegistry.vehicles.size()) - 1;
    MarkVehicleDirty(index);
    return index;
}

void MarkVehicleDirty(int index)
{
    if (index < 0)
        return;
    if (size_t(index) >= gRegistry.dirtyBits.size())
        gRegistry.dirtyBits.resize(size_t(index) + 1, false);
    if (gRegistry.dirtyBits[index])
        return;
    gRegistry.dirtyBits[index] = true;
    gRegistry.dirty.push_back(index);
}

void RemoveVehicle(physx::PxVehicleWheels* vehicle, int index)
{
    const int last = int(gRegistry.vehicles.size()) - 1;
    if (index < 0 || index > last || gRegistry.vehicles[index] != vehicle)
        return;
    gRegistry.wheelTotal = std::max(0, (gRegistry.wheelTotal - int(vehicle->getNbWheels())) & ~3);
    if (index != last)
    {
        gRegistry.vehicles[index] = gRegistry.vehicles[last];
        gRegistry.wheelResults[index] = gRegistry.wheelResults[last];
        MarkVehicleDirty(index);
        if (Rigidbody* body = BodyOf(gRegistry.vehicles[index]))
            body->SetVehicleIndex(index);
    }
    // The last slot leaves the dirty list with its bit.
    if (size_t(last) < gRegistry.dirtyBits.size() && gRegistry.dirtyBits[last])
    {
        gRegistry.dirtyBits[last] = false;
        std::erase(gRegistry.dirty, last);
    }
    gRegistry.vehicles.pop_back();
    gRegistry.wheelResults.pop_back();
}

void ForgetColliderInWheelHits(const Collider& collider)
{
    physx::PxShape* shape = collider.GetShape();
    if (shape == nullptr)
        return;
    for (physx::PxVehicleWheelQueryResult& results : gRegistry.wheelResults)
        for (physx::PxU32 w = 0; w < results.nbWheelQueryResults && results.wheelQueryResults != nullptr; ++w)
        {
            physx::PxWheelQueryResult& wheel = results.wheelQueryResults[w];
            if (wheel.tireContactShape != shape)
                continue;
            wheel.tireContactShape = nullptr;
            wheel.tireContactActor = nullptr;
            wheel.isInAir = true;
        }
}

void UpdateVehicles(float timeStep)
{
    for (int index : gRegistry.dirty)
    {
        gRegistry.dirtyBits[index] = false;
        if (size_t(index) < gRegistry.vehicles.size())
            WriteTags(index);
    }
    gRegistry.dirty.clear();
    std::fill(gRegistry.dirtyBits.begin(), gRegistry.dirtyBits.end(), false);

    if (gRegistry.scene == nullptr)
        return;
    if (gRegistry.batch == nullptr || gRegistry.raycastResults.size() < size_t(gRegistry.wheelTotal))
        CreateBatch(uint32_t(gRegistry.wheelTotal) + kRaycastMargin);
    if (gRegistry.vehicles.empty() || gRegistry.batch == nullptr)
        return;
    const physx::PxU32 count = physx::PxU32(gRegistry.vehicles.size());
    physx::PxVehicleSuspensionRaycasts(gRegistry.batch, count, gRegistry.vehicles.data(),
                                       physx::PxU32(gRegistry.raycastResults.size()), gRegistry.raycastResults.data());
    physx::PxVehicleUpdates(timeStep, gRegistry.scene->getGravity(), *gRegistry.frictionPairs, count,
                            gRegistry.vehicles.data(), gRegistry.wheelResults.data());
}

physx::PxQueryHitType::Enum VehicleRaycastPreFilter(physx::PxFilterData q, physx::PxFilterData s, const void*,
                                                    physx::PxU32, physx::PxHitFlags&)
{
    if ((q.word2 >> 16) != 0 && (q.word2 >> 16) == (s.word2 >> 16))
        return physx::PxQueryHitType::eNONE;
    if (q.word1 == 0 && q.word3 == 0)
        return physx::PxQueryHitType::eNONE;
    if (const Collider* collider = ColliderOf(s))
        if (collider->HasTriggerSupport() && collider->GetIsTrigger())
            return physx::PxQueryHitType::eNONE;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if ((manager != nullptr && manager->GetIgnoreLayerCollision(int(q.word0 & 0xFF), int(s.word0 & 0xFF))) ||
        PhysicsManager::IsColliderPairIgnored(q, s) || ((q.word2 | s.word2) & 0x10) != 0)
        return physx::PxQueryHitType::eNONE;
    return physx::PxQueryHitType::eBLOCK;
}

int GetVehicleCount() { return int(gRegistry.vehicles.size()); }
physx::PxVehicleWheels* GetVehicle(int index)
{
    return index >= 0 && size_t(index) < gRegistry.vehicles.size() ? gRegistry.vehicles[index] : nullptr;
}
int GetVehicleWheelTotal() { return gRegistry.wheelTotal; }
uint32_t GetVehicleRaycastCapacity() { return uint32_t(gRegistry.raycastResults.size()); }
bool IsVehicleDirty(int index) { return index >= 0 && size_t(index) < gRegistry.dirtyBits.size() && gRegistry.dirtyBits[index]; }
const physx::PxVehicleDrivableSurfaceToTireFrictionPairs* GetTireFrictionPairs() { return gRegistry.frictionPairs; }
