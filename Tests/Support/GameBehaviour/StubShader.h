#pragma once
// A stand-in shader for the game tests whose objects need a material but draw nothing: a shader of
// the given name with the given properties and one pass of empty GL ES 3 programs, made on the first
// call for its name and found by name after that.

#include "Runtime/Shaders/Shader.h"
#include "ScriptingAPI/Bindings/MaterialBindings.h"

#include <set>
#include <string>

namespace BehaviourTest
{
inline System::Ref<ZorvoEngine::Shader> StubShader(const char* name, const char* properties)
{
    static std::set<std::string> made;
    if (made.insert(name).second)
    {
        ::Shader* native = static_cast<::Shader*>(ProduceObject(ClassID_Shader, 0, kMemBaseObject, 0));
        native->SetScript(std::string("Shader \"") + name + "\" {\n  Properties { " + properties + " }\n" +
                          "  SubShader { Pass {\n"
                          "      Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3v\" } }\n"
                          "      Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3f\" } } } }\n}");
        native->SetName(name);
    }
    return ZorvoEngine::Shader::Find(System::String::New(name));
}
} // namespace BehaviourTest
