#include "Game/Records/FixedSizeAttribute.h"

#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/Runtime.h"

namespace Game
{
GAME_DEFINE_CLASS(FixedSizeAttribute)
{
    b.AddField("size", offsetof(FixedSizeAttribute, size), System::TypeRefOf<int32_t>(), System::Fields::Public);
}

void FixedSizeAttribute::Ctor(int32_t n)
{
    size = n;
}

int32_t FixedSizeOf(const System::FieldDef* field)
{
    if (!field)
        return 0;
    for (const System::Ref<System::Object>& a : field->attributes)
    {
        if (a && a->GetClass() == FixedSizeAttribute::StaticClass())
            return static_cast<const FixedSizeAttribute*>(a.Get())->size;
    }
    return 0;
}
} // namespace Game
