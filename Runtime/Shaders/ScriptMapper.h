#pragma once
// The global manager that finds shaders by name, with the fixed table of legacy aliases.
#include <map>
#include <string>

#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

class Shader;

struct ShaderPPtrLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const { return a.GetInstanceID() < b.GetInstanceID(); }
};

struct NameToObjectMap
{
    DECLARE_SERIALIZE(NameToObjectMap)
    std::map<PPtr<Shader>, std::string, ShaderPPtrLess> m_ObjectToName;
    std::multimap<std::string, PPtr<Shader>> m_NameToObject;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (TransferFunction::IsReading())
            m_ObjectToName.clear();
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        if (TransferFunction::IsReading())
            RebuildIndex();
    }

    void RebuildIndex();
    void Add(Shader* shader, const std::string& name);
    Shader* Find(const std::string& name) const;
};

class ScriptMapper : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ScriptMapper, GlobalGameManager, ClassID_ScriptMapper)

    Shader* FindShader(const std::string& name) const;
    void AddShader(Shader* shader, const std::string& name) { m_Shaders.Add(shader, name); }
    NameToObjectMap& GetShaders() { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }

private:
    NameToObjectMap m_Shaders;
    bool m_PreloadShaders;
};

// The new name of an old built-in shader name; null when the name has no alias.
const char* FindLegacyShaderAlias(const std::string& name);
// The manager in slot 4, or null.
ScriptMapper* GetScriptMapperPtr();
void RegisterScriptMapperClass();
