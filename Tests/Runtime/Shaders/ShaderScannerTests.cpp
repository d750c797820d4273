#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderScanner.h"

namespace
{
struct Tok
{
    int token;
    int value;
    std::string text;
    bool operator==(const Tok& o) const { return token == o.token && value == o.value && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const Tok& t)
{
    return os << ShaderScanner::TokenName(t.token) << "(" << t.token << ", " << t.value << ", \"" << t.text << "\")";
}

struct ScanResult
{
    std::vector<Tok> tokens;
    std::vector<float> numbers;
    int finalLine = 0;
    int finalState = 0;
    ShaderErrors errors;
};

// Scans the whole text; ints carry the token value, texts the token text, numbers go aside.
void Scan(const std::string& text, ScanResult& r)
{
    ShaderScanner s;
    s.Begin(text.data(), text.size(), &r.errors);
    ShaderTokenValue v;
    for (int guard = 0; guard < 10000; ++guard)
    {
        v = ShaderTokenValue();
        int t = s.NextToken(v);
        if (t == kTokEOF)
            break;
        if (t == kTokNumber)
            r.numbers.push_back(v.floatValue);
        r.tokens.push_back(Tok{t, t == kTokNumber ? 0 : v.intValue, v.text});
    }
    r.finalLine = s.GetLine();
    r.finalState = s.GetState();
    s.End();
}

std::vector<Tok> Tokens(const std::string& text)
{
    ScanResult r;
    Scan(text, r);
    return r.tokens;
}

TEST(ShaderScanner, KeywordsMatchInAnyCaseAndOnlyAsWholeWords)
{
    std::vector<Tok> expected = {{kTokSubShader, 0, ""}, {kTokSubShader, 0, ""}, {kTokSubShader, 0, ""},
                                 {kTokIdentifier, 0, "Shader_1"}, {kTokIdentifier, 0, "passes"}};
    EXPECT_EQ(Tokens("SubShader SUBSHADER subshader Shader_1 passes"), expected);
}

TEST(ShaderScanner, TokenValuesByState)
{
    struct Case
    {
        const char* text;
        std::vector<Tok> expected;
    } cases[] = {
        {"ColorMask RGB", {{kTokColorMask, 0, ""}, {kTokColorMaskValue, 14, ""}}},
        {"ColorMask 0", {{kTokColorMask, 0, ""}, {kTokColorMaskValue, 0, ""}}},
        {"ColorMask A", {{kTokColorMask, 0, ""}, {kTokColorMaskValue, 1, ""}}},
        {"Blend One OneMinusConstantColor", {{kTokBlend, 0, ""}, {kTokBlendFactor, 1, ""}, {kTokBlendFactor, 0, ""}}},
        {"Fog { Mode Global }", {{kTokFog, 0, ""}, {'{', 0, ""}, {kTokMode, 0, ""}, {kTokFogMode, -1, ""}, {'}', 0, ""}}},
        {"Stencil { Pass Zero }",
         {{kTokStencil, 0, ""}, {'{', 0, ""}, {kTokStencilPass, 0, ""}, {kTokStencilOp, 1, ""}, {'}', 0, ""}}},
        {"ZTest LEqual Less", {{kTokZTest, 0, ""}, {kTokCompareFunc, 4, ""}, {kTokIdentifier, 0, "Less"}}},
        {"Cull Front Back", {{kTokCull, 0, ""}, {kTokCullFace, 1, ""}, {kTokCullFace, 2, ""}}},
        {"BlendOp RevSub", {{kTokBlendOp, 0, ""}, {kTokBlendOpValue, 2, ""}}},
        {"Bind \"normal\", texcoord7",
         {{kTokBind, 0, ""}, {kTokString, 0, "normal"}, {',', 0, ""}, {kTokChannel, 11, ""}}},
        {"Bind \"x\", Color color0",
         {{kTokBind, 0, ""}, {kTokString, 0, "x"}, {',', 0, ""}, {kTokChannel, 1, ""},
          {kTokIdentifier, 0, "color0"}}},
        {"bind attr15", {{kTokBind, 0, ""}, {kTokChannel, 27, ""}}},
        {"2D 3d Cube rect any", {{kTokTextureDimension, 2, ""}, {kTokTextureDimension, 3, ""},
                                 {kTokTextureDimension, 4, ""}, {kTokTextureDimension, 2, ""},
                                 {kTokTextureDimension, 5, ""}}},
        {"SetTexture [_MainTex] { combine one - texture alpha * previous Double }",
         {{kTokSetTexture, 0, ""}, {kTokBracketedName, 0, "_MainTex"}, {'{', 0, ""}, {kTokCombine, 0, ""},
          {kTokOne, 0, ""}, {'-', 0, ""}, {kTokCombinerSource, 5, ""}, {'*', 0, ""}, {kTokCombinerSource, 0, ""},
          {kTokDouble, 0, ""}, {'}', 0, ""}}},
        {"SetTexture [a] { texgen cubenormal }",
         {{kTokSetTexture, 0, ""}, {kTokBracketedName, 0, "a"}, {'{', 0, ""}, {kTokTexGen, 0, ""},
          {kTokTexGenMode, 0, ""}, {'}', 0, ""}}},
        {"ColorMaterial xx AmbientAndDiffuse Emission",
         {{kTokColorMaterial, 0, ""}, {kTokColorMaterialMode, 2, ""}, {kTokEmission, 0, ""}}},
        {"[_Some Name(1,2).x] [ bad]",
         {{kTokBracketedName, 0, "_Some Name(1,2).x"}, {'[', 0, ""}, {kTokIdentifier, 0, "bad"}, {']', 0, ""}}},
        {"\"unterminated", {{'"', 0, ""}, {kTokIdentifier, 0, "unterminated"}}},
        {"#pragma @", {{kTokIdentifier, 0, "#pragma"}, {'@', 0, ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.expected) << c.text;
}

TEST(ShaderScanner, NumbersUseTheDecimalReader)
{
    ScanResult r;
    Scan("1 -2.5 .25 -.5 3. 2d", r);
    EXPECT_EQ(r.numbers, (std::vector<float>{1.0f, -2.5f, 0.25f, -0.5f, 3.0f}));
    EXPECT_EQ(r.tokens.back().token, kTokTextureDimension);
}

TEST(ShaderScanner, StatesPersistUntilTheirEndToken)
{
    // A texture-stage state without braces: Color and Range are identifiers, Float is a keyword.
    ScanResult r;
    Scan("2D Color Range Float } Color", r);
    std::vector<Tok> expected = {{kTokTextureDimension, 2, ""}, {kTokIdentifier, 0, "Color"}, {kTokIdentifier, 0, "Range"},
                                 {kTokFloat, 0, ""}, {'}', 0, ""}, {kTokColor, 0, ""}};
    EXPECT_EQ(r.tokens, expected);

    // A bracketed mask leaves LexColorMask in force; general keywords still scan.
    ScanResult m;
    Scan("ColorMask [_M] ZWrite Off", m);
    EXPECT_EQ(m.finalState, LexColorMask);
    EXPECT_EQ(m.tokens[2].token, kTokZWrite);
    EXPECT_EQ(m.tokens[3].token, kTokFalse);
}

TEST(ShaderScanner, LineCounting)
{
    ScanResult r;
    Scan("a\r\nb\n\rc\rd\ne \"x\ny\" /* 1\n 2 /* nested */ \r */ f // g\n", r);
    EXPECT_EQ(r.finalLine, 9);
    EXPECT_EQ(r.tokens.back().text, "f");

    ScanResult l;
    Scan("a\n#line 120\nb", l);
    EXPECT_EQ(l.finalLine, 120);
    ScanResult spaced;
    Scan("#line 1 2\t3\n", spaced);
    EXPECT_EQ(spaced.finalLine, 123);
}

// Line ends inside quoted strings and in runs of blanks: "\r\n" and "\n\r" count once, lone ones each.
TEST(ShaderScanner, LineEndsInStringsAndBlankRuns)
{
    const struct
    {
        const char* text;
        int line;
        const char* last;
    } cases[] = {
        {"\"a\r\nb\" x", 2, "x"},
        {"\"a\n\rb\n\nc\" x", 4, "x"},
        {"\"\r\r\" x", 3, "x"},
        {" \t\n\t \r\n\n\r\r x", 5, "x"},
        {"x\n\r\n", 3, "x"},
        {"\"a\nb", 2, "b"}, // no closing quote: the quote stands alone and the rest scans as words
    };
    for (const auto& c : cases)
    {
        ScanResult r;
        Scan(c.text, r);
        EXPECT_EQ(r.finalLine, c.line) << c.text;
        ASSERT_FALSE(r.tokens.empty()) << c.text;
        EXPECT_EQ(r.tokens.back().text, c.last) << c.text;
    }
    ScanResult s;
    Scan("\"a\r\nb\"", s);
    ASSERT_EQ(s.tokens.size(), 1u);
    EXPECT_EQ(s.tokens[0].token, kTokString);
    EXPECT_EQ(s.tokens[0].text, "a\r\nb");
}

TEST(ShaderScanner, DirectivesAndFatalErrors)
{
    ScanResult w;
    Scan("a\n#warning  careful here\n#error broken\nb", w);
    ASSERT_EQ(w.tokens.size(), 2u);
    ASSERT_EQ(w.errors.Size(), 2u);
    auto it = w.errors.Errors().begin();
    EXPECT_EQ(it->message, "broken");
    EXPECT_FALSE(it->warning);
    EXPECT_EQ(it->line, 3);
    ++it;
    EXPECT_EQ(it->message, "careful here");
    EXPECT_TRUE(it->warning);
    EXPECT_EQ(it->line, 2);

    struct Case
    {
        const char* text;
        const char* message;
        int line;
    } cases[] = {
        {"a /* x\n /* y */\n", "Parse error: Block comment not closed (EOF in comment)", 3},
        {"a\n#line 12", "Parse error: EOF in #LINE directive", 2},
        {"#warning\nb", "Parse error: #warning not terminated", 1},
        {"#error tail", "Parse error: #error not terminated", 1},
    };
    for (const Case& c : cases)
    {
        ScanResult r;
        Scan(c.text, r);
        ASSERT_EQ(r.errors.Size(), 1u) << c.text;
        EXPECT_EQ(r.errors.Errors().begin()->message, c.message);
        EXPECT_EQ(r.errors.Errors().begin()->line, c.line) << c.text;
        EXPECT_LE(r.tokens.size(), 1u) << "scanning ends at the error";
    }
}

TEST(ShaderScanner, ZeroByteEndsTheInput)
{
    std::string text("Pass\0Pass", 9);
    EXPECT_EQ(Tokens(text).size(), 1u);
}
}
