#pragma once
// Seeds of the text harnesses that read each input byte as a character of their own alphabet: the
// strings of the game sample's content descriptions that hold one of the given marks (placeholders,
// formulas, tags), each turned into the bytes its harness reads back as that text.
#include <nlohmann/json.hpp>

#include "Tests/Fuzz/SeedDescriptions.h"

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
    std::vector<std::string> texts;
    if (const int failed = SeedDescriptions::Read(argc, argv, [&](const nlohmann::json& j) { CollectStrings(j, marks, texts); }))
        return failed;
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
