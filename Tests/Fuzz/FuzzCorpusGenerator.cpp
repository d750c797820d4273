// Writes seed inputs for the fuzz harnesses: data files of every format version in both byte orders
// and their type trees.
#include <cstdio>
#include <string>

#include "Tests/Fuzz/FuzzShared.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"

static void Save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <file corpus folder> <type-tree corpus folder>\n", argv[0]);
        return 1;
    }
    std::string files = argv[1];
    std::string trees = argv[2];
    for (uint32_t version = 2; version <= 15; ++version)
    {
        for (bool bigEndian : {false, true})
        {
            SerializedFileWriter writer(version, bigEndian);
            for (int i = 0; i < 3; ++i)
            {
                FuzzThing thing = MakeFuzzThing(i);
                writer.AddObject(i + 1, 1, thing, 1);
            }
            writer.AddExternal("library/zorvo default resources");
            writer.AddScriptType(1, 12000);
            std::string name = "v" + std::to_string(version) + (bigEndian ? "be" : "le");
            Save(files + "/" + name, writer.Finish());

            FuzzThing thing = MakeFuzzThing(1);
            TypeTree tree;
            TypeTreeBuildTransfer build(tree, 0);
            build.Transfer(thing, "Base");
            std::vector<uint8_t> bytes = writer.TypeTreeBytes(tree);
            static const uint32_t kVersions[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
            uint8_t selector = 0;
            for (uint8_t s = 0; s < 14; ++s)
                if (kVersions[s] == version)
                    selector = uint8_t(s << 1 | (bigEndian ? 1 : 0));
            bytes.insert(bytes.begin(), selector);
            Save(trees + "/" + name, bytes);
        }
    }
    return 0;
}
