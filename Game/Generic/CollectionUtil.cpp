#include "Game/Generic/CollectionUtil.h"

namespace Game
{
using namespace System;

bool ArrayUtil::IsValidIndexAny(const Ref<ArrayBase>& array, int32_t index)
{
    return array.Get() && index >= 0 && index < array->GetLength();
}

Ref<Object> ArrayUtil::ElementObject(const Ref<ArrayBase>& array, int32_t index)
{
    if (array->GetRank() != 1)
        ThrowArgumentException("Only single dimension arrays are supported here.", nullptr);
    ClassInfo* element = array->GetClass()->elementClass;
    void* address = array->ElementAddress(index);
    if (element->IsValueType())
        return RuntimeValueBox(element, address);
    return Ref<Object>(*static_cast<Object**>(address));
}
} // namespace Game
