#pragma once
// Shader text for the drawing tests and benchmarks: one pass, its state lines given, whose vertex and
// fragment programs are both the same GL ES 3 program made of the two stage texts.

#include <string>

inline std::string OnePassGLES3ShaderText(const std::string& name, const std::string& properties, const std::string& passState,
                                          const char* vertex, const char* fragment)
{
    const std::string program = std::string("!!GLES3#ifdef VERTEX\n") + vertex + "#endif\n#ifdef FRAGMENT\n" + fragment + "#endif\n";
    auto block = [&](const char* kind) { return std::string("    Program \"") + kind + "\" { SubProgram \"gles3 \" { \"" + program + "\" } }\n"; };
    return "Shader \"" + name + "\" {\n" + (properties.empty() ? std::string() : "  Properties { " + properties + " }\n") +
           "  SubShader { Pass {\n    " + passState + "\n" + block("vp") + block("fp") + "  } }\n}";
}
