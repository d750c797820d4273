#pragma once
#include "Runtime/Serialization/SerializeTraits.h"

namespace TestLayouts
{
// An older layout of a class, written field by field under the class's name and version.
template<class F>
struct OldLayout
{
    const char* typeName;
    int version;
    F fields;
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    const char* GetTypeString() const { return typeName; }
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(version);
        fields(transfer);
    }
};

template<class F>
OldLayout<F> Old(const char* name, int version, F fields)
{
    return OldLayout<F>{name, version, fields};
}
} // namespace TestLayouts

template<class F>
struct SerializeTraits<TestLayouts::OldLayout<F>>
{
    typedef TestLayouts::OldLayout<F> T;
    static const char* GetTypeString() { return "Old"; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TF>
    static void Transfer(T& data, TF& transfer) { data.Transfer(transfer); }
};
