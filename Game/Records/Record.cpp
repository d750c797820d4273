#include "Game/Records/Record.h"

#include "Game/Records/FixedSizeAttribute.h"
#include "Platform/Managed/Runtime.h"

namespace Game
{
FieldMeta::operator System::FieldSpec() const
{
    System::FieldSpec spec(flags);
    if (hasFixedSize)
        spec.attributes.push_back(System::New<FixedSizeAttribute>(fixedSize));
    return spec;
}
} // namespace Game
