#pragma once
// GameObject::SendTransformChangedQuietly, inline where the transform walk tells the objects below a
// moved one (most of them take it through quiet forms alone).

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"

inline uint32_t Zorvo::GameObject::TakeTransformChangedQuietly(int mask)
{
    KeptTransformReceivers& kept = m_TransformReceivers;
    // The record only ever keeps this message, and a new numbering of the messages moves the epoch.
    if (kept.allQuiet && kept.dispatchEpoch == MessageHandler::GetDispatchEpoch() && kept.listVersion == m_ComponentListVersion)
    {
        // A quiet form that answers true changed nothing the record or the send depends on.
        const KeptTransformReceivers::Quiet* quiet = kept.quiet;
        while (quiet->form != nullptr && quiet->form(*quiet->component, mask))
            ++quiet;
        return quiet->form == nullptr ? kAllTakenQuietly : uint32_t(quiet - kept.quiet);
    }
    return 0;
}

inline bool Zorvo::GameObject::SendTransformChangedQuietly(int mask)
{
    const uint32_t first = TakeTransformChangedQuietly(mask);
    if (first == kAllTakenQuietly)
        return true;
    SendTransformChangedFrom(mask, first);
    return false;
}
