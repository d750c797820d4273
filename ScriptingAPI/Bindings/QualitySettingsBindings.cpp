#include "ScriptingAPI/Bindings/QualitySettingsBindings.h"

#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

Ref<Array<Ref<String>>> QualitySettings::get_names()
{
    return ZORVO_ICALL(Ref<Array<Ref<String>>>(), "ZorvoEngine.QualitySettings::get_names()")();
}
int32_t QualitySettings::GetQualityLevel()
{
    return ZORVO_ICALL(int32_t(), "ZorvoEngine.QualitySettings::GetQualityLevel()")();
}
void QualitySettings::IncreaseLevel(bool applyExpensiveChanges)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.QualitySettings::IncreaseLevel(System.Boolean)")(applyExpensiveChanges ? 1 : 0);
}
int32_t QualitySettings::get_activeColorSpace()
{
    return ZORVO_ICALL(int32_t(), "ZorvoEngine.QualitySettings::get_activeColorSpace()")();
}
void QualitySettings::DecreaseLevel(bool applyExpensiveChanges)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.QualitySettings::DecreaseLevel(System.Boolean)")(applyExpensiveChanges ? 1 : 0);
}

namespace
{
Ref<Array<Ref<String>>> Quality_get_names()
{
    const std::vector<std::string> names = GetQualitySettings().GetQualityNames();
    Ref<Array<Ref<String>>> array = Array<Ref<String>>::New(static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = ScriptingStringNew(names[i].c_str());
    return array;
}
int32_t Quality_GetQualityLevel() { return GetQualitySettings().GetQualityLevel(); }
void Quality_IncreaseLevel(int32_t applyExpensive)
{
    ::QualitySettings& q = GetQualitySettings();
    q.SetQualityLevel(q.GetQualityLevel() + 1, applyExpensive != 0);
}
void Quality_DecreaseLevel(int32_t applyExpensive)
{
    ::QualitySettings& q = GetQualitySettings();
    q.SetQualityLevel(q.GetQualityLevel() - 1, applyExpensive != 0);
}
// Without player settings (before they load) the colour space is gamma.
int32_t Quality_get_activeColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetDesiredColorSpace() : 0;
}
} // namespace

void RegisterQualitySettingsInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::get_names", &Quality_get_names);
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::GetQualityLevel", &Quality_GetQualityLevel);
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::IncreaseLevel", &Quality_IncreaseLevel);
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::DecreaseLevel", &Quality_DecreaseLevel);
    RegisterTypedInternalCall("ZorvoEngine.QualitySettings::get_activeColorSpace", &Quality_get_activeColorSpace);
}
} // namespace ZorvoEngine
