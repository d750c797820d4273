#include "Game/Foundation/BundleCatalog.h"

#include "Game/Assets/PathUtil.h"
#include "Game/Foundation/AtomicFile.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Utilities/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Game
{
using Json = nlohmann::ordered_json;

void BundleCatalog::Add(const std::string& assetName, const BundleCatalogEntry& entry)
{
    if (m_Index.count(assetName))
    {
        WarningString("BundleCatalog: duplicate asset " + assetName);
        return;
    }
    m_Index[assetName] = m_Entries.size();
    m_Entries.emplace_back(assetName, entry);
}

const BundleCatalogEntry* BundleCatalog::Find(const std::string& assetName) const
{
    auto it = m_Index.find(assetName);
    return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
}

std::string BundleCatalog::PathOf(const std::string& folder, const std::string& fileName)
{
    return folder.empty() || folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
}

BundleCatalog BundleCatalog::Load(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        System::ThrowInvalidOperationException(("Cannot open the catalogue " + path).c_str());
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return Parse(text, path);
}

namespace
{
// A whole-number field of an entry: a fraction is cut off as before; a number beyond the 64-bit range
// (or not a number) makes the catalogue bad instead of an undefined conversion.
int64_t WholeNumberField(const Json& entry, const char* key, const std::string& source)
{
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_float())
        return entry.value(key, int64_t{0});
    const double value = it->get<double>();
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        System::ThrowInvalidOperationException(("Bad catalogue " + source + ": " + key + " is out of range").c_str());
    return static_cast<int64_t>(value);
}
} // namespace

BundleCatalog BundleCatalog::Parse(std::string text, const std::string& source)
{
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        text.erase(0, 3);
    BundleCatalog c;
    try
    {
        // Each entry is taken into the catalogue as soon as it is read and left out of the parsed
        // document: kept there, every new name would be searched among all before it.
        std::string topKey, entryName;
        bool inEntries = false; // inside the object of the top-level "entries"
        const Json::parser_callback_t take = [&](int depth, Json::parse_event_t event, Json& parsed) {
            if (depth == 1 && event == Json::parse_event_t::key)
                topKey = parsed.get<std::string>();
            else if (depth == 1 && event == Json::parse_event_t::object_start)
                inEntries = topKey == "entries";
            else if (depth == 1 && event == Json::parse_event_t::object_end)
                inEntries = false;
            else if (depth == 2 && inEntries && event == Json::parse_event_t::key)
                entryName = parsed.get<std::string>();
            else if (depth == 2 && inEntries &&
                     (event == Json::parse_event_t::value || event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end))
            {
                if (!parsed.is_object())
                    System::ThrowInvalidOperationException(("Bad catalogue " + source + ": entry " + entryName + " is not an object").c_str());
                c.Add(entryName, BundleCatalogEntry(parsed.value("text", std::string()), parsed.value("resourcePath", std::string()),
                                                    parsed.value("bundleName", std::string()),
                                                    WholeNumberField(parsed, "bundleVersion", source), WholeNumberField(parsed, "size", source)));
                return false;
            }
            return true;
        };
        const Json j = Json::parse(text, take);
        if (!j.is_object())
            System::ThrowInvalidOperationException(("Bad catalogue " + source + ": not an object").c_str());
        c.version = j.value("version", std::string());
        if (const auto it = j.find("entries"); it != j.end() && !it->is_object())
            System::ThrowInvalidOperationException(("Bad catalogue " + source + ": entries is not an object").c_str());
    }
    catch (const nlohmann::json::exception& e)
    {
        System::ThrowInvalidOperationException(("Bad catalogue " + source + ": " + e.what()).c_str());
    }
    return c;
}

std::string BundleCatalog::ToText(const BundleCatalog& catalog)
{
    Json j;
    j["version"] = catalog.version;
    Json entries = Json::object();
    // The names are unique already (m_Index): appended in order without the object's key search,
    // which would make a large catalogue quadratic.
    auto& members = entries.get_ref<Json::object_t&>();
    members.reserve(catalog.m_Entries.size());
    for (const auto& [name, e] : catalog.m_Entries)
        members.push_back({name, Json{{"text", e.text},
                                      {"resourcePath", e.resourcePath},
                                      {"bundleName", e.bundleName},
                                      {"bundleVersion", e.bundleVersion},
                                      {"size", e.size}}});
    j["entries"] = std::move(entries);
    return j.dump(2);
}

void BundleCatalog::Save(const BundleCatalog& catalog, const std::string& folder, const std::string& fileName,
                         bool encipher)
{
    std::string text = ToText(catalog);
    if (encipher)
        text = PathUtil::Encipher(text);
    std::string error;
    if (!WriteFileAtomically(PathOf(folder, fileName), reinterpret_cast<const uint8_t*>(text.data()), text.size(), &error))
        System::ThrowInvalidOperationException(("Cannot store the catalogue: " + error).c_str());
}
} // namespace Game
