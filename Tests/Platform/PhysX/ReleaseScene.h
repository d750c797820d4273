#pragma once

#include "Platform/PhysX/PxPhysicsAPI.h"

// Removing a scene leaves its rigid actors to whoever made them; the tests release what they leave
// in a scene together with it.
inline void ReleaseSceneWithItsActors(physx::PxScene* scene)
{
    const physx::PxU32 rigid = physx::PxActorTypeSelectionFlag::eRIGID_STATIC | physx::PxActorTypeSelectionFlag::eRIGID_DYNAMIC;
    scene->fetchResults(true);
    physx::PxActor* actor = nullptr;
    while (scene->getActors(rigid, &actor, 1) == 1)
        actor->release();
    scene->release();
}
