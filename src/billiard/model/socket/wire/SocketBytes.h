#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace billiard {

// Big-endian writing and bounds-checked reading of the match connection's bodies. A read past the
// end returns 0 (or an empty text), marks the reader failed and leaves it at the end, so a
// parser checks `ok()` once instead of guarding every field.
class SocketBytes {
  public:
    SocketBytes() = default;
    explicit SocketBytes(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}
    SocketBytes(const std::uint8_t* data, std::size_t size) : _bytes(data, data + size) {}

    // ---- writing (appends)
    void writeByte(int v) { _bytes.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
    void writeShort(int v);  // low 16 bits, big-endian
    void writeDouble(double v);
    void writeText(std::string_view text);  // the bytes, no length
    void writeBytes(const std::uint8_t* data, std::size_t size);
    void writeBytes(const std::vector<std::uint8_t>& data) { writeBytes(data.data(), data.size()); }

    // ---- reading (from the read position)
    int readUnsignedByte();
    int readSignedByte();
    int readUnsignedShort();
    int readShort();  // signed
    double readDouble();
    std::string readText(std::size_t byteCount);
    std::vector<std::uint8_t> readBytes(std::size_t byteCount);

    bool ok() const { return !_failed; }
    std::size_t position() const { return _pos; }
    std::size_t available() const { return _bytes.size() - _pos; }
    std::size_t size() const { return _bytes.size(); }
    const std::vector<std::uint8_t>& bytes() const { return _bytes; }
    std::vector<std::uint8_t> release() { return std::move(_bytes); }

  private:
    bool need(std::size_t n);
    std::vector<std::uint8_t> _bytes;
    std::size_t _pos = 0;
    bool _failed = false;
};

}  // namespace billiard
