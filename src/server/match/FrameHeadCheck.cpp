/*
 * Walks a byte stream frame by frame, skipping bodies and keeping a partly read head between
 * calls.
 */
#include "server/match/FrameHeadCheck.h"

#include <algorithm>

namespace server {

bool FrameHeadCheck::feed(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (!_bad && i < size) {
        if (_bodyLeft > 0) {
            const std::size_t k = std::min(_bodyLeft, size - i);
            _bodyLeft -= k;
            i += k;
            continue;
        }
        _head[_headHave++] = data[i++];
        if (_headHave < HEAD) continue;
        _headHave = 0;
        // The length is big-endian and includes the head: 0x01 0x04 is 260, leaving 257 body
        // bytes.
        const std::size_t total = (std::size_t(_head[1]) << 8) | _head[2];
        if (total < HEAD)
            _bad = true;
        else
            _bodyLeft = total - HEAD;
    }
    return !_bad;
}

}  // namespace server
