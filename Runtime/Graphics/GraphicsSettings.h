#pragma once
// The global manager in slot 6: the graphics settings of the content. The player reads the shaders
// that every build includes, to load them once the graphics device is up.

#include <vector>

#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/DeclareSerialize.h"

// Shader objects belong to the shader system; the settings only keep references to them, stored with
// the shader's class.
struct ShaderReference
{
    static constexpr int kClassID = ClassID_Shader;
};

// Shader variant collections likewise belong to the shader system.
struct ShaderVariantCollectionReference
{
    static constexpr int kClassID = ClassID_ShaderVariantCollection;
};

// The shader of a built-in render path and its mode (stored; not interpreted at run time).
struct BuiltinShaderSettings
{
    int m_Mode = 1;
    PPtr<ShaderReference> m_Shader;

    DECLARE_SERIALIZE(BuiltinShaderSettings)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Shader, "m_Shader");
    }
};

class GraphicsSettings : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, ClassID_GraphicsSettings)
    // Only the three modes go back to 1.
    void ResetToDefaults() override;

    BuiltinShaderSettings& GetDeferred() { return m_Deferred; }
    BuiltinShaderSettings& GetDeferredReflections() { return m_DeferredReflections; }
    BuiltinShaderSettings& GetLegacyDeferred() { return m_LegacyDeferred; }

    const std::vector<PPtr<ShaderReference>>& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    std::vector<PPtr<ShaderReference>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    std::vector<PPtr<ShaderVariantCollectionReference>>& GetPreloadedShaders() { return m_PreloadedShaders; }

    // Warms up every preloaded variant collection that can be found, through the warm-up the shader
    // system registers (nothing happens without one).
    void PrewarmPreloadedShaders();
    typedef void (*WarmUpFunc)(Object& variantCollection);
    static void SetWarmUpFunc(WarmUpFunc func);

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    std::vector<PPtr<ShaderReference>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollectionReference>> m_PreloadedShaders;
};

// The manager in slot 6, or null.
GraphicsSettings* GetGraphicsSettingsPtr();

// Hands the class's implementation to the class registry (before the engine registers its classes).
void RegisterGraphicsSettingsClass();
