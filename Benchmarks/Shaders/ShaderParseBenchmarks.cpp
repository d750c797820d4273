// Parsing a large shader text against a plain scan of the same text that only counts tokens.
#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <string>

#include "Runtime/Shaders/ParseTree.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderScanner.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// A shader of about `bytes` bytes: properties, then sub-shaders whose passes carry state commands and
// programs with bindings, as compiled shaders look.
std::string MakeShader(size_t bytes)
{
    std::string text = "Shader \"Bench/Large\" {\n Properties {\n";
    for (int i = 0; i < 20; ++i)
        text += "  _Color" + std::to_string(i) + " (\"Color\", Color) = (1, 0.5, 0.25, 1)\n  _Tex" + std::to_string(i) +
                " (\"Tex\", 2D) = \"white\" {}\n  _F" + std::to_string(i) + " (\"F\", Range(0, 1)) = 0.5\n";
    text += " }\n";
    int pass = 0;
    while (text.size() < bytes)
    {
        text += " SubShader { Tags { \"Queue\" = \"Geometry\" \"RenderType\" = \"Opaque\" } LOD 200\n";
        for (int p = 0; p < 4 && text.size() < bytes; ++p, ++pass)
        {
            text += "  Pass { Name \"P" + std::to_string(pass) +
                    "\" Tags { \"LightMode\" = \"ForwardBase\" } Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull [_Cull]\n"
                    "   Stencil { Ref [_Ref] Comp Always Pass Replace }\n"
                    "   Program \"vp\" {\n";
            for (int v = 0; v < 3; ++v)
                text += "    SubProgram \"gles3 \" { Keywords { \"FOG_LINEAR\" \"_EMISSION\" }\n"
                        "     Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0\n"
                        "     Matrix 0 [glstate_matrix_mvp] Vector 4 [_Color0] Vector 5 [_Tex0_ST] Float 6 [_F0]\n"
                        "     \"!!GLES3#version 300 es\n in vec4 _glesVertex; uniform mat4 glstate_matrix_mvp;\n"
                        "      void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\"\n    }\n";
            text += "   }\n   Program \"fp\" {\n    SubProgram \"gles3 \" { SetTexture 0 [_Tex0] 2D 0\n"
                    "     \"!!GLES3#version 300 es\n precision mediump float; out vec4 c; void main() { c = vec4(1.0); }\"\n"
                    "    }\n   }\n  }\n";
        }
        text += " }\n";
    }
    text += " Fallback \"Diffuse\"\n}\n";
    return text;
}

const std::string& Text()
{
    static const std::string text = MakeShader(100 * 1024);
    return text;
}

// Counts tokens the plain way: words, numbers, quoted strings, bracketed names, single characters.
size_t CountTokens(const std::string& text)
{
    size_t count = 0;
    const char* p = text.c_str();
    while (*p != 0)
    {
        unsigned char c = (unsigned char)*p;
        if (std::isspace(c))
        {
            ++p;
            continue;
        }
        ++count;
        if (c == '"')
        {
            ++p;
            while (*p != 0 && *p != '"')
                ++p;
            if (*p == '"')
                ++p;
        }
        else if (c == '[')
        {
            while (*p != 0 && *p != ']')
                ++p;
            if (*p == ']')
                ++p;
        }
        else if (std::isalnum(c) || c == '_' || c == '#' || c == '-' || c == '.')
        {
            ++p;
            while (std::isalnum((unsigned char)*p) || *p == '_' || *p == '#' || *p == '.')
                ++p;
        }
        else
            ++p;
    }
    return count;
}

void BM_PlainTokenCount(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountTokens(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlainTokenCount);

void BM_ShaderScanner(benchmark::State& state)
{
    const std::string& text = Text();
    ShaderErrors errors;
    ShaderTokenValue value;
    for (auto _ : state)
    {
        ShaderScanner scanner;
        scanner.Begin(text.data(), text.size(), &errors);
        size_t count = 0;
        while (scanner.NextToken(value) != kTokEOF)
            ++count;
        scanner.End();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ShaderScanner);

void BM_ParseShaderText(benchmark::State& state)
{
    Quillon::InitQuillon();
    const std::string& text = Text();
    for (auto _ : state)
    {
        ShaderErrors errors;
        Quillon::ParserShader* shader = Quillon::ParseShaderText(text.data(), text.size(), 11, errors);
        if (shader == nullptr)
            state.SkipWithError("the benchmark shader did not parse");
        Quillon::DestroyParserShader(shader);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseShaderText);

// The parse alone: the tree is destroyed outside the timed part.
void BM_ParseShaderTextWithoutTeardown(benchmark::State& state)
{
    Quillon::InitQuillon();
    const std::string& text = Text();
    for (auto _ : state)
    {
        ShaderErrors errors;
        Quillon::ParserShader* shader = Quillon::ParseShaderText(text.data(), text.size(), 11, errors);
        state.PauseTiming();
        Quillon::DestroyParserShader(shader);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseShaderTextWithoutTeardown);
}

ZORVO_BENCHMARK_MAIN()
