#pragma once
// The shader asset: shader-language text with its precompiled programs, and the runtime form built
// from it. A text that yields no usable form leaves the shader on the shared error form.
#include <string>
#include <vector>

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/PPtr.h"

namespace Quillon
{
class RuntimeShader;
class Pass;
class PropertySheet;
}

class Shader : public TextAsset
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Shader, TextAsset, ClassID_Shader)
    ~Shader() override;

    void PostLoadThreaded() override;
    void PostLoad(int mode) override;
    void CleanupBeforeDestroy() override;

    bool SetScript(const std::string& text);
    void EnsureParsed();
    const std::string& GetShaderName() const { return m_ShaderName; }
    bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    Quillon::PropertySheet* CreatePropertySheet(int memLabel) const;
    Quillon::RuntimeShader* GetParsedForm() const { return m_ParsedForm; }
    Quillon::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPassIndex; }
    Quillon::Pass* GetShadowCasterPassOfSubShader(int subShaderIndex, int& passIndex) const;
    int FindSubShaderWithTagValue(int tagID, int valueID) const;
    bool IsBatchingDisabled(int lodFade) const;
    Shader* GetDependency(const std::string& name) const;
    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    bool NeedsParsing() const { return m_NeedsParsing; }

    static Shader* GetErrorShader();
    static Shader* GetDefault() { return GetErrorShader(); }
    static Shader* GetClearShader();
    static Quillon::RuntimeShader* GetSharedErrorForm();
    static void UnloadErrorForm();
    static int GetGlobalMaximumLOD();
    static void QueueErrorFallback(Shader* shader);
    static void QueueSubShaderRecheck(Shader* shader);
    static void ProcessPendingFallbacks();
    static void DeleteAllShaders(const std::vector<Shader*>& shaders);
    static void RecreateAllShaders(const std::vector<Shader*>& shaders);
    static void ReloadAllShaders();
    // Forgets the cached built-in shaders and pending lists (engine shutdown and tests).
    static void ResetStatics();

private:
    void ParseText(const std::string& text);
    void FindShadowCasterPass();
    void ReleaseParsedForm();

    Quillon::RuntimeShader* m_ParsedForm;
    Quillon::Pass* m_ShadowCasterPass;
    int m_ShadowCasterPassIndex;
    std::string m_ShaderName;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_NeedsParsing;
};

// Finds a shader by its declared name for fallbacks, UsePass and dependencies: among the baked
// dependency list when `baked`, else among the loaded shaders (recording it in the list).
Shader* FindShaderForDependency(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked);

void RegisterShaderClass();
