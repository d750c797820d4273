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
} // namespace Game
