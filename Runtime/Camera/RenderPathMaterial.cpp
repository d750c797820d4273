#include "Runtime/Camera/RenderPathMaterial.h"

#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

Material* GetRenderPathMaterial(const BuiltinShaderSettings& settings, Material*& slot, int minimumPasses)
{
    Shader* shader = PPtr<Shader>::Deref(settings.m_Shader.GetInstanceID());
    if (shader == nullptr)
        return slot;
    const Quillon::RuntimeShader* form = shader->GetParsedForm();
    const int passes = form != nullptr && !form->subShaders.empty() ? form->GetActiveSubShader().GetPassCount() : 0;
    if (passes < minimumPasses)
    {
        LogMessage(FormatString("This custom render path shader needs to have at least %i passes.", minimumPasses).c_str(), 0, __FILE__,
                   __LINE__, kModeError, shader->GetInstanceID());
        return slot;
    }
    if (slot == nullptr)
        slot = Material::CreateFromShader(shader, 61);
    else if (slot->GetShader() != shader)
        slot->SetShader(shader);
    return slot;
}
