#pragma once
// The seed writers' output: one seed file in the folder they are given.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace SeedFiles
{
// The seed FOLDER/NAME; false when it could not be written whole.
inline bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& seed)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    return static_cast<bool>(out);
}
} // namespace SeedFiles
