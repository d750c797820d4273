#pragma once
// The user defaults: a typed key-value store kept in one file, rewritten whole and atomically
// (written beside the file, then renamed over it) on every synchronisation.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace ios
{
// A stored value with the type code of the platform's number objects: 'c' 'C' 's' 'S' 'i' 'I' 'l'
// 'L' 'q' 'Q' integers, 'f' float, 'd' double; '@' a string.
struct DefaultsValue
{
    char type = '@';
    int64_t integer = 0;
    double real = 0;
    std::string text;

    bool IsString() const { return type == '@'; }
    bool IsNumber() const { return type != '@'; }
};

class UserDefaults
{
public:
    // The shared store, at the application's Library/Preferences file; loaded on first use.
    static UserDefaults& Standard();
    // Tests: forget the shared store (it is loaded again from its file on next use).
    static void ResetStandard();

    explicit UserDefaults(std::string path);

    bool Get(const std::string& key, DefaultsValue& value) const;
    void SetInteger(const std::string& key, int64_t value, char type = 'q');
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, const std::string& value);
    void Remove(const std::string& key);
    // Writes the store to its file now; false when the file could not be written.
    bool Synchronize();
    const std::string& Path() const { return m_Path; }

private:
    // A float ('f') or double ('d') value under the key.
    void SetReal(const std::string& key, double value, char type);

    void Load();
    mutable std::mutex m_Mutex;
    std::string m_Path;
    std::map<std::string, DefaultsValue> m_Values;
};
}
