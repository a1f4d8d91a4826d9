/*
 * Turns the byte stream of a connection into whole messages by appending each read to a held
 * buffer and cutting frames off its front. feed() walks the buffer with a position, asks accepts()
 * about each head, and hands back the finished frames with at most one fault. What is left after
 * the last whole frame stays in the buffer for the next call, so reads must be fed in arrival
 * order.
 */
#include "billiard/model/socket/wire/FrameReader.h"

#include <algorithm>

namespace billiard {

std::string FrameReader::Fault::data() const {
    return std::to_string(code) + "," + std::to_string(bodyLength) + "," + std::to_string(readBytes) + "," +
           std::to_string(bytesLeft) + "," + std::to_string(framesBefore) + "," +
           std::to_string(previousCode);
}

bool FrameReader::accepts(int code) const {
    switch (_accept) {
        case Accept::OddCodes:
            return code % 2 == 1;
        case Accept::EvenCodes:
            return code % 2 == 0;
        case Accept::AnyCode:
            return true;
    }
    return true;
}

FrameReader::Result FrameReader::feed(const std::uint8_t* data, std::size_t size) {
    Result out;
    if (size) _held.insert(_held.end(), data, data + size);
    std::size_t pos = 0;
    int previous = 0;
    while (_held.size() - pos >= static_cast<std::size_t>(HEAD_LENGTH)) {
        const int code = _held[pos];
        const int total = (_held[pos + 1] << 8) | _held[pos + 2];
        const int bodyLength = std::max(0, total - HEAD_LENGTH);
        // Tested before the frame is known to be whole, so a bad code is reported from its head
        // alone. Frames already cut from this read are still returned beside the fault.
        if (!accepts(code)) {
            Fault f;
            f.kind = FAULT_WRONG_CODE;
            f.code = code;
            f.bodyLength = bodyLength;
            f.readBytes = static_cast<int>(size);
            f.bytesLeft = static_cast<int>(_held.size() - pos);
            f.framesBefore = static_cast<int>(out.frames.size());
            f.previousCode = previous;
            const std::size_t shown = std::min<std::size_t>(_held.size() - pos, 256);
            f.rest.assign(reinterpret_cast<const char*>(_held.data() + pos), shown);
            out.fault = std::move(f);
            _held.clear();
            return out;
        }
        const std::size_t frameEnd = pos + HEAD_LENGTH + static_cast<std::size_t>(bodyLength);
        if (frameEnd > _held.size()) break;  // the rest of this frame comes with a later read
        std::optional<std::vector<std::uint8_t>> body;
        if (bodyLength > 0)
            body.emplace(_held.begin() + static_cast<std::ptrdiff_t>(pos + HEAD_LENGTH),
                         _held.begin() + static_cast<std::ptrdiff_t>(frameEnd));
        out.frames.emplace_back(code, std::move(body));
        previous = code;
        pos = frameEnd;
    }
    // With 01 00 05 41 42 03 00 held, the first frame ends at 5 and the last two bytes stay.
    _held.erase(_held.begin(), _held.begin() + static_cast<std::ptrdiff_t>(pos));
    return out;
}

}  // namespace billiard
