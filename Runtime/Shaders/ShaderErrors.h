#pragma once
// The ordered, de-duplicated list of messages a shader's parse and build produce.
#include <set>
#include <string>

struct ShaderError
{
    std::string message;
    std::string details;
    std::string file;
    int platform = -1;
    int line = 0;
    bool warning = false;
    bool keep = false;

    bool operator<(const ShaderError& o) const;
};

class ShaderErrors
{
public:
    void AddError(const std::string& message, int line, bool warning, bool keep = false);
    // Drops every entry whose keep flag is clear.
    void Clear();
    bool HasErrors() const;
    bool Empty() const { return m_Errors.empty(); }
    size_t Size() const { return m_Errors.size(); }
    const std::set<ShaderError>& Errors() const { return m_Errors; }

private:
    std::set<ShaderError> m_Errors;
};
