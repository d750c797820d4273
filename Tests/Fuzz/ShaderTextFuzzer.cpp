// Feeds any bytes to the shader-text scanner and parser. A rejected text must leave an error
// message behind; an accepted one must be a complete tree that destroys cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Shaders/ParseTree.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderScanner.h"
#include "Runtime/Shaders/ShaderTags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialised = (Quillon::InitQuillon(), true);
    (void)initialised;
    const char* text = reinterpret_cast<const char*>(data);

    // The scanner alone, in every state it reaches.
    {
        ShaderErrors errors;
        ShaderScanner scanner;
        scanner.Begin(text, size, &errors);
        ShaderTokenValue value;
        for (size_t n = 0; n <= size + 1; ++n)
            if (scanner.NextToken(value) == kTokEOF)
                break;
        scanner.End();
    }

    ShaderErrors errors;
    Quillon::ParserShader* shader = Quillon::ParseShaderText(text, size, 11, errors);
    if (shader == nullptr && !errors.HasErrors())
        abort(); // a rejection without a message
    Quillon::DestroyParserShader(shader);
    return 0;
}
