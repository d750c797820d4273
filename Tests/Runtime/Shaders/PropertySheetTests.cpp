#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace Quillon;

std::vector<float> Vec(const PropertySheet& s, const char* name)
{
    int offset = s.FindVectorOffset(PropertyNameToIndex(name));
    if (offset < 0)
        return {};
    const float* v = s.GetVectorAt(offset);
    return {v[0], v[1], v[2], v[3]};
}

TEST(PropertySheet, KindsStayGroupedAndValuesAppend)
{
    PropertySheet sheet;
    int32_t f = PropertyNameToIndex("_SheetF");
    sheet.SetFloat(f, 1);
    sheet.SetFloat(f, 2);
    EXPECT_EQ(sheet.GetCount(), 1);
    EXPECT_EQ(sheet.GetFloatAt(sheet.FindFloat(f)), 2.0f);

    sheet.SetTexture(PropertyNameToIndex("_SheetTex"), nullptr);
    // float, three auxiliary vectors, texture
    EXPECT_EQ(sheet.GetCount(), 5);
    EXPECT_EQ(sheet.GetBegin(kPropTexture), 4);
    int texOffset = sheet.FindTexture(PropertyNameToIndex("_SheetTex"));
    EXPECT_EQ(texOffset % 8, 0);
    EXPECT_EQ(Vec(sheet, "_SheetTex_ST"), (std::vector<float>{1, 1, 0, 0}));
    EXPECT_EQ(Vec(sheet, "_SheetTex_TexelSize"), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(Vec(sheet, "_SheetTex_HDR"), (std::vector<float>{1, 0.01f, 0, 0}));
    for (int i = sheet.GetBegin(kPropVector); i < sheet.GetEnd(kPropVector); ++i)
        EXPECT_EQ(sheet.GetFlags(i), 2);

    size_t valueBytes = sheet.GetValueBytes();
    const float v[4] = {1, 2, 3, 4};
    sheet.SetVector(PropertyNameToIndex("_SheetV"), v);
    EXPECT_EQ(sheet.GetEnd(kPropVector), 5);
    EXPECT_EQ(sheet.GetBegin(kPropTexture), 5); // the texture moved one position up
    EXPECT_EQ(sheet.GetName(sheet.GetBegin(kPropTexture)), PropertyNameToIndex("_SheetTex"));
    EXPECT_EQ(sheet.FindVectorOffset(PropertyNameToIndex("_SheetV")), int(valueBytes));
}

TEST(PropertySheet, TexturesScaleOffsetAndDimensions)
{
    PropertySheet sheet;
    int32_t name = PropertyNameToIndex("_DimTex");
    TexEnv* env = new TexEnv();
    env->InitFromDefaultName("white", 2);
    sheet.AddTextureProperty(name, env);

    ShaderTextureInfo cube;
    cube.textureID = 33;
    cube.dimension = 4;
    cube.texelWidth = 0.5f;
    cube.texelHeight = 0.25f;
    cube.width = 2;
    cube.height = 4;
    {
        LogCapture log;
        TexEnv* bound = sheet.SetTexture(name, &cube);
        EXPECT_EQ(bound->textureID, 33);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                      "Error assigning cubemap texture to 2D texture property: Dimensions must match",
                                      "Error assigning cubemap texture to 2D texture property '_DimTex': Dimensions must match"}));
    }
    EXPECT_EQ(Vec(sheet, "_DimTex_TexelSize"), (std::vector<float>{0.5f, 0.25f, 2, 4}));

    sheet.SetTextureScale(name, 2, 3);
    sheet.SetTextureOffset(name, 0.5f, 0.25f);
    EXPECT_EQ(Vec(sheet, "_DimTex_ST"), (std::vector<float>{2, 3, 0.5f, 0.25f}));
    sheet.SetTextureScaleOffsetComponent(name, 1, 7);
    EXPECT_EQ(Vec(sheet, "_DimTex_ST")[1], 7.0f);

    // An "any" property accepts every dimension silently.
    LogCapture quiet;
    sheet.SetTexture(PropertyNameToIndex("_AnyTex"), &cube);
    EXPECT_EQ(quiet.Size(), 0u);

    // A copy owns its own environments.
    PropertySheet copy(sheet, kMemShader);
    const TexEnv* original = sheet.GetTextureAt(sheet.FindTexture(name))->texEnv;
    const TexEnv* copied = copy.GetTextureAt(copy.FindTexture(name))->texEnv;
    EXPECT_NE(original, copied);
    EXPECT_EQ(copied->owner, &copy);
    EXPECT_EQ(copied->scaleOffsetSlot, -1);
    copy.SetTexture(name, nullptr);
    EXPECT_EQ(sheet.GetTextureAt(sheet.FindTexture(name))->texEnv->textureID, 33);
}

TEST(PropertySheet, DeclaredScaleOffsetVectorIsOverwritten)
{
    PropertySheet sheet;
    const float mine[4] = {5, 5, 5, 5};
    sheet.SetVector(PropertyNameToIndex("_OwnTex_ST"), mine);
    sheet.GetOrCreateTextureProperty(PropertyNameToIndex("_OwnTex"));
    EXPECT_EQ(Vec(sheet, "_OwnTex_ST"), (std::vector<float>{1, 1, 0, 0}));
}

