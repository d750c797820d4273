#include "Game/Behaviour/GameBehaviour.h"

#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
System::Ref<ZorvoEngine::Transform> GameBehaviour::CachedTransform()
{
    if (IsDead(m_CachedTransform.Get()))
        m_CachedTransform = get_transform();
    return m_CachedTransform;
}

System::Ref<ZorvoEngine::GameObject> GameBehaviour::CachedGameObject()
{
    if (IsDead(m_CachedGameObject.Get()))
        m_CachedGameObject = get_gameObject();
    return m_CachedGameObject;
}

System::Ref<ZorvoEngine::GameObject> GlobalRoot::Root()
{
    if (IsDead(s_Root.Get()))
    {
        System::Ref<System::String> name = System::String::New(kRootName);
        s_Root = ZorvoEngine::GameObject::Find(name);
        if (IsDead(s_Root.Get()))
            s_Root = System::New<ZorvoEngine::GameObject>(name);
        // Found or made, the root is the one object every scene load keeps.
        ZorvoEngine::ObjectAPI::DontDestroyOnLoad(System::Ref<ZorvoEngine::Object>(s_Root.Get()));
    }
    return s_Root;
}

GAME_DEFINE_CLASS(GameBehaviour)
{
    ZORVO_FIELDS(ZORVO_GAME_BEHAVIOUR_FIELDS)
}
} // namespace Game
