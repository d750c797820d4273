#include "Runtime/Shaders/Shader.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_OBJECT_CLASS(Shader)

namespace
{
Shader* g_ErrorShader = nullptr;
bool g_ErrorShaderLooked = false;
Shader* g_ClearShader = nullptr;
Quillon::RuntimeShader* g_SharedErrorForm = nullptr;
std::vector<int> g_PendingErrorFallback;
std::vector<int> g_PendingRecheck;

class DependencyLookup : public Quillon::ShaderLookup
{
public:
    DependencyLookup(std::vector<PPtr<Shader>>& dependencies, bool baked) : m_Dependencies(dependencies), m_Baked(baked) {}
    Quillon::RuntimeShader* FindShader(const std::string& name, bool& found) override
    {
        Shader* shader = FindShaderForDependency(name, m_Dependencies, m_Baked);
        found = shader != nullptr;
        if (shader == nullptr)
            return nullptr;
        shader->EnsureParsed();
        return shader->GetParsedForm();
    }

private:
    std::vector<PPtr<Shader>>& m_Dependencies;
    bool m_Baked;
};
}

Shader* FindShaderForDependency(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    // Resolving may parse other shaders, which changes the name used in messages.
    std::string current = Quillon::g_CurrentShaderName;
    Shader* found = nullptr;
    if (baked)
    {
        const char* alias = FindLegacyShaderAlias(name);
        for (const PPtr<Shader>& d : dependencies)
        {
            Shader* s = d;
            if (s == nullptr)
                continue;
            s->EnsureParsed();
            if (s->GetShaderName() == name || (alias != nullptr && s->GetShaderName() == alias))
            {
                found = s;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
        found = mapper->FindShader(name);
    else
        LogMessageOnce("Script mapper not found: shaders cannot be found by name", kModeError, 0);
    Quillon::g_CurrentShaderName = current;
    if (found == nullptr)
        return nullptr;
    found->EnsureParsed();
    Quillon::g_CurrentShaderName = current;
    if (!baked)
    {
        PPtr<Shader> ref(found);
        if (std::find(dependencies.begin(), dependencies.end(), ref) == dependencies.end())
            dependencies.push_back(ref);
    }
    return found;
}

Shader::Shader(int memLabel)
    : TextAsset(memLabel), m_ParsedForm(nullptr), m_ShadowCasterPass(nullptr), m_ShadowCasterPassIndex(0),
      m_ShaderIsBaked(false), m_NeedsParsing(false)
{
    Quillon::InitDefaultTexEnvs();
    m_ParsedForm = g_SharedErrorForm;
    FindShadowCasterPass();
}

Shader::~Shader()
{
    if (g_ErrorShader == this)
    {
        g_ErrorShader = nullptr;
        g_ErrorShaderLooked = false;
    }
    if (g_ClearShader == this)
        g_ClearShader = nullptr;
}

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    if (transfer.IsWriting())
    {
        // A written shader always counts as baked.
        bool baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked");
    }
    else
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)

void Shader::ReleaseParsedForm()
{
    if (m_ParsedForm != nullptr && m_ParsedForm != g_SharedErrorForm)
        ZORVO_DELETE(m_ParsedForm, kMemShader);
    m_ParsedForm = nullptr;
}

void Shader::PostLoadThreaded()
{
    if (m_ParsedForm == g_SharedErrorForm)
    {
        m_ParsedForm = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        m_NeedsParsing = true;
    }
}

void Shader::PostLoad(int mode)
{
    TextAsset::PostLoad(mode);
    ParseText(m_Script);
    FindShadowCasterPass();
}

void Shader::CleanupBeforeDestroy()
{
    ReleaseParsedForm();
    m_ShadowCasterPass = nullptr;
    TextAsset::CleanupBeforeDestroy();
}

bool Shader::SetScript(const std::string& text)
{
    m_Script = text;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    ParseText(m_Script);
    FindShadowCasterPass();
    return m_ParsedForm != g_SharedErrorForm;
}

void Shader::EnsureParsed()
{
    if (!m_NeedsParsing)
        return;
    std::string current = Quillon::g_CurrentShaderName;
    ParseText(m_Script);
    FindShadowCasterPass();
    Quillon::g_CurrentShaderName = current;
}

void Shader::ParseText(const std::string& text)
{
    m_NeedsParsing = false;
    ReleaseParsedForm();
    ShaderErrors errors;
    Quillon::ParserShader* parsed = nullptr;
    DependencyLookup lookup(m_Dependencies, m_ShaderIsBaked);
    if (!m_ShaderIsBaked)
        m_Dependencies.clear();
    Quillon::RuntimeShader* form = Quillon::ParseShader(text.data(), text.size(), &parsed, errors,
                                                        Quillon::GetShaderDevice().GetRenderer(), &lookup, IsPersistent());
    Quillon::DestroyParserShader(parsed);
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_ShaderName = Quillon::g_CurrentShaderName;
    for (const ShaderError& e : errors.Errors())
    {
        std::string message = FormatString("Shader error in '%s': %s at line %d", m_ShaderName.c_str(), e.message.c_str(), e.line);
        LogMessage(message.c_str(), 0, "", e.line, e.warning ? kModeWarning : kModeError, GetInstanceID());
    }
    if (form == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        m_ParsedForm = g_SharedErrorForm;
        return;
    }
    m_ParsedForm = form;
}

void Shader::FindShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_ParsedForm == nullptr)
        return;
    m_ParsedForm->ChooseSubShaders();
    for (Quillon::SubShader* s : m_ParsedForm->subShaders)
        for (size_t i = 0; i < s->passes.size(); ++i)
        {
            auto it = s->passes[i]->tags.find(Quillon::kTagLightMode);
            if (it != s->passes[i]->tags.end() && StrICmp(Quillon::GetShaderTagName(it->second), "SHADOWCASTER") == 0)
            {
                m_ShadowCasterPass = s->passes[i];
                m_ShadowCasterPassIndex = int(i);
                return;
            }
        }
}

