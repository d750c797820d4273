#include "ScriptingAPI/UI/UIHelpers.h"

#include "Runtime/Utilities/Log.h"

namespace ZorvoEngine::UI
{
void LogDoubleRelease()
{
    ErrorString("The pool already holds this instance on top of its stack: it was released twice");
}
} // namespace ZorvoEngine::UI
