// Reads any bytes as the stored physics components of one game object (the first byte picks the
// classes and the byte order), checks and post-loads them as loading does, then steps the scene 60
// times and requires every pose to stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/FuzzedComponents.h"
#include "Tests/Fuzz/Physics/PhysicsFuzzEngine.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        StartPhysicsFuzzEngine();
    });
    uint8_t selector = 0;
    bool swapped = false;
    if (!TakeSelector(data, size, selector, swapped))
        return 0;

    // The manager's settings first when asked for (its layer matrix and solver count).
    if (selector & 0x40)
    {
        const size_t used = ReadStoredObjectFields(GetPhysicsManager(), swapped, data, size);
        GetPhysicsManager().PostLoad(kPostLoadInactive);
        data += used;
        size -= used;
    }
    PhysicMaterial* material = static_cast<PhysicMaterial*>(ProduceObject(ClassID_PhysicMaterial, 0, kMemBaseObject, kCreateObjectDefault));
    material->ResetToDefaults();
    if (selector & 0x20)
    {
        const size_t used = ReadStoredObjectFields(*material, swapped, data, size);
        data += used;
        size -= used;
    }
    material->PostLoad(kPostLoadLoadedFromFile);

    Zorvo::GameObject* floor = CreateGameObjectWithComponents("Floor", "Transform", "BoxCollider", nullptr);
    static_cast<BoxCollider*>(floor->GetComponentExactClassID(ClassID_BoxCollider))->SetSize(Vector3f(20, 1, 20));
    static_cast<Transform*>(floor->GetTransform())->SetPosition(Vector3f(0, -0.5f, 0));
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Fuzzed", "Transform", nullptr);
    static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(0, 2, 0));
    const int colliders[] = {ClassID_BoxCollider, ClassID_SphereCollider, ClassID_CapsuleCollider, ClassID_MeshCollider};
    const int collider = colliders[selector & 3];
    size_t used = ReadStoredComponent(*go, AddComponent(*go, collider), swapped, data, size);
    data += used;
    size -= used;
    if (selector & 0x4)
    {
        used = ReadStoredComponent(*go, AddComponent(*go, ClassID_Rigidbody), swapped, data, size);
        data += used;
        size -= used;
    }
    if (selector & 0x8)
        ReadStoredComponent(*go, AddComponent(*go, ClassID_ConstantForce), swapped, data, size);
    if (Collider* c = static_cast<Collider*>(go->GetComponentDerivedFrom(ClassID_Collider)))
        c->SetMaterial(material);

    StepKeepingPoseFinite(*go, [] {
        GetFixedBehaviourManager().Update();
        GetPhysicsManager().FixedUpdate();
    });
    DestroyGameObjectHierarchy(*go);
    DestroyGameObjectHierarchy(*floor);
    DestroyObjectChecked(material);
    return 0;
}

#ifdef PHYSICS_OBJECT_SEEDS
// The seed writer: the harness's objects as new objects store them, behind its selector byte.
#include "Tests/Fuzz/StoredObjectSeeds.h"

int main(int argc, char** argv)
{
    return WriteStoredObjectSeeds(argc, argv, {
        {"box", 0x00, {ClassID_BoxCollider}},
        {"material-sphere", 0x21, {ClassID_PhysicMaterial, ClassID_SphereCollider}},
        {"capsule-rigidbody", 0x06, {ClassID_CapsuleCollider, ClassID_Rigidbody}},
        {"box-rigidbody-force", 0x0C, {ClassID_BoxCollider, ClassID_Rigidbody, ClassID_ConstantForce}},
        {"manager-mesh", 0x43, {ClassID_PhysicsManager, ClassID_MeshCollider}},
    });
}
#endif
