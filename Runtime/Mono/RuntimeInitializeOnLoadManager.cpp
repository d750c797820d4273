#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

IMPLEMENT_OBJECT_CLASS(RuntimeInitializeOnLoadManager)

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName", kAlignBytesFlag);
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsZorvoClass, "m_IsZorvoClass");
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName", kAlignBytesFlag);
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames", kAlignBytesFlag);
    transfer.Transfer(m_ClassInfos, "m_ClassInfos", kAlignBytesFlag);
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos", kAlignBytesFlag);
    transfer.Transfer(m_BeforeZorvoMethodExecutionOrders, "m_BeforeZorvoMethodExecutionOrders");
    transfer.Transfer(m_AfterZorvoMethodExecutionOrders, "m_AfterZorvoMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders", kAlignBytesFlag);
}

template void RuntimeInitializeOnLoadManager::Transfer(WriteTransfer&);
template void RuntimeInitializeOnLoadManager::Transfer(ReadTransfer&);
template void RuntimeInitializeOnLoadManager::Transfer(SwappedReadTransfer&);
template void RuntimeInitializeOnLoadManager::Transfer(TypeTreeBuildTransfer&);
template void RuntimeInitializeOnLoadManager::Transfer(TolerantReadTransfer&);

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(int loadType)
{
    if (loadType == 1)
    {
        RunList(m_BeforeZorvoMethodExecutionOrders);
        RunList(m_BeforeMethodExecutionOrders);
    }
    else
    {
        RunList(m_AfterZorvoMethodExecutionOrders);
        RunList(m_AfterMethodExecutionOrders);
    }
}

// Runs a copy of a list: a called method may change the lists. Indexes outside their tables (data
// that cannot come from a build) are skipped like missing classes.
void RuntimeInitializeOnLoadManager::RunList(std::vector<int32_t> list)
{
    for (int32_t index : list)
    {
        if (index < 0 || size_t(index) >= m_ClassMethodInfos.size())
            continue;
        const ClassMethodInfo method = m_ClassMethodInfos[size_t(index)];
        if (method.m_ClassIndex < 0 || size_t(method.m_ClassIndex) >= m_ClassInfos.size())
            continue;
        const ClassInfo& info = m_ClassInfos[size_t(method.m_ClassIndex)];
        if (info.m_AssemblyNameIndex < 0 || size_t(info.m_AssemblyNameIndex) >= m_AssemblyNames.size() ||
            info.m_NamespaceIndex < 0 || size_t(info.m_NamespaceIndex) >= m_NamespaceNames.size())
            continue;
        ScriptingClass klass = ScriptingClassByName(m_AssemblyNames[size_t(info.m_AssemblyNameIndex)].c_str(),
                                                    m_NamespaceNames[size_t(info.m_NamespaceIndex)].c_str(),
                                                    info.m_ClassName.c_str());
        if (klass == nullptr)
            continue;
        ScriptingMethod found = nullptr;
        for (ScriptingClass k = klass; k != nullptr && found == nullptr; k = k->parent)
            found = k->FindMethod(method.m_MethodName.c_str());
        if (found == nullptr)
            continue;
        ScriptingInvocation invocation(found, nullptr);
        invocation.Invoke();
    }
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(GetManagerPtrFromSlot(kRuntimeInitializeOnLoadManager));
}
