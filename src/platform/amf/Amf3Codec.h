#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/amf/AmfValue.h"

namespace platform {

// AMF3 type markers.
enum class Amf3Marker : uint8_t {
    Undefined = 0x00,
    Null = 0x01,
    False = 0x02,
    True = 0x03,
    Integer = 0x04,
    Double = 0x05,
    String = 0x06,
    XmlDocument = 0x07,
    Date = 0x08,
    Array = 0x09,
    Object = 0x0A,
    Xml = 0x0B,
    ByteArray = 0x0C,
    VectorInt = 0x0D,
    VectorUint = 0x0E,
    VectorDouble = 0x0F,
    VectorObject = 0x10,
    Dictionary = 0x11,
};

// The framework's two externalizable wrappers; each carries one inner value.
inline constexpr const char* kAmfArrayCollection = "flex.messaging.io.ArrayCollection";
inline constexpr const char* kAmfObjectProxy = "flex.messaging.io.ObjectProxy";

inline constexpr int32_t kAmf3IntMin = -(1 << 28);
inline constexpr int32_t kAmf3IntMax = (1 << 28) - 1;

// Writes values with shared string, object and traits tables; reset() starts new tables (a new
// message).
class Amf3Encoder {
  public:
    void writeValue(const AmfValue& v);
    const std::vector<uint8_t>& bytes() const { return _out; }
    std::vector<uint8_t> take();
    void reset();

  private:
    void writeU29(uint32_t v);
    void writeDouble(double d);
    void writeUtf8(const std::string& s);    // string without marker, by reference when seen
    bool writeObjectRef(const AmfValue& v);  // true when written as a reference
    void writeObject(const AmfObject& o);

    std::vector<uint8_t> _out;
    std::unordered_map<std::string, uint32_t> _strings;
    std::unordered_map<const void*, uint32_t> _objects;
    std::vector<AmfValue> _held;
    std::unordered_map<std::string, uint32_t> _traits;
    uint32_t _objectCount = 0;
};

struct AmfDecodeLimits {
    size_t maxDepth = 64;
    // Text copied out of the string table counts against this, so references cannot blow a small
    // input up into a huge one.
    size_t maxTextBytes = 64u << 20;
    // Values as a reader walking the result meets them, a shared node counted at every reference:
    // a few bytes of nested references to references would otherwise make a value whose walk
    // (comparison, printing, conversion to records) never ends.
    size_t maxNodes = 16u << 20;
    // Memory the result and the reference tables hold (slots, nodes, names and text), charged
    // before anything is reserved: a count or a reference costs a byte or two on the wire but tens
    // of bytes decoded, so this, not the input size, bounds what a decode allocates (about three
    // times this at worst, counting the spare room of growing vectors).
    size_t maxBytes = 16u << 20;
};

// Reads values from untrusted bytes. Any fault (truncation, bad marker, unknown reference, a length
// beyond the remaining bytes, text that is not UTF-8, nesting past the limit, a cycle, a value past
// a limit) stops with an error text that ends in the byte offset; nothing is thrown.
class Amf3Decoder {
  public:
    Amf3Decoder(const uint8_t* data, size_t size, AmfDecodeLimits limits = {});

    bool readValue(AmfValue& out);
    const std::string& error() const { return _error; }
    // Where the first fault was found (meaningful once error() is set).
    size_t errorOffset() const { return _errorOffset; }
    size_t position() const { return _pos; }
    bool atEnd() const { return _pos >= _size; }
    void reset();  // new reference tables, same input position

  private:
    struct Traits {
        std::string className;
        bool dynamic = false;
        bool externalizable = false;
        std::vector<std::string> sealed;
        size_t nameBytes = 0;  // the class and member names together
    };
    // Objects share their traits: a trait sent once and referred to by every object of a list
    // is read once.
    using TraitsPtr = std::shared_ptr<const Traits>;
    struct Slot {
        AmfValue value;
        size_t weight = 1;  // nodes a walk of the finished object meets
        bool complete = false;
    };
    // A string of the table: where its bytes are in the input.
    struct Span {
        size_t pos = 0;
        size_t len = 0;
    };

    bool fail(const std::string& why);
    bool failAt(size_t offset, const std::string& why);
    // counted: the caller has charged this value to the node budget already
    bool readValueAt(AmfValue& out, size_t depth, bool counted = false);
    bool readByte(uint8_t& b);
    bool readU29(uint32_t& v);
    bool readDouble(double& d);
    bool readUtf8(std::string& s);
    bool checkUtf8(size_t pos, size_t len, const char* what);
    bool takeText(const char* text, size_t len, std::string& out);
    bool need(size_t n, const char* what);
    bool chargeNodes(size_t n);
    bool chargeBytes(size_t n);
    bool objectRef(uint32_t index, AmfValue& out);
    bool readTextNode(bool isDocument, AmfValue& out);
    bool readTraits(uint32_t header, TraitsPtr& out);
    bool readObject(AmfValue& out, size_t depth);
    // weight: what a walk of the node meets (a referenced node counts that much again)
    bool addObject(const AmfValue& v, bool complete, size_t weight = 1);
    void completeObject(size_t slot, size_t visitsBefore);

    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
    AmfDecodeLimits _limits;
    size_t _textBytes = 0;
    size_t _bytes = 0;
    std::string _error;
    size_t _errorOffset = 0;
    std::vector<Span> _strings;
    std::vector<Slot> _objects;
    size_t _visits = 0;
    std::vector<TraitsPtr> _traits;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF); otherwise false with the offset of the first byte of the bad sequence.
bool isValidUtf8(const char* text, size_t len, size_t* badOffset = nullptr);
// A name from outside made safe for a log line: control characters become '?', and it is cut
// to at most maxBytes bytes (on a character boundary, "..." marking the cut).
std::string printableName(const std::string& name, size_t maxBytes = 64);

std::vector<uint8_t> encodeAmf3(const AmfValue& v);
// Exactly one value; trailing bytes are an error.
std::optional<AmfValue> decodeAmf3(const std::vector<uint8_t>& bytes, std::string* error = nullptr,
                                   AmfDecodeLimits limits = {});

}  // namespace platform
