/*
 * Moves numbers and text in and out of one byte vector, high byte first whatever the machine's own
 * order. Writers append at the end, while readers advance a separate position after passing
 * through need(). That gate keeps the failure state, so a chain of reads can run unchecked and be
 * judged once.
 */
#include "billiard/model/socket/wire/SocketBytes.h"

#include <bit>
#include <cstring>

namespace billiard {

void SocketBytes::writeShort(int v) {
    _bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    _bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

void SocketBytes::writeDouble(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    // The bit pattern is sent unchanged, so 1.0 goes out as 3F F0 followed by six zero bytes.
    for (int shift = 56; shift >= 0; shift -= 8) _bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void SocketBytes::writeText(std::string_view text) {
    _bytes.insert(_bytes.end(), text.begin(), text.end());
}

void SocketBytes::writeBytes(const std::uint8_t* data, std::size_t size) {
    if (size) _bytes.insert(_bytes.end(), data, data + size);
}

bool SocketBytes::need(std::size_t n) {
    // Failure is sticky: without the flag test, a short read after a failed long one could succeed
    // on misaligned bytes.
    if (_failed || available() < n) {
        _failed = true;
        _pos = _bytes.size();
        return false;
    }
    return true;
}

int SocketBytes::readUnsignedByte() {
    if (!need(1)) return 0;
    return _bytes[_pos++];
}

int SocketBytes::readSignedByte() {
    if (!need(1)) return 0;
    return static_cast<std::int8_t>(_bytes[_pos++]);
}

int SocketBytes::readUnsignedShort() {
    if (!need(2)) return 0;
    int v = (_bytes[_pos] << 8) | _bytes[_pos + 1];
    _pos += 2;
    return v;
}

int SocketBytes::readShort() {
    // FF FE reads as 65534 and becomes -2; a failed read stays 0.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(readUnsignedShort()));
}

double SocketBytes::readDouble() {
    if (!need(8)) return 0;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | _bytes[_pos + i];
    _pos += 8;
    return std::bit_cast<double>(bits);
}

std::string SocketBytes::readText(std::size_t byteCount) {
    if (!need(byteCount)) return {};
    std::string s(reinterpret_cast<const char*>(_bytes.data() + _pos), byteCount);
    _pos += byteCount;
    return s;
}

std::vector<std::uint8_t> SocketBytes::readBytes(std::size_t byteCount) {
    if (!need(byteCount)) return {};
    std::vector<std::uint8_t> out(_bytes.begin() + static_cast<std::ptrdiff_t>(_pos),
                                  _bytes.begin() + static_cast<std::ptrdiff_t>(_pos + byteCount));
    _pos += byteCount;
    return out;
}

}  // namespace billiard
