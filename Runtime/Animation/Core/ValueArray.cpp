#include "Runtime/Animation/Core/ValueArray.h"

namespace animcore
{
namespace AnimationBlob
{
int32_t FindIndexById(const ValueArrayConstant* values, uint32_t id)
{
    if (values == nullptr || values->m_Count == 0)
        return -1;
    for (uint32_t i = 0; i < values->m_Count; ++i)
        if (values->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    return -1;
}
} // namespace AnimationBlob
} // namespace animcore
