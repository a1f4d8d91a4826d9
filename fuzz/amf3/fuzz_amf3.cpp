// Any byte string must decode to a value or to an error, never crash, hang or allocate without
// bound; what decodes must survive a second trip through the encoder unchanged.
#include <cstdlib>

#include "platform/amf/Amf3Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform;
    Amf3Decoder dec(data, size);
    while (!dec.atEnd()) {
        AmfValue v;
        if (!dec.readValue(v)) break;
        std::vector<uint8_t> again = encodeAmf3(v);
        std::string err;
        auto back = decodeAmf3(again, &err);
        if (!back || !(*back == v)) std::abort();
    }
    return 0;
}
