#include "Runtime/SceneLoading/EngineTeardown.h"

#include <vector>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/SceneLoading/LoadOperation.h"
#include "Runtime/SceneLoading/UnloadUnusedAssets.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Text/ITextRendering.h"

namespace
{
std::vector<int> ListAllIDs()
{
    std::vector<int> ids;
    FindObjectIDsOfType(ClassID_Object, ids, true);
    return ids;
}

void MakeUnpersistent(Object& object)
{
    if (object.IsPersistent())
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(object.GetInstanceID(), kMakeUnpersistentKeepID);
}
} // namespace

namespace
{
// One deletion pass over the objects that pass the test: components and other objects first, game
// objects after them, so that no component is deleted after its game object (its clean-up would
// reach the freed owner). Deleting one object can delete others: every ID is looked up again.
template<class Eligible>
void DeletePass(Eligible eligible)
{
    const std::vector<int> ids = ListAllIDs();
    for (int id : ids)
        if (Object* object = FindObjectInRegistry(id))
            if (!object->IsDerivedFrom(ClassID_GameObject) && eligible(*object))
                DeleteObjectUnlocked(object);
    for (int id : ids)
        if (Object* object = FindObjectInRegistry(id))
            if (eligible(*object))
                DeleteObjectUnlocked(object);
}
} // namespace

void DestroyAllObjects()
{
    // Modules that must act while every object still exists.
    GetGlobalCallbacks()[kCallbackDestroyAllLoadedObjects].Invoke();

    // Regular destruction, which may destroy further objects: every ID is looked up again. Game
    // objects go first and take their components; a component still on a game object is left to the
    // deletion passes, and bundles are never destroyed this way.
    auto destroyPass = [](bool keepFlagged) {
        const std::vector<int> ids = ListAllIDs();
        auto eligible = [keepFlagged](Object& object) {
            return !object.IsPersistent() && !(keepFlagged && (object.GetHideFlags() & kHideFlagDontSave) != 0);
        };
        for (int id : ids)
            if (Zorvo::GameObject* go = dynamic_object_cast<Zorvo::GameObject>(FindObjectInRegistry(id)))
                if (eligible(*go) && !go->IsDestroying())
                    DestroyObjectChecked(go, false);
        for (int id : ids)
        {
            Object* object = FindObjectInRegistry(id);
            if (object == nullptr || !eligible(*object) || object->IsDerivedFrom(ClassID_GameObject) ||
                object->IsDerivedFrom(ClassID_AssetBundle))
                continue;
            if (Zorvo::Component* component = dynamic_object_cast<Zorvo::Component>(object))
                if (component->GetGameObjectPtr() != nullptr)
                    continue;
            DestroyObjectChecked(object, false);
        }
    };
    destroyPass(true);
    destroyPass(false);

    // Deleting one object can delete others: every ID is looked up again. The persistent manager is
    // locked before the registry, in the order every loading path takes them: managers and
    // persistent objects are made unpersistent while the registry is held.
    struct PersistentLock
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        PersistentLock() { if (manager != nullptr) manager->Lock(); }
        ~PersistentLock() { if (manager != nullptr) manager->Unlock(); }
    } persistent;
    ObjectRegistryLock lock;
    // Cached text meshes and temporary render textures own objects of their own: they let go of
    // them here, before the deletion passes free those objects under them.
    if (TextRendering::ITextRendering* text = GetITextRendering())
        text->FlushTextMeshCache();
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->DestroyAll();
    DeletePass([](Object& object) {
        return !object.IsDerivedFrom(ClassID_GameManager) && (object.GetHideFlags() & kHideFlagDontSave) == 0;
    });
    DeletePass([](Object& object) { return !object.IsDerivedFrom(ClassID_GameManager); });
    // The player settings (slot 0) outlive every other manager.
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerPtrFromSlot(slot);
        if (manager == nullptr)
            continue;
        MakeUnpersistent(*manager);
        DeleteObjectUnlocked(manager);
        SetManagerInSlot(slot, nullptr);
    }
    DeletePass([](Object&) { return true; });
}

void CleanupEngineObjects()
{
    DestroyAllObjects();
    WaitForBatchDeletes();
    StopBatchDeleteThread();
}
