#pragma once
// The game objects a widget test makes by name or keeps, destroyed at its end (all but those the
// test has destroyed itself).

#include <vector>

#include "Game/Behaviour/GameBehaviour.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

class MadeObjects
{
public:
    System::Ref<ZorvoEngine::GameObject> Make(const char16_t* name)
    {
        System::Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New(name));
        m_Objects.push_back(go);
        return go;
    }
    // An object made otherwise, destroyed at the end with the others.
    void Keep(const System::Ref<ZorvoEngine::GameObject>& go) { m_Objects.push_back(go); }
    void DestroyAll()
    {
        for (const System::Ref<ZorvoEngine::GameObject>& go : m_Objects)
            if (!Game::IsDead(go.Get()))
                ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(go.Get()));
        m_Objects.clear();
    }

private:
    std::vector<System::Ref<ZorvoEngine::GameObject>> m_Objects;
};
