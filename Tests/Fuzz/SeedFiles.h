#pragma once
// The seed writers' output: one seed file in the folder they are given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace SeedFiles
{
// The seed FOLDER/NAME; false when it could not be written whole.
inline bool Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& seed)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    return static_cast<bool>(out);
}

inline bool Write(const std::string& folder, const std::string& name, const std::string& seed)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << seed;
    return static_cast<bool>(out);
}

// The seed ROOT/HARNESS/NAME of a writer of several harnesses' seeds, the harness's folder made when
// it is missing; false when it could not be written whole.
inline bool WriteInto(const std::filesystem::path& root, const std::string& harness, const std::string& name,
                      const std::vector<uint8_t>& seed)
{
    std::error_code made;
    std::filesystem::create_directories(root / harness, made);
    return Write((root / harness).string(), name, seed);
}

// A writer of several harnesses' seeds: the root they go under (ROOT/HARNESS/NAME) and whether every
// seed put so far was written whole.
struct SeedsUnder
{
    std::filesystem::path root;
    bool allWritten = true;
    // The root from a command line of WRITER FOLDER; false, with the usage on the error output, for
    // any other.
    bool TakeRoot(int argc, char** argv)
    {
        if (argc != 2)
        {
            std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
            return false;
        }
        root = argv[1];
        return true;
    }
    void Put(const std::string& harness, const std::string& name, const std::vector<uint8_t>& seed)
    {
        allWritten = WriteInto(root, harness, name, seed) && allWritten;
    }
};

// The seed FOLDER/NAME: a harness's selector byte, then the bytes; false when it could not be
// written whole.
template<class Bytes>
bool WriteBehindSelector(const std::string& folder, const std::string& name, uint8_t selector, const Bytes& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.put(static_cast<char>(selector));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Every seed of a list of (name, bytes); false when one could not be written whole.
template<class Seeds>
bool WriteAll(const std::string& folder, const Seeds& seeds)
{
    bool ok = true;
    for (const auto& [name, seed] : seeds)
        ok = Write(folder, name, seed) && ok;
    return ok;
}

// A seed writer's one argument, the folder; empty, the usage said, when it was not given one.
inline std::string FolderArgument(int argc, char** argv)
{
    if (argc != 2 || *argv[1] == 0)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return std::string();
    }
    return argv[1];
}

// For a seed writer built from its harness's source: the harness run over an empty input, which
// starts what the harness starts on its first input (its engine).
inline void StartHarness()
{
    const uint8_t none = 0;
    LLVMFuzzerTestOneInput(&none, 0);
}

// A seed writer's main: the folder of its one argument, then `writeSeeds(folder)`, false when the
// seeds were not all written whole. Exits 2 on a wrong call, 1 when the seeds were not written.
template<class WriteSeeds>
int Main(int argc, char** argv, WriteSeeds writeSeeds)
{
    const std::string folder = FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    return writeSeeds(folder) ? 0 : 1;
}
} // namespace SeedFiles
