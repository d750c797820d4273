#pragma once
// What a compiled compute program declares: loose uniforms, constant buffers with their members,
// samplers, storage buffers and images, each with the binding the driver gave it.

#include <cstdint>
#include <string>
#include <vector>

struct ComputeProgramReflection
{
    // type 0 float, 1 int, 2 uint; location for a loose uniform, byte offset for a member.
    struct Value
    {
        std::string name;
        int32_t type = 0;
        int32_t location = -1;
        int32_t arraySize = 1;
        int32_t rows = 1;
        int32_t columns = 1;
    };
    struct ConstantBuffer
    {
        std::string name;
        int32_t size = 0;
        int32_t bindPoint = -1;
        std::vector<Value> members;
    };
    struct Resource
    {
        std::string name;
        int32_t binding = -1;
        int32_t counterBinding = -1;
        int32_t counterOffset = 0;
    };
    std::vector<Value> uniforms;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<Resource> samplers;
    std::vector<Resource> storageBuffers;
    std::vector<Resource> images;
};
