#include "ScriptingAPI/Bindings/SortingLayerBindings.h"

#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    return ZORVO_ICALL(int32_t(int32_t), "ZorvoEngine.SortingLayer::GetLayerValueFromID(System.Int32)")(id);
}

namespace
{
int32_t SortingLayer_GetLayerValueFromID(int32_t id)
{
    if (id == 0)
        return 0;
    TagManager* tags = GetTagManagerPtr();
    return tags ? tags->GetSortingLayerValue(static_cast<uint32_t>(id)) : 0;
}
} // namespace

void RegisterSortingLayerInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.SortingLayer::GetLayerValueFromID", &SortingLayer_GetLayerValueFromID);
}
} // namespace ZorvoEngine