TEST(TexEnv, SnappingBindingAndFromID)
{
    TexEnv e;
    e.SetScale(1.0000005f, 0.9999995f);
    EXPECT_EQ(e.scale[0], 1.0f);
    EXPECT_EQ(e.scale[1], 1.0f);
    e.SetScale(1.00001f, 1);
    EXPECT_EQ(e.scale[0], 1.00001f);
    e.SetOffset(0.0000005f, 0);
    EXPECT_EQ(e.offset[0], 0.0f);
    e.SetOffset(0.0000005f, 0.1f);
    EXPECT_EQ(e.offset[0], 0.0000005f);

    TexEnv unbound;
    unbound.InitFromDefaultName(nullptr, 5);
    SetDefaultTextureID(5, 77);
    int32_t binding[3];
    unbound.PrepareBinding(3, 4, binding);
    EXPECT_EQ(binding[0], 3);
    EXPECT_EQ(binding[2], 77);
    EXPECT_EQ(unbound.dimension, 2);
    SetDefaultTextureID(5, 0);

    PropertySheet sheet;
    int32_t rt = PropertyNameToIndex("_RT");
    sheet.SetTextureFromID(rt, 9, 64, 32, 1.0f / 64, 1.0f / 32, 0.5f, 0.25f);
    EXPECT_EQ(Vec(sheet, "_RT_ST"), (std::vector<float>{0.5f, 0.25f, 0, 0}));
    EXPECT_EQ(Vec(sheet, "_RT_TexelSize"), (std::vector<float>{1.0f / 64, 1.0f / 32, 64, 32}));
}

TEST(ShaderValues, LookupOrder)
{
    GlobalShaderProperties globals;
    PropertySheet globalSheet;
    globals.sheet = &globalSheet;
    PropertySheet material;
    int32_t a = PropertyNameToIndex("_LookA");
    int32_t b = PropertyNameToIndex("_LookB");
    material.SetFloat(a, 1);
    globalSheet.SetFloat(a, 2);
    globalSheet.SetFloat(b, 3);
    ValueSource source = 0;
    EXPECT_EQ(GetFloatProperty(&material, globals, a, &source), 1.0f);
    EXPECT_EQ(source >> 32, 0u);
    EXPECT_EQ(GetFloatProperty(&material, globals, b, &source), 3.0f);
    EXPECT_EQ(source >> 32, 1u);
    EXPECT_EQ(GetFloatProperty(&material, globals, PropertyNameToIndex("_LookMissing"), &source), 0.0f);
    EXPECT_EQ(source >> 32, 4u);
    EXPECT_EQ(GetFloatProperty(&material, globals, -1, &source), 0.0f);
    EXPECT_EQ(source >> 32, 3u);
    const float* identity = GetMatrixProperty(&material, globals, PropertyNameToIndex("_LookM"));
    EXPECT_EQ(identity[0], 1.0f);
    EXPECT_EQ(identity[1], 0.0f);

    // A material texture without a texture falls back to its built-in default name.
    int32_t bump = PropertyNameToIndex("bump");
    BuiltinParamValues& builtins = GetBuiltinParamValues();
    TexEnv& builtinBump = builtins.textures[bump & kShaderPropIndexMask];
    builtinBump.effectiveTextureID = 5;
    builtinBump.dimension = 2;
    TexEnv* env = new TexEnv();
    env->InitFromDefaultName("bump", 2);
    material.AddTextureProperty(PropertyNameToIndex("_BumpMap"), env);
    EXPECT_EQ(GetTextureProperty(&material, globals, PropertyNameToIndex("_BumpMap"), 2, &source), &builtinBump);
    EXPECT_EQ(source >> 32, 2u);
    EXPECT_EQ(GetTextureProperty(&material, globals, PropertyNameToIndex("_NoTex"), 4, &source), &GetDefaultTexEnv(4));
    builtinBump.effectiveTextureID = 0;
    globals.sheet = nullptr;
}

TEST(ShaderValues, TimeValues)
{
    SetBuiltinTimeAndColorSpaceValues(8, 0.5f, 0.001f);
    const float* time = GetBuiltinParamValues().vectors[PropertyNameToIndex("_Time") & kShaderPropIndexMask];
    EXPECT_EQ((std::vector<float>{time[0], time[1], time[2], time[3]}), (std::vector<float>{0.4f, 8, 16, 24}));
    const float* pi = GetBuiltinParamValues().vectors[PropertyNameToIndex("_PiTime") & kShaderPropIndexMask];
    EXPECT_FLOAT_EQ(pi[0], 8 - 2 * 3.1415927f);
    const float* dt = GetBuiltinParamValues().vectors[PropertyNameToIndex("zorvo_DeltaTime") & kShaderPropIndexMask];
    EXPECT_EQ(dt[0], 0.2f);
    EXPECT_EQ(dt[1], 5.0f);
    EXPECT_EQ(dt[2], 0.005f);
}
}
