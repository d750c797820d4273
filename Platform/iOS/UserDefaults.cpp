#include "Platform/iOS/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Platform/iOS/Folders.h"

namespace ios
{
// File format: one entry per line, "<type>\t<key>\t<value>", with backslash, tab, newline and
// carriage return escaped in keys and texts. Numbers are written in full precision.
namespace
{
std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c != '\\' || i + 1 == text.size())
        {
            out += c;
            continue;
        }
        char n = text[++i];
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

bool IsIntegerType(char type)
{
    return std::strchr("cCiIsSlLqQ", type) != nullptr && type != 0;
}

std::unique_ptr<UserDefaults> gStandard;

// The suffix mkstemp gives a rewrite's temporary file: a dot and six letters or digits.
constexpr size_t kTemporarySuffix = 7;

bool IsTemporaryOf(const std::string& name, const std::string& file)
{
    if (name.size() != file.size() + kTemporarySuffix || name.compare(0, file.size(), file) != 0 ||
        name[file.size()] != '.')
        return false;
    for (size_t i = file.size() + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A rewrite cut short by a kill leaves its temporary file beside the file; the next load removes it.
void RemoveLeftTemporaries(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string name = file.filename().string();
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        if (!IsTemporaryOf(it->path().filename().string(), name))
            continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored))
            fs::remove(it->path(), ignored);
    }
}
}

UserDefaults& UserDefaults::Standard()
{
    if (!gStandard)
    {
        EnsureDirectory(PreferencesDirectory());
        gStandard = std::make_unique<UserDefaults>(PreferencesDirectory() + "/UserDefaults.txt");
    }
    return *gStandard;
}

void UserDefaults::ResetStandard()
{
    gStandard.reset();
}

UserDefaults::UserDefaults(std::string path) : m_Path(std::move(path))
{
    Load();
}

void UserDefaults::Load()
{
    RemoveLeftTemporaries(m_Path);
    std::ifstream in(m_Path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        size_t tab1 = line.find('\t');
        if (tab1 != 1)
            continue;
        size_t tab2 = line.find('\t', 2);
        if (tab2 == std::string::npos)
            continue;
        DefaultsValue value;
        value.type = line[0];
        std::string key = Unescape(line.substr(2, tab2 - 2));
        std::string body = line.substr(tab2 + 1);
        if (value.type == '@')
            value.text = Unescape(body);
        else if (IsIntegerType(value.type))
            value.integer = std::strtoll(body.c_str(), nullptr, 10);
        else if (value.type == 'f' || value.type == 'd')
            value.real = std::strtod(body.c_str(), nullptr);
        else
            continue;
        m_Values[key] = value;
    }
}

bool UserDefaults::Get(const std::string& key, DefaultsValue& value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return false;
    value = it->second;
    return true;
}

void UserDefaults::SetInteger(const std::string& key, int64_t value, char type)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    DefaultsValue v;
    v.type = IsIntegerType(type) ? type : 'q';
    v.integer = value;
    m_Values[key] = v;
}

void UserDefaults::SetFloat(const std::string& key, float value) { SetReal(key, value, 'f'); }

void UserDefaults::SetDouble(const std::string& key, double value) { SetReal(key, value, 'd'); }

void UserDefaults::SetReal(const std::string& key, double value, char type)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    DefaultsValue v;
    v.type = type;
    v.real = value;
    m_Values[key] = v;
}

void UserDefaults::SetString(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    DefaultsValue v;
    v.type = '@';
    v.text = value;
    m_Values[key] = v;
}

void UserDefaults::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values.erase(key);
}

bool UserDefaults::Synchronize()
{
    std::ostringstream out;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const auto& [key, value] : m_Values)
        {
            out << value.type << '\t' << Escape(key) << '\t';
            if (value.type == '@')
                out << Escape(value.text);
            else if (IsIntegerType(value.type))
                out << value.integer;
            else
            {
                char buffer[64];
                std::snprintf(buffer, sizeof(buffer), "%.17g", value.real);
                out << buffer;
            }
            out << '\n';
        }
    }
    const std::string text = out.str();
    // Written beside the file and renamed over it, so a reader never sees half a file.
    std::string temporary = m_Path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < text.size())
    {
        ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
        {
            close(fd);
            unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    fchmod(fd, 0600);
    bool ok = fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
}
