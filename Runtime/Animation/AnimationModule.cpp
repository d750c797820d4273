#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/Core/PropertyNameIDs.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Player/ModuleRegistration.h"

namespace
{
void AnimationModuleStartup()
{
    animcore::InitializeMuscleCurveNames();
    GenericAnimationBindingCache::Create();
}
void AnimationModuleIdentity() {}
void AnimationModuleShutdown() { GenericAnimationBindingCache::Destroy(); }

void RegisterAnimationCallbacks()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.arrays[kModuleCallbackIdentity].Register(&AnimationModuleIdentity);
    callbacks.arrays[kModuleCallbackInitialize].Register(&AnimationModuleStartup);
    callbacks.arrays[kModuleCallbackShutdown].Register(&AnimationModuleShutdown);
}
} // namespace

void RegisterAnimationModule()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddModuleClassRegistration(&RegisterAnimationClasses);
    AddModuleCallbackRegistration(&RegisterAnimationCallbacks);
}
