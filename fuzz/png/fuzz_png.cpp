// Any bytes handed to the PNG decoder give a picture within the size cap, whose pixel buffer is
// exactly its size, or a refusal with a reason; never a crash, a hang or an allocation past the cap.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/draw/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::PngDecoder;
    PngDecoder::Image img;
    std::string error;
    if (!PngDecoder::decode(data, size, img, error)) {
        if (error.empty() || !img.rgba.empty()) std::abort();
        return 0;
    }
    if (!PngDecoder::sizeProblem(uint64_t(img.width), uint64_t(img.height)).empty()) std::abort();
    if (img.rgba.size() != size_t(img.width) * size_t(img.height) * 4) std::abort();
    return 0;
}
