// Serialized path graphs and searches over them. An input whose first byte is even is read as
// serialized graphs as it stands; an odd one describes a small grid (size, node size, walkable bits,
// heights, two end points) that is serialized, read back and searched. Whatever reads must write a form
// that reads back to itself, and every path found must have finite points from start to end.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/PathFinding/GridGraph.h"

namespace
{
struct Input
{
    const uint8_t* p;
    size_t left;
    uint8_t Byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *p++;
    }
    float Float()
    {
        float f = 0;
        if (left >= 4)
        {
            std::memcpy(&f, p, 4);
            p += 4;
            left -= 4;
        }
        return f;
    }
};

void Search(const Pathfinding::GridGraph& g, Pathfinding::Point3 from, Pathfinding::Point3 to)
{
    Pathfinding::PathResult r = Pathfinding::FindGridPath(g, from, to);
    if (r.error)
    {
        if (!r.vectorPath.empty())
            std::abort();
        return;
    }
    if (r.vectorPath.size() < 2)
        std::abort();
    for (const Pathfinding::Point3& q : r.vectorPath)
    {
        int32_t x, z;
        g.NodeAt(q, x, z);
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
            std::abort();
        (void)x;
        (void)z;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Pathfinding::GraphData read;
    if ((data[0] & 1) == 0)
    {
        if (read.DeserializeGraphs(data + 1, size - 1))
        {
            // Walkability bytes other than 0 read as walkable, so the written form is the input with
            // those bytes made 1: same size, and read again it writes itself.
            const std::vector<uint8_t> again = read.SerializeGraphs();
            Pathfinding::GraphData reread;
            if (again.size() != size - 1 || !reread.DeserializeGraphs(again.data(), again.size()) || reread.SerializeGraphs() != again)
                std::abort();
            if (const Pathfinding::GridGraph* g = read.FirstGridGraph(); g != nullptr && int64_t(g->width()) * g->depth() <= 4096)
                Search(*g, {0, 0, 0}, {float(g->width()) * g->nodeSize(), 0, float(g->depth()) * g->nodeSize()});
        }
        else if (!read.graphs.empty())
            std::abort();
        return 0;
    }
    Input in{data + 1, size - 1};
    const int32_t width = 1 + in.Byte() % 48, depth = 1 + in.Byte() % 48;
    float nodeSize = in.Float();
    if (!std::isfinite(nodeSize) || nodeSize <= 0.0f || nodeSize > 1e6f)
        nodeSize = 1.0f;
    Pathfinding::GraphData data0;
    auto grid = std::make_unique<Pathfinding::GridGraph>(width, depth, nodeSize, Pathfinding::Point3{float(in.Byte()) - 128.0f, 0, 0});
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; x += 8)
        {
            const uint8_t bits = in.Byte();
            for (int32_t b = 0; b < 8 && x + b < width; ++b)
                grid->SetWalkable(x + b, z, ((bits >> b) & 1) == 0);
        }
    grid->SetHeight(0, 0, std::isfinite(in.Float()) ? 1.0f : 0.0f);
    const Pathfinding::Point3 from{in.Float(), 0, in.Float()}, to{in.Float(), 0, in.Float()};
    data0.graphs.push_back(std::move(grid));
    const std::vector<uint8_t> bytes = data0.SerializeGraphs();
    if (!read.DeserializeGraphs(bytes.data(), bytes.size()) || read.SerializeGraphs() != bytes)
        std::abort();
    Search(*read.FirstGridGraph(), from, to);
    return 0;
}

#ifdef PATH_GRAPH_SEEDS
// The seed writer: the graphs of the game sample's maps as its content tool makes them (the
// "grid-graph" maker over each description that names it), written whole and, so that the search
// runs too, cut to 60 x 60 nodes; each behind the even first byte that reads graphs as they stand.
#include "Tools/Content/ContentBuild.h"
#include "Tools/GameSample/makers/GameSampleMakers.h"

#include <nlohmann/json.hpp>

#include "Tests/Fuzz/SeedDescriptions.h"
#include <openssl/evp.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
void FindGraphs(const nlohmann::json& j, std::vector<nlohmann::json>& withs)
{
    if (j.is_object() && j.value("make", "") == "grid-graph" && j.contains("with"))
        withs.push_back(j["with"]);
    else if (j.is_structured())
        for (const nlohmann::json& e : j)
            FindGraphs(e, withs);
}

// The maker's text asset's bytes (base64 in its m_Script).
bool GraphBytes(const nlohmann::json& entries, std::vector<uint8_t>& bytes)
{
    for (const nlohmann::json& entry : entries)
        if (entry.contains("TextAsset"))
        {
            const std::string text = entry["TextAsset"]["m_Script"].value("base64", "");
            if (text.empty() || text.size() % 4 != 0)
                return false;
            bytes.assign(text.size() / 4 * 3, 0);
            if (EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size())) < 0)
                return false;
            bytes.resize(bytes.size() - (text.back() == '=' ? 1 : 0) - (text[text.size() - 2] == '=' ? 1 : 0));
            return true;
        }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<nlohmann::json> withs;
    if (const int failed = SeedDescriptions::Read(argc, argv, [&](const nlohmann::json& j) { FindGraphs(j, withs); }))
        return failed;
    if (withs.empty())
    {
        std::fprintf(stderr, "no description makes a grid graph\n");
        return 1;
    }
    Content::ContentMakers makers;
    AddGameSampleMakers(makers);
    int written = 0;
    for (const nlohmann::json& with : withs)
        for (const bool cut : {false, true})
        {
            nlohmann::json asked = with;
            if (cut)
            {
                asked["width"] = std::min(asked.value("width", 1), 60);
                asked["depth"] = std::min(asked.value("depth", 1), 60);
            }
            std::vector<uint8_t> bytes;
            if (!GraphBytes(makers.objects.at("grid-graph")(asked), bytes))
            {
                std::fprintf(stderr, "the grid-graph maker made no graph bytes\n");
                return 1;
            }
            bytes.insert(bytes.begin(), 0);
            std::ofstream out(std::string(argv[1]) + "/" + with.value("name", "graph") + (cut ? "-cut" : ""), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!out)
                return 1;
            ++written;
        }
    return written > 0 ? 0 : 1;
}
#endif
