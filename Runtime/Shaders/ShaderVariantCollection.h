#pragma once
// Lists, per shader, the keyword combinations and pass types the game needs, and warms them up.
#include <map>
#include <vector>

#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class Shader;

class ShaderVariantCollection : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ShaderVariantCollection, NamedObject, ClassID_ShaderVariantCollection)

    struct VariantInfo
    {
        ShaderKeywordSet keywords;
        int passType = 0;
    };
    struct ShaderInfo
    {
        std::vector<VariantInfo> variants;
    };

    void PostLoad(int) override {}

    void WarmUp();
    bool IsWarmedUp() const { return m_WarmedUp; }
    std::map<PPtr<Shader>, ShaderInfo, ShaderPPtrLess>& GetShaders() { return m_Shaders; }
    // Passes applied by the last warm-up, as (shader instance ID, pass light mode) for tests.
    const std::vector<std::pair<int, int>>& GetWarmedPasses() const { return m_WarmedPasses; }

private:
    void WarmUpVariants();

    std::map<PPtr<Shader>, ShaderInfo, ShaderPPtrLess> m_Shaders;
    bool m_WarmedUp;
    std::vector<std::pair<int, int>> m_WarmedPasses;
};

void RegisterShaderVariantCollectionClass();
