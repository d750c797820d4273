#pragma once
// A text asset class kept so that data holding objects of it still loads; it adds two run-time strings.
#include <string>

#include "Runtime/Mono/MonoScript.h"

class CGProgram : public TextAsset
{
    DECLARE_OBJECT_CLASS(CGProgram, TextAsset, ClassID_CGProgram)
public:
    explicit CGProgram(int memLabel) : TextAsset(memLabel) {}
    // The declared name: the second run-time string, empty unless set at run time.
    const std::string& GetClassNameText() const override { return m_SecondRuntimeString; }

private:
    std::string m_FirstRuntimeString;
    std::string m_SecondRuntimeString;
};

void RegisterCGProgramClass();