bool Shader::IsSupported() const
{
    return m_ParsedForm != g_SharedErrorForm;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_ParsedForm != nullptr ? m_ParsedForm->activeSubShader : 0;
}

Quillon::PropertySheet* Shader::CreatePropertySheet(int memLabel) const
{
    return m_ParsedForm != nullptr ? m_ParsedForm->MakeProperties(MemLabelIdentifier(memLabel)) : nullptr;
}

Quillon::Pass* Shader::GetShadowCasterPassOfSubShader(int index, int& passIndex) const
{
    passIndex = 0;
    if (m_ParsedForm == nullptr || index < 0 || index >= int(m_ParsedForm->subShaders.size()))
        return nullptr;
    const Quillon::SubShader& s = *m_ParsedForm->subShaders[size_t(index)];
    if (s.shadowCasterPass < 0 || s.shadowCasterPass >= int(s.passes.size()))
        return nullptr;
    passIndex = s.shadowCasterPass;
    return s.passes[size_t(s.shadowCasterPass)];
}

int Shader::FindSubShaderWithTagValue(int tagID, int valueID) const
{
    if (m_ParsedForm == nullptr)
        return -1;
    for (size_t i = 0; i < m_ParsedForm->subShaders.size(); ++i)
    {
        auto it = m_ParsedForm->subShaders[i]->tags.find(tagID);
        if (it != m_ParsedForm->subShaders[i]->tags.end() && it->second == valueID)
            return int(i);
    }
    return -1;
}

bool Shader::IsBatchingDisabled(int lodFade) const
{
    if (m_ParsedForm == nullptr)
        return false;
    return m_ParsedForm->batchingMode == 1 || (m_ParsedForm->batchingMode == 2 && lodFade != 0);
}

Shader* Shader::GetDependency(const std::string& name) const
{
    if (m_ParsedForm == nullptr)
        return nullptr;
    const char* shaderName = m_ParsedForm->FindDependency(name);
    if (shaderName == nullptr || shaderName[0] == 0)
        return nullptr;
    std::vector<PPtr<Shader>> dependencies = m_Dependencies;
    return FindShaderForDependency(shaderName, dependencies, m_ShaderIsBaked);
}

Shader* Shader::GetErrorShader()
{
    if (g_ErrorShader != nullptr || g_ErrorShaderLooked)
        return g_ErrorShader;
    g_ErrorShaderLooked = true;
    Object* resource = GetBuiltinResourceManager().GetResource(ClassID_Shader, "Internal-ErrorShader.shader");
    g_ErrorShader = dynamic_object_cast<Shader>(resource);
    if (g_ErrorShader == nullptr)
    {
        LogMessageOnce("Internal-ErrorShader.shader not found", kModeError, 0);
        return nullptr;
    }
    if (g_ErrorShader->m_ParsedForm != nullptr && g_ErrorShader->m_ParsedForm != g_SharedErrorForm)
        g_SharedErrorForm = g_ErrorShader->m_ParsedForm;
    Quillon::SetErrorShader(g_SharedErrorForm);
    return g_ErrorShader;
}

