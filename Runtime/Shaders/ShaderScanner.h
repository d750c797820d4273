#pragma once
// Cuts shader text into tokens: a longest-match scanner with nine lexical states, case-insensitive
// keywords, line counting and the #line, #warning and #error directives.
#include <cstddef>
#include <cstdint>
#include <string>

class ShaderErrors;

// Token codes. Single characters are returned as their own code (1..255); 0 is end of input.
enum ShaderToken
{
    kTokEOF = 0,
    kTokIdentifier = 256,
    kTokString,
    kTokBracketedName,
    kTokNumber,
    // keywords of the general table
    kTokProperties,
    kTokRange,
    kTokBindChannels,
    kTokTags,
    kTokLod,
    kTokShader,
    kTokSubShader,
    kTokCategory,
    kTokFallback,
    kTokDependency,
    kTokCustomEditor,
    kTokSeparateSpecular,
    kTokOffset,
    kTokName,
    kTokZWrite,
    kTokAlphaToMask,
    kTokCull,
    kTokMaterial,
    kTokAmbient,
    kTokDiffuse,
    kTokSpecular,
    kTokEmission,
    kTokShininess,
    kTokLighting,
    kTokGpuProgramID,
    kTokTrue,
    kTokFalse,
    kTokColor,
    kTokBind,
    kTokZTest,
    kTokAlphaTest,
    kTokFog,
    kTokStencil,
    kTokColorMask,
    kTokColorMaterial,
    kTokBlend,
    kTokBlendOp,
    kTokPass,
    kTokGrabPass,
    kTokUsePass,
    kTokProgram,
    kTokSubProgram,
    kTokCullFace,
    kTokBlendFactor,
    kTokBlendOpValue,
    // general and texture-stage keywords
    kTokSetTexture,
    kTokTextureDimension,
    kTokFloat,
    kTokVector,
    kTokMatrix,
    kTokMatrixHalf,
    kTokKeywords,
    kTokConstBuffer,
    kTokBindCB,
    kTokSetBuffer,
    kTokVectorInt,
    kTokScalarInt,
    kTokVectorBool,
    kTokScalarBool,
    kTokVectorHalf,
    kTokScalarHalf,
    kTokVectorShort,
    kTokScalarShort,
    // texture stage
    kTokConstantColor,
    kTokCombine,
    kTokOne,
    kTokQuad,
    kTokDouble,
    kTokLerp,
    kTokDot3,
    kTokDot3RGBA,
    kTokLightmapMode,
    kTokCombinerSource,
    kTokTexGen,
    kTokTexGenMode,
    // fog
    kTokMode,
    kTokDensity,
    kTokFogMode,
    // stencil
    kTokRef,
    kTokReadMask,
    kTokWriteMask,
    kTokComp,
    kTokCompFront,
    kTokCompBack,
    kTokFail,
    kTokZFail,
    kTokPassFront,
    kTokFailFront,
    kTokZFailFront,
    kTokPassBack,
    kTokFailBack,
    kTokZFailBack,
    kTokStencilPass,
    kTokCompareFunc,
    kTokStencilOp,
    // other states
    kTokChannel,
    kTokColorMaskValue,
    kTokColorMaterialMode,
    kTokCount
};

enum ShaderLexState
{
    LexGeneral = 0,
    LexTextureStage = 1,
    LexFog = 2,
    LexColorMaterial = 3,
    LexStencil = 4,
    LexTexGen = 5,
    LexBindChannel = 6,
    LexCompare = 7,
    LexColorMask = 8,
    kLexStateCount = 9
};

struct ShaderTokenValue
{
    int intValue = 0;
    float floatValue = 0.0f;
    std::string text; // IDENTIFIER, STRING, BRACKETED_NAME
};

class ShaderScanner
{
public:
    // Copies the text; a zero byte ends the input. Line 1, state LexGeneral.
    void Begin(const char* text, size_t length, ShaderErrors* errors);
    void End();
    int NextToken(ShaderTokenValue& value);

    int GetLine() const { return m_Line; }
    int GetState() const { return m_State; }
    // Name of a token code for tests and diagnostics.
    static const char* TokenName(int token);

private:
    int ScanWord(ShaderTokenValue& value);
    bool Directive(const char* start, size_t length);
    void ReadDirectiveMessage(bool warning);
    bool BlockComment();
    void ReportError(const char* message);
    int LineEnd(); // consumes one line end at m_Pos if present; returns 1 if consumed

    static constexpr size_t kTextPadding = 8;

    std::string m_Text;
    size_t m_Pos = 0;
    int m_Line = 1;
    int m_State = LexGeneral;
    bool m_Ended = false;
    ShaderErrors* m_Errors = nullptr;
};
