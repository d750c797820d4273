#pragma once
// The text that accompanies log messages from script code: exceptions and call stacks turned into
// lines of "Namespace.Class:Method(Params) (at file:line)", and raw runtime stack text cleaned up.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <string>
#include <vector>

namespace ZorvoEngine
{
// One frame of a call stack as the text is formatted from it (see RuntimeCurrentFrames for the
// frames the runtime records).
struct StackFrameInfo
{
    const System::MethodDef* method = nullptr; // null: the frame is skipped
    const System::ClassInfo* declaringClass = nullptr;
    std::vector<std::string> parameterTypeNames;
    std::string fileName; // empty: no location
    int lineNumber = 0;
};

class StackTraceUtility : public System::Object
{
    ZORVO_CLASS(StackTraceUtility, System::Object)

    static System::Ref<System::String> s_ProjectFolder;

    static void SetProjectFolder(const System::Ref<System::String>& folder);
    static System::Ref<System::String> ExtractStackTrace();
    static void ExtractStringFromExceptionInternal(const System::Ref<System::Object>& exception,
                                                   System::Ref<System::String>& message,
                                                   System::Ref<System::String>& stackTrace);
    static System::Ref<System::String> ExceptionText(const System::Ref<System::Object>& exception);
    static System::Ref<System::String> PostprocessStacktrace(const System::Ref<System::String>& text, bool strip);
    static System::Ref<System::String> FormatFrames(const std::vector<StackFrameInfo>& frames);
    static bool IsSystemFrame(const System::Ref<System::Object>& line);
};

// Makes sure the classes of this library are described in the engine's image.
void RegisterScriptingAttributeClasses();
} // namespace ZorvoEngine
