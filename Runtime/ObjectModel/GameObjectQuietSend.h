#pragma once
// GameObject::SendTransformChangedQuietly, inline where the transform walk tells the objects below a
// moved one (most of them take it through quiet forms alone).

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Messages.h"

inline bool Zorvo::GameObject::SendTransformChangedQuietly(int mask)
{
    KeptTransformReceivers& kept = m_TransformReceivers;
    uint32_t k = 0;
    if (kept.allQuiet && KeptHolds(kept, kOnTransformChanged.messageIndex, MessageHandler::GetDispatchEpoch()))
    {
        // A quiet form that answers true changed nothing the record or the send depends on.
        const uint32_t count = kept.count;
        while (k < count && kept.quiet[k](*kept.component[k], mask))
            ++k;
        if (k == count)
            return true;
    }
    SendTransformChangedFrom(mask, k);
    return false;
}
