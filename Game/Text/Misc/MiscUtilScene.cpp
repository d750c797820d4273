// MiscUtil's waits and object lookups.
#include "Game/Foundation/EngineNames.h"
#include "Game/Log/GameLog.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/Text/Misc/TransformHelpers.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Game
{
namespace
{
Ref<System::IEnumerator> ConditionWait(Ref<System::Func<bool>> condition)
{
    if (!condition.Get())
    {
        GAME_LOG2(System::String::New("WaitForCondition: no condition"));
        co_return;
    }
    float elapsed = 0;
    for (;;)
    {
        if (condition->Invoke())
            co_return;
        co_yield System::New<ZorvoEngine::WaitForSeconds>(MiscUtil::kConditionPollSeconds);
        elapsed += MiscUtil::kConditionPollSeconds;
        if (elapsed >= MiscUtil::kConditionTimeoutSeconds)
            co_return;
    }
}
} // namespace

Ref<System::IEnumerator> MiscUtil::WaitForCondition(const Ref<System::Func<bool>>& condition)
{
    return ConditionWait(condition);
}

int32_t MiscUtil::ParseIntOrZero(const Ref<System::String>& text)
{
    return text.Get() ? GameText::ParseIntOrZero(text->View()) : 0;
}

void MiscUtil::SetLocalX(const Ref<ZorvoEngine::Transform>& t, float x) { TransformHelpers::SetLocalX(t, x); }

void MiscUtil::SetLocalY(const Ref<ZorvoEngine::Transform>& t, float y) { TransformHelpers::SetLocalY(t, y); }

Ref<ZorvoEngine::GameObject> MiscUtil::FindChildByName(const Ref<ZorvoEngine::GameObject>& root,
                                                       const Ref<System::String>& name)
{
    Ref<ZorvoEngine::Transform> t = root->get_transform();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ZorvoEngine::GameObject> child = t->GetChild(i)->get_gameObject();
        if (System::String::Equals(child->get_name(), name))
            return child;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ZorvoEngine::GameObject> found = FindChildByName(t->GetChild(i)->get_gameObject(), name);
        if (found)
            return found;
    }
    return nullptr;
}
} // namespace Game
