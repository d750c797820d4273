#pragma once
// Components made from fuzzed bytes as loading makes them, and the check that a moved game object's
// pose is still a pose, step after step.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Fuzz/StoredObjectRead.h"

// Reads the component's stored fields from the bytes, keeps it on its game object (the stored owner
// names nothing here), then checks and post-loads it as loading does. Answers the bytes its fields
// took; 0 for no component.
inline size_t ReadStoredComponent(Zorvo::GameObject& go, Zorvo::Component* component, bool swapped, const uint8_t* data,
                                  size_t size)
{
    if (component == nullptr)
        return 0;
    const size_t used = ReadStoredObjectFields(*component, swapped, data, size);
    component->SetGameObjectInternal(&go);
    component->CheckConsistency();
    component->PostLoad(kPostLoadLoadedFromFile);
    return used;
}

// True while the game object's world position and rotation are finite.
inline bool FinitePose(Zorvo::GameObject& go)
{
    Vector3f p;
    Quaternionf q;
    static_cast<Transform*>(go.GetTransform())->GetPositionAndRotation(p, q);
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x) && std::isfinite(q.y) &&
           std::isfinite(q.z) && std::isfinite(q.w);
}

// Steps the world 60 times with `step`; aborts as soon as the game object's pose is no longer finite.
template<class Step>
void StepKeepingPoseFinite(Zorvo::GameObject& go, Step step)
{
    for (int s = 0; s < 60; ++s)
    {
        step();
        if (!FinitePose(go))
        {
            std::fprintf(stderr, "a pose became non-finite at step %d\n", s);
            std::abort();
        }
    }
}
