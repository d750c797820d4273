#pragma once
// The static script methods that run once when the game starts, just before and just after the
// first scene loads, as the build recorded them (already in execution order).

#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager, ClassID_RuntimeInitializeOnLoadManager)
public:
    struct ClassInfo
    {
        DECLARE_SERIALIZE(ClassInfo)
        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        std::string m_ClassName;
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsZorvoClass = false;
        template<class TransferFunction> void Transfer(TransferFunction& transfer);
    };
    struct ClassMethodInfo
    {
        DECLARE_SERIALIZE(ClassMethodInfo)
        int32_t m_ClassIndex = 0;
        std::string m_MethodName;
        int32_t m_OrderNumber = 0;
        template<class TransferFunction> void Transfer(TransferFunction& transfer);
    };

    explicit RuntimeInitializeOnLoadManager(int memLabel) : GlobalGameManager(memLabel) {}

    // 1: the lists that run before the first scene; any other value: those that run after it.
    void ExecuteInitializeOnLoad(int loadType);

    template<class TransferFunction> void Transfer(TransferFunction& transfer);

    std::vector<std::string> m_AssemblyNames;
    std::vector<std::string> m_NamespaceNames;
    std::vector<ClassInfo> m_ClassInfos;
    std::vector<ClassMethodInfo> m_ClassMethodInfos;
    std::vector<int32_t> m_BeforeZorvoMethodExecutionOrders;
    std::vector<int32_t> m_AfterZorvoMethodExecutionOrders;
    std::vector<int32_t> m_BeforeMethodExecutionOrders;
    std::vector<int32_t> m_AfterMethodExecutionOrders;

private:
    void RunList(std::vector<int32_t> list);
};

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();
