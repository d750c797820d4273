#include "Game/Scene/UnitSpawner.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

namespace Game
{
ZORVO_DEFINE_CLASS_IN(SpawnedUnit, "Assembly-CSharp.dll", "", "SpawnedUnit") {}
ZORVO_DEFINE_CLASS_IN(UnitSpawner, "Assembly-CSharp.dll", "", "UnitSpawner")
{
    ZORVO_METHOD(Stop);
}

namespace
{
System::Ref<System::IEnumerator> SpawnRoutine(System::Ref<UnitSpawner> spawner, UnitSpawner::Completion done,
                                              System::Ref<SpawnedUnit> request, int32_t count,
                                              ZorvoEngine::Vector3 position)
{
    co_yield nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        System::Ref<SpawnedUnit> spawned = System::New<SpawnedUnit>();
        spawned->owner = request->owner;
        spawned->kind = request->kind;
        spawned->key = request->key;
        spawned->displayId = request->displayId;
        spawned->delayMs = request->delayMs;
        spawned->durationMs = request->durationMs;
        spawned->object = System::New<ZorvoEngine::GameObject>(
            System::String::New("Spawn" + std::to_string(request->kind) + "_" + std::to_string(request->displayId)));
        spawned->object->get_transform()->set_position(position);
        if (done)
            done(spawned);
    }
}
} // namespace

System::Ref<UnitSpawner> UnitSpawner::Create(Completion onSpawned)
{
    System::Ref<UnitSpawner> s = System::New<UnitSpawner>();
    s->m_OnSpawned = std::move(onSpawned);
    return s;
}

void UnitSpawner::Spawn(int32_t kind, int32_t displayId, int32_t count, const System::Ref<System::Object>& owner,
                        ZorvoEngine::Vector3 position, ZorvoEngine::Quaternion, float delayMs, float durationMs,
                        int32_t key)
{
    System::Ref<SpawnedUnit> request = System::New<SpawnedUnit>();
    request->owner = owner;
    request->kind = kind;
    request->key = key;
    request->displayId = displayId;
    request->delayMs = delayMs;
    request->durationMs = durationMs;
    std::erase_if(m_Pending, [](const CoroutineHandle& h) { return !h.IsRunning(); });
    m_Pending.push_back(CoroutineMgr::Start(SpawnRoutine(System::Ref<UnitSpawner>(this), m_OnSpawned, request, count, position)));
}

void UnitSpawner::Stop()
{
    for (const CoroutineHandle& h : m_Pending)
        h.Stop();
    m_Pending.clear();
}

int32_t UnitSpawner::PendingCount() const
{
    int32_t n = 0;
    for (const CoroutineHandle& h : m_Pending)
        n += h.IsRunning() ? 1 : 0;
    return n;
}
} // namespace Game
