#include "Game/Records/Record.h"

#include "Game/Records/FixedSizeAttribute.h"
#include "Platform/Managed/Runtime.h"

namespace Game
{
FieldMeta::operator System::FieldSpec() const
{
    System::FieldSpec field(flags);
    if (hasFixedSize)
        field.attributes.push_back(System::New<FixedSizeAttribute>(fixedSize));
    return field;
}

System::Ref<System::Array<uint32_t>> ReferencedIds(const std::vector<uint32_t>& ids, bool textIdsOnly)
{
    int32_t n = 0;
    for (uint32_t id : ids)
        n += !textIdsOnly || IsTextId(id) ? 1 : 0;
    if (n == 0)
        return nullptr;
    System::Ref<System::Array<uint32_t>> result = System::Array<uint32_t>::New(n);
    int32_t i = 0;
    for (uint32_t id : ids)
        if (!textIdsOnly || IsTextId(id))
            (*result)[i++] = id;
    return result;
}
} // namespace Game
