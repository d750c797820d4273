// Feeds any UTF-16 text to the rich-text tag scanner. An accepted markup must nest, every change must
// lie inside the text, and replaying it on a format stack must end at the base format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Text/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint16_t> text(size / 2);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = uint16_t(data[2 * i] | (data[2 * i + 1] << 8));
    FormatChanges changes;
    const bool valid = ParseRichTextTags(text.data(), int(text.size()), changes);
    if (!valid && !changes.empty())
        std::abort();
    TextFormatStack stack;
    for (const FormatChange& change : changes)
    {
        if (change.startPosition < 0 || change.length < 0 ||
            size_t(change.startPosition) + size_t(change.length) > text.size() + 1)
            std::abort();
        stack.Apply(change);
    }
    if (valid && stack.Depth() != 1)
        std::abort();
    return 0;
}
