// The code page 936 conversions on arbitrary bytes: whatever the bytes, they decode to valid
// UTF-8 that encodes back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = quorvin::DecodeCp936(bytes);
    if (!quorvin::IsUtf8(utf8) || quorvin::EncodeCp936(utf8) != bytes ||
        !quorvin::IsUtf8(quorvin::ShownText(utf8))) {
        std::abort();
    }
    return 0;
}
