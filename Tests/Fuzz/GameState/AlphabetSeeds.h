#pragma once
// Seeds of the text harnesses that read each input byte as a character of their own alphabet: the
// strings of the game sample's content descriptions that hold one of the given marks (placeholders,
// formulas, tags), each turned into the bytes its harness reads back as that text.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace AlphabetSeeds
{
inline void CollectStrings(const nlohmann::json& j, std::string_view marks, std::vector<std::string>& out)
{
    if (j.is_string())
    {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.find_first_of(marks) != std::string::npos)
            out.push_back(s);
    }
    else if (j.is_structured())
        for (const nlohmann::json& e : j)
            CollectStrings(e, marks, out);
}

// Byte i is the alphabet's character i; a character not in it becomes the alphabet's last.
inline std::vector<uint8_t> Encode(std::u16string_view alphabet, std::string_view text)
{
    std::vector<uint8_t> bytes;
    for (const char c : text)
    {
        const size_t at = alphabet.find(static_cast<char16_t>(static_cast<unsigned char>(c)));
        bytes.push_back(static_cast<uint8_t>(at == std::u16string_view::npos ? alphabet.size() - 1 : at));
    }
    return bytes;
}

// WRITER FOLDER JSON...: each marked string behind the prefix the harness wants for it (by its number).
inline int Write(int argc, char** argv, std::string_view marks, std::u16string_view alphabet,
                 const std::function<std::vector<uint8_t>(size_t)>& prefix)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s FOLDER DESCRIPTION...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> texts;
    for (int a = 2; a < argc; ++a)
    {
        std::ifstream in(argv[a], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
        if (j.is_discarded())
        {
            std::fprintf(stderr, "%s does not read as JSON\n", argv[a]);
            return 1;
        }
        CollectStrings(j, marks, texts);
    }
    if (texts.empty())
    {
        std::fprintf(stderr, "no text holds one of \"%s\"\n", std::string(marks).c_str());
        return 1;
    }
    for (size_t i = 0; i < texts.size(); ++i)
    {
        std::vector<uint8_t> seed = prefix(i);
        const std::vector<uint8_t> body = Encode(alphabet, texts[i]);
        seed.insert(seed.end(), body.begin(), body.end());
        std::ofstream out(std::string(argv[1]) + "/text-" + std::to_string(i), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        if (!out)
            return 1;
    }
    return 0;
}
} // namespace AlphabetSeeds
