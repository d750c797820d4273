// The object model's own classes hand their implementations to the class registry.

#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialization/SerializeTraits.h"

namespace Zorvo
{
void GameObjectInitHook();
void GameObjectCleanupHook();
}

template<class T>
static void Implement(ClassHookFunction init = nullptr, ClassHookFunction post = nullptr,
                      ClassHookFunction cleanup = nullptr)
{
    SetClassImplementation(T::kClassID, &T::ProduceInstance, int(sizeof(T)), init, post, cleanup);
}

void RegisterObjectModelClassImplementations()
{
    // References in files resolve through the object model from here on.
    SetDefaultPersistentIDConversion(&FilePathIDToInstanceID, &InstanceIDToFilePathID);
    Implement<Zorvo::GameObject>(&Zorvo::GameObjectInitHook, nullptr, &Zorvo::GameObjectCleanupHook);
    Implement<Zorvo::Component>();
    Implement<EditorExtension>();
    Implement<Behaviour>(&CreateBehaviourManagers, nullptr, &DestroyBehaviourManagers);
    Implement<DelayedCallManager>();
    Implement<GameManager>();
    Implement<LevelGameManager>();
    Implement<GlobalGameManager>();
}
