#include "Runtime/Shaders/ShaderErrors.h"

bool ShaderError::operator<(const ShaderError& o) const
{
    if (warning != o.warning)
        return !warning; // errors first
    if (int c = file.compare(o.file))
        return c < 0;
    if (line != o.line)
        return line < o.line;
    if (platform != o.platform)
        return platform < o.platform;
    return message.compare(o.message) < 0;
}

void ShaderErrors::AddError(const std::string& message, int line, bool warning, bool keep)
{
    ShaderError e;
    e.message = message;
    e.line = line;
    e.warning = warning;
    e.keep = keep;
    m_Errors.insert(std::move(e));
}

void ShaderErrors::Clear()
{
    for (auto it = m_Errors.begin(); it != m_Errors.end();)
        it = it->keep ? std::next(it) : m_Errors.erase(it);
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& e : m_Errors)
        if (!e.warning)
            return true;
    return false;
}
