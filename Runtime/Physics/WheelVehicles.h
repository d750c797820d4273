#pragma once
// The module's wheeled vehicles: every rigid body that carries wheels is one kit vehicle, registered
// here beside the dynamics scene and stepped before each simulation (all wheel raycasts of all
// vehicles as one batch, then the vehicle update).

#include <cstdint>

#include "Platform/PhysX/PxVehicle.h"

class Collider;

// Made with the dynamics scene and emptied with it (CreatePhysicsScene / ReleasePhysicsScene).
void CreateVehicleRegistry(physx::PxScene& scene);
// Takes every wheel collider out of its vehicle and releases the remaining vehicles and the batch;
// bodies that held one are told they have none.
void ReleaseVehicleRegistry();

// Appends the vehicle (its wheel results parallel to it) and marks it dirty; returns its index.
int AddVehicle(physx::PxVehicleWheels* vehicle, physx::PxWheelQueryResult* wheelResults, uint32_t wheelCount);
void MarkVehicleDirty(int index);
// The last vehicle takes the freed index (its body is told, its tags rewritten in the next update).
void RemoveVehicle(physx::PxVehicleWheels* vehicle, int index);
// Wheels standing on the collider's shape lose their contact and count as in the air.
void ForgetColliderInWheelHits(const Collider& collider);
// Tags of dirty vehicles, then the wheel raycasts and the vehicle update for one fixed step.
void UpdateVehicles(float timeStep);
// The batch's pre-filter: no hit on the vehicle's own shapes, on triggers, on ignored layers or pairs.
physx::PxQueryHitType::Enum VehicleRaycastPreFilter(physx::PxFilterData queryData, physx::PxFilterData shapeData,
                                                    const void* constantBlock, physx::PxU32 constantBlockSize,
                                                    physx::PxHitFlags& hitFlags);

// Read-back of the registry's state.
int GetVehicleCount();
physx::PxVehicleWheels* GetVehicle(int index);
int GetVehicleWheelTotal();
uint32_t GetVehicleRaycastCapacity();
bool IsVehicleDirty(int index);
const physx::PxVehicleDrivableSurfaceToTireFrictionPairs* GetTireFrictionPairs();
