// Reads any bytes as the stored 2D physics components of one game object (the first byte picks the
// collider class, a rigidbody, a joint, a constant force and an effector, and the byte order),
// checks and post-loads them as loading does, then steps the 2D world 60 times and requires every
// pose to stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Physics2D/ColliderShapes2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/FuzzedComponents.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        EngineStartup startup;
        startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterTagManagerClass,
                                   &RegisterPhysics2DClasses};
        startup.beforeInitHooks = {&Physics2DModuleStartup};
        startup.started = {[] {
            SetManagerInSlot(kTagManager, CreateGameManagerFromCode(ClassID_TagManager));
            SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
            SetManagerInSlot(kPhysics2DSettings, CreateGameManagerFromCode(ClassID_Physics2DSettings));
            GetPhysics2DSettingsPtr()->PostLoad(kPostLoadInactive);
        }};
        StartEngine(startup);
    });
    uint8_t selector = 0;
    bool swapped = false;
    if (!TakeSelector(data, size, selector, swapped))
        return 0;
    auto advance = [&](size_t used) {
        data += used;
        size -= used;
    };

    Zorvo::GameObject* floor = CreateGameObjectWithComponents("Floor", "Transform", "BoxCollider2D", nullptr);
    static_cast<BoxCollider2D*>(floor->GetComponentExactClassID(ClassID_BoxCollider2D))->SetSize(Vector2f(20, 1));
    static_cast<Transform*>(floor->GetTransform())->SetPosition(Vector3f(0, -0.5f, 0));
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Fuzzed", "Transform", nullptr);
    static_cast<Transform*>(go->GetTransform())->SetPosition(Vector3f(0, 2, 0));
    if (selector & 0x4)
        advance(ReadStoredComponent(*go, AddComponent(*go, ClassID_Rigidbody2D), swapped, data, size));
    switch (selector & 3)
    {
    case 0: advance(ReadStoredComponent(*go, AddComponent(*go, ClassID_BoxCollider2D), swapped, data, size)); break;
    case 1: advance(ReadStoredComponent(*go, AddComponent(*go, ClassID_CircleCollider2D), swapped, data, size)); break;
    case 2: advance(ReadStoredComponent(*go, AddComponent(*go, ClassID_EdgeCollider2D), swapped, data, size)); break;
    default: advance(ReadStoredComponent(*go, AddComponent(*go, ClassID_PolygonCollider2D), swapped, data, size)); break;
    }
    if (selector & 0x8)
        advance(ReadStoredComponent(*go, AddComponent(*go, ClassID_HingeJoint2D), swapped, data, size));
    if (selector & 0x10)
        advance(ReadStoredComponent(*go, AddComponent(*go, ClassID_ConstantForce2D), swapped, data, size));
    if (selector & 0x20)
        advance(ReadStoredComponent(*go, AddComponent(*go, ClassID_AreaEffector2D), swapped, data, size));
    if (selector & 0x40)
        ReadStoredComponent(*go, AddComponent(*go, ClassID_SliderJoint2D), swapped, data, size);

    StepKeepingPoseFinite(*go, [] {
        GetFixedBehaviourManager().Update();
        GetPhysics2DManagerPtr()->FixedUpdate();
    });
    DestroyGameObjectHierarchy(*go);
    DestroyGameObjectHierarchy(*floor);
    return 0;
}

#ifdef PHYSICS2D_OBJECT_SEEDS
// The seed writer: the harness's objects as new objects store them, behind its selector byte.
#include "Tests/Fuzz/StoredObjectSeeds.h"

int main(int argc, char** argv)
{
    return WriteStoredObjectSeeds(argc, argv, {
        {"box", 0x00, {ClassID_BoxCollider2D}},
        {"rigidbody-circle", 0x05, {ClassID_Rigidbody2D, ClassID_CircleCollider2D}},
        {"edge-hinge", 0x0A, {ClassID_EdgeCollider2D, ClassID_HingeJoint2D}},
        {"polygon-force", 0x13, {ClassID_PolygonCollider2D, ClassID_ConstantForce2D}},
        {"rigidbody-box-effector-slider", 0x64, {ClassID_Rigidbody2D, ClassID_BoxCollider2D, ClassID_AreaEffector2D,
                                                 ClassID_SliderJoint2D}},
    });
}
#endif
