#pragma once
// The canvas tests' UI nodes: game objects with a RectTransform, made under a parent or as a root the
// test keeps (and destroys with its hierarchy).

#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"

inline Transform& NewCanvasNode(const char* name, Transform* parent, std::vector<Zorvo::GameObject*>& roots)
{
    Zorvo::GameObject* go = CreateGameObjectWithComponents(name, "RectTransform", nullptr);
    Transform& t = *static_cast<Transform*>(go->GetTransform());
    if (parent != nullptr)
        t.SetParent(parent, kTransformLocalPositionStays);
    else
        roots.push_back(go);
    return t;
}