Shader* Shader::GetClearShader()
{
    if (g_ClearShader == nullptr)
        g_ClearShader = dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, "Internal-Clear.shader"));
    return g_ClearShader;
}

Quillon::RuntimeShader* Shader::GetSharedErrorForm()
{
    return g_SharedErrorForm;
}

void Shader::UnloadErrorForm()
{
    if (g_ErrorShader != nullptr && g_ErrorShader->m_ParsedForm == g_SharedErrorForm)
        g_ErrorShader->m_ParsedForm = nullptr;
    if (g_SharedErrorForm != nullptr)
        ZORVO_DELETE(g_SharedErrorForm, kMemShader);
    g_SharedErrorForm = nullptr;
    Quillon::SetErrorShader(nullptr);
}

int Shader::GetGlobalMaximumLOD()
{
    return Quillon::GetGlobalMaximumLOD();
}

void Shader::QueueErrorFallback(Shader* shader)
{
    if (shader != nullptr)
        g_PendingErrorFallback.push_back(shader->GetInstanceID());
}

void Shader::QueueSubShaderRecheck(Shader* shader)
{
    if (shader != nullptr)
        g_PendingRecheck.push_back(shader->GetInstanceID());
}

void Shader::ProcessPendingFallbacks()
{
    if (g_PendingErrorFallback.empty() && g_PendingRecheck.empty())
        return;
    for (int id : g_PendingRecheck)
    {
        Shader* s = PPtr<Shader>::Deref(id);
        if (s == nullptr || s->m_ParsedForm == nullptr || s->m_ParsedForm == g_SharedErrorForm)
            continue;
        s->m_ParsedForm->RemoveUnsupportedSubShaders();
        if (s->m_ParsedForm->subShaders.empty())
            g_PendingErrorFallback.push_back(id);
    }
    g_PendingRecheck.clear();
    for (int id : g_PendingErrorFallback)
    {
        Shader* s = PPtr<Shader>::Deref(id);
        if (s == nullptr || s->m_ParsedForm == g_SharedErrorForm)
            continue;
        s->ReleaseParsedForm();
        s->m_ParsedForm = g_SharedErrorForm;
        s->m_ShadowCasterPass = nullptr;
        s->m_ShadowCasterPassIndex = 0;
    }
    g_PendingErrorFallback.clear();
}

void Shader::DeleteAllShaders(const std::vector<Shader*>& shaders)
{
    for (Shader* s : shaders)
    {
        if (s->m_ParsedForm == g_SharedErrorForm)
            continue;
        s->ReleaseParsedForm();
        s->m_ShadowCasterPass = nullptr;
        s->m_ShadowCasterPassIndex = 0;
        s->m_NeedsParsing = true;
    }
}

void Shader::RecreateAllShaders(const std::vector<Shader*>& shaders)
{
    for (Shader* s : shaders)
    {
        if (s == g_ErrorShader)
            continue;
        s->ParseText(s->m_Script);
        s->FindShadowCasterPass();
    }
    // Materials rebuild their hashes at their next pass.
    std::vector<Object*> materials;
    FindObjectsOfType(ClassID_Material, materials, false);
    for (Object* m : materials)
        static_cast<Material*>(m)->SetHashesDirty();
}

void Shader::ReloadAllShaders()
{
    std::vector<Object*> objects;
    FindObjectsOfType(ClassID_Shader, objects, false);
    std::vector<Shader*> shaders;
    for (Object* o : objects)
        shaders.push_back(static_cast<Shader*>(o));
    DeleteAllShaders(shaders);
    RecreateAllShaders(shaders);
}

void Shader::ResetStatics()
{
    g_ErrorShader = nullptr;
    g_ErrorShaderLooked = false;
    g_ClearShader = nullptr;
    g_PendingErrorFallback.clear();
    g_PendingRecheck.clear();
}

void RegisterShaderClass()
{
    SetClassImplementation(ClassID_Shader, &Shader::ProduceInstance, int(sizeof(Shader)));
}
