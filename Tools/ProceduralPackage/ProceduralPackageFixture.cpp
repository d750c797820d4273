#include "Tools/ProceduralPackage/ProceduralPackageFixture.h"

#include "Platform/Substance/ProceduralKit.h"

namespace ProceduralPackageFixture
{
namespace
{
// "$outputsize" at 2 x 2 (log2 of 4 x 4).
ProceduralKit::InputDesc OutputSizeInput()
{
    ProceduralKit::InputDesc size;
    size.name = "$outputsize";
    size.type = ProceduralKit::kInputInteger2;
    size.identifier = kOutputSizeInput;
    size.defaultValue[0] = size.defaultValue[1] = 2;
    return size;
}
} // namespace

std::vector<uint8_t> MakePackage()
{
    using namespace ProceduralKit;
    Package package;
    const InputDesc size = OutputSizeInput();
    InputDesc seed;
    seed.name = "$randomseed";
    seed.type = kInputInteger;
    seed.identifier = kRandomSeedInput;
    InputDesc colour;
    colour.name = "colour";
    colour.type = kInputFloat4;
    colour.identifier = kColourInput;
    colour.defaultValue[0] = colour.defaultValue[3] = 1;
    package.inputs = {size, seed, colour};

    OutputDesc constant;
    constant.identifier = kConstantOutput;
    constant.kind = kOutputConstant;
    constant.colourInput = kColourInput;
    OutputDesc gradient = constant;
    gradient.identifier = kGradientOutput;
    gradient.kind = kOutputGradient;
    OutputDesc noise;
    noise.identifier = kNoiseOutput;
    noise.kind = kOutputNoise;
    package.outputs = {constant, gradient, noise};
    return WritePackage(package);
}

std::vector<uint8_t> MakeImagePackage()
{
    using namespace ProceduralKit;
    Package package;
    const InputDesc size = OutputSizeInput();
    InputDesc picture;
    picture.name = "picture";
    picture.type = kInputImage;
    picture.identifier = kPictureInput;
    package.inputs = {size, picture};
    OutputDesc output;
    output.identifier = kPictureOutput;
    output.kind = kOutputImage;
    output.colourInput = kPictureInput;
    package.outputs = {output};
    return WritePackage(package);
}
} // namespace ProceduralPackageFixture
