#pragma once
// A float colour as components store it: a "ColorRGBA" node with the children "r", "g", "b" and "a".
// (ColorRGBA32 stores itself as one packed "rgba" word; float colours go through this.)

#include "Runtime/Math/Color.h"
#include "Runtime/Serialization/DeclareSerialize.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"

struct StoredColorRGBAf : ColorRGBAf
{
    DECLARE_SERIALIZE_TYPE("ColorRGBA", false, false)

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ColorRGBAf::Transfer(transfer);
        // The colour node carries the vector flag; its four components do not.
        if constexpr (requires { transfer.AddMetaFlagsToCurrentNode(0u); })
            transfer.AddMetaFlagsToCurrentNode(kTransferAsArrayEntryNameFlag);
    }
};

// Reads or writes `color` as a stored "ColorRGBA" field.
template<class TransferFunction>
void TransferColorRGBAf(TransferFunction& transfer, ColorRGBAf& color, const char* name, int flags = 0)
{
    StoredColorRGBAf stored{color};
    transfer.Transfer(stored, name, flags);
    color = stored;
}
