#pragma once
// A behaviour's stored form for the type-tree tests of script classes: the root's type and version,
// then "name:type" of each field after the behaviour's own four, and "type:version" of every node
// whose version is not 1.

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/UI/UIScene.h"

#include <string>

namespace UITest
{
template<class T>
std::string StoredForm()
{
    Ref<GameObject> go = System::New<GameObject>(System::String::New("Stored"));
    Ref<T> behaviour = go->AddComponent<T>();
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        static_cast<::MonoBehaviour*>(GetCachedNativePointer(behaviour.Get()))->VirtualTransferTypeTree(build);
    }
    std::string form, versions;
    int field = 0;
    for (const TypeTreeNode& node : tree.Nodes())
    {
        const std::string type = tree.GetString(node.m_TypeStrOffset);
        if (node.m_Depth == 0)
            form = type + ":" + std::to_string(node.m_Version);
        else if (node.m_Version != 1)
            versions += " " + type + ":" + std::to_string(node.m_Version);
        if (node.m_Depth == 1 && field++ >= 4)
            form += " " + std::string(tree.GetString(node.m_NameStrOffset)) + ":" + type;
    }
    DestroyNow(go);
    return form + " |" + versions;
}
} // namespace UITest
