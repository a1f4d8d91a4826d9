#include "platform/amf/Amf3Codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {

// ---------------------------------------------------------------- encoder

void Amf3Encoder::reset() {
    _strings.clear();
    _objects.clear();
    _held.clear();
    _traits.clear();
    _objectCount = 0;
}

std::vector<uint8_t> Amf3Encoder::take() {
    std::vector<uint8_t> out;
    out.swap(_out);
    reset();
    return out;
}

void Amf3Encoder::writeU29(uint32_t v) {
    v &= 0x1FFFFFFF;
    if (v < 0x80) {
        _out.push_back(uint8_t(v));
    } else if (v < 0x4000) {
        _out.push_back(uint8_t((v >> 7) | 0x80));
        _out.push_back(uint8_t(v & 0x7F));
    } else if (v < 0x200000) {
        _out.push_back(uint8_t((v >> 14) | 0x80));
        _out.push_back(uint8_t(((v >> 7) & 0x7F) | 0x80));
        _out.push_back(uint8_t(v & 0x7F));
    } else {
        _out.push_back(uint8_t((v >> 22) | 0x80));
        _out.push_back(uint8_t(((v >> 15) & 0x7F) | 0x80));
        _out.push_back(uint8_t(((v >> 8) & 0x7F) | 0x80));
        _out.push_back(uint8_t(v & 0xFF));
    }
}

void Amf3Encoder::writeDouble(double d) {
    uint64_t bits = std::bit_cast<uint64_t>(d);
    for (int i = 7; i >= 0; --i) _out.push_back(uint8_t(bits >> (i * 8)));
}

void Amf3Encoder::writeUtf8(const std::string& s) {
    if (s.empty()) {
        _out.push_back(0x01);  // the empty string is never sent by reference
        return;
    }
    auto it = _strings.find(s);
    if (it != _strings.end()) {
        writeU29(it->second << 1);
        return;
    }
    uint32_t index = uint32_t(_strings.size());
    _strings.emplace(s, index);
    writeU29((uint32_t(s.size()) << 1) | 1);
    _out.insert(_out.end(), s.begin(), s.end());
}

bool Amf3Encoder::writeObjectRef(const AmfValue& v) {
    const void* node = v.node();
    auto it = _objects.find(node);
    if (it != _objects.end()) {
        writeU29(it->second << 1);
        return true;
    }
    _objects.emplace(node, _objectCount++);
    // held until reset: a freed node's address taken by a later value must not read as seen
    _held.push_back(v);
    return false;
}

void Amf3Encoder::writeObject(const AmfObject& o) {
    if (o.externalizable) {
        std::string key = "\x03" + o.className;
        auto it = _traits.find(key);
        if (it != _traits.end()) {
            writeU29((it->second << 2) | 0x01);
        } else {
            _traits.emplace(key, uint32_t(_traits.size()));
            writeU29(0x07);
            writeUtf8(o.className);
        }
        writeValue(o.external);
        return;
    }
    std::string key = o.className;
    key += o.dynamic ? "\x01" : "\x02";
    for (const auto& m : o.sealed) {
        key += '\0';
        key += m.first;
    }
    auto it = _traits.find(key);
    if (it != _traits.end()) {
        writeU29((it->second << 2) | 0x01);
    } else {
        _traits.emplace(key, uint32_t(_traits.size()));
        writeU29((uint32_t(o.sealed.size()) << 4) | (o.dynamic ? 0x08 : 0) | 0x03);
        writeUtf8(o.className);
        for (const auto& m : o.sealed) writeUtf8(m.first);
    }
    for (const auto& m : o.sealed) writeValue(m.second);
    if (o.dynamic) {
        for (const auto& m : o.dynamicMembers) {
            if (m.first.empty()) continue;  // an empty name ends the member list on the wire
            writeUtf8(m.first);
            writeValue(m.second);
        }
        writeUtf8("");
    }
}

void Amf3Encoder::writeValue(const AmfValue& v) {
    using T = AmfValue::Type;
    switch (v.type()) {
        case T::Undefined:
            _out.push_back(uint8_t(Amf3Marker::Undefined));
            break;
        case T::Null:
            _out.push_back(uint8_t(Amf3Marker::Null));
            break;
        case T::Boolean:
            _out.push_back(uint8_t(v.asBool() ? Amf3Marker::True : Amf3Marker::False));
            break;
        case T::Integer:
            if (v.asInt() >= kAmf3IntMin && v.asInt() <= kAmf3IntMax) {
                _out.push_back(uint8_t(Amf3Marker::Integer));
                writeU29(uint32_t(v.asInt()));
            } else {
                _out.push_back(uint8_t(Amf3Marker::Double));
                writeDouble(double(v.asInt()));
            }
            break;
        case T::Double:
            _out.push_back(uint8_t(Amf3Marker::Double));
            writeDouble(v.asDouble());
            break;
        case T::String:
            _out.push_back(uint8_t(Amf3Marker::String));
            writeUtf8(v.asString());
            break;
        case T::XmlDocument:
        case T::Xml: {
            bool doc = v.type() == T::XmlDocument;
            const std::string& text = doc ? v.asXmlDocument().text : v.asXml().text;
            _out.push_back(uint8_t(doc ? Amf3Marker::XmlDocument : Amf3Marker::Xml));
            _objectCount++;  // inline XML takes a slot in the object table
            writeU29((uint32_t(text.size()) << 1) | 1);
            _out.insert(_out.end(), text.begin(), text.end());
            break;
        }
        case T::Date:
            _out.push_back(uint8_t(Amf3Marker::Date));
            _objectCount++;
            writeU29(1);
            writeDouble(v.asDate().ms);
            break;
        case T::Array: {
            _out.push_back(uint8_t(Amf3Marker::Array));
            if (writeObjectRef(v)) break;
            const AmfArray& a = *v.asArray();
            writeU29((uint32_t(a.dense.size()) << 1) | 1);
            for (const auto& m : a.associative) {
                if (m.first.empty()) continue;
                writeUtf8(m.first);
                writeValue(m.second);
            }
            writeUtf8("");
            for (const auto& d : a.dense) writeValue(d);
            break;
        }
        case T::Object:
            _out.push_back(uint8_t(Amf3Marker::Object));
            if (writeObjectRef(v)) break;
            writeObject(*v.asObject());
            break;
        case T::ByteArray: {
            _out.push_back(uint8_t(Amf3Marker::ByteArray));
            if (writeObjectRef(v)) break;
            const auto& b = v.asByteArray()->bytes;
            writeU29((uint32_t(b.size()) << 1) | 1);
            _out.insert(_out.end(), b.begin(), b.end());
            break;
        }
        case T::VectorInt:
        case T::VectorUint: {
            bool isInt = v.type() == T::VectorInt;
            _out.push_back(uint8_t(isInt ? Amf3Marker::VectorInt : Amf3Marker::VectorUint));
            if (writeObjectRef(v)) break;
            size_t n = isInt ? v.asVectorInt()->items.size() : v.asVectorUint()->items.size();
            writeU29((uint32_t(n) << 1) | 1);
            _out.push_back(uint8_t((isInt ? v.asVectorInt()->fixed : v.asVectorUint()->fixed) ? 1 : 0));
            for (size_t i = 0; i < n; ++i) {
                uint32_t x = isInt ? uint32_t(v.asVectorInt()->items[i]) : v.asVectorUint()->items[i];
                for (int s = 3; s >= 0; --s) _out.push_back(uint8_t(x >> (s * 8)));
            }
            break;
        }
        case T::VectorDouble: {
            _out.push_back(uint8_t(Amf3Marker::VectorDouble));
            if (writeObjectRef(v)) break;
            const auto& vec = *v.asVectorDouble();
            writeU29((uint32_t(vec.items.size()) << 1) | 1);
            _out.push_back(vec.fixed ? 1 : 0);
            for (double d : vec.items) writeDouble(d);
            break;
        }
        case T::VectorObject: {
            _out.push_back(uint8_t(Amf3Marker::VectorObject));
            if (writeObjectRef(v)) break;
            const auto& vec = *v.asVectorObject();
            writeU29((uint32_t(vec.items.size()) << 1) | 1);
            _out.push_back(vec.fixed ? 1 : 0);
            writeUtf8(vec.typeName);
            for (const auto& item : vec.items) writeValue(item);
            break;
        }
        case T::Dictionary: {
            _out.push_back(uint8_t(Amf3Marker::Dictionary));
            if (writeObjectRef(v)) break;
            const auto& d = *v.asDictionary();
            writeU29((uint32_t(d.entries.size()) << 1) | 1);
            _out.push_back(d.weakKeys ? 1 : 0);
            for (const auto& [k, val] : d.entries) {
                writeValue(k);
                writeValue(val);
            }
            break;
        }
    }
}

// ---------------------------------------------------------------- text checks

bool isValidUtf8(const char* text, size_t len, size_t* badOffset) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < len) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n = 0;
        uint32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            if (badOffset) *badOffset = i;
            return false;
        }
        bool ok = n < len - i;
        for (size_t k = 1; ok && k <= n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                ok = false;
            } else {
                cp = (cp << 6) | (p[i + k] & 0x3F);
            }
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            if (badOffset) *badOffset = i;
            return false;
        }
        i += n + 1;
    }
    return true;
}

std::string printableName(const std::string& name, size_t maxBytes) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    size_t i = 0;
    while (i < name.size()) {
        size_t n = 1;
        if (p[i] >= 0xF0) {
            n = 4;
        } else if (p[i] >= 0xE0) {
            n = 3;
        } else if (p[i] >= 0xC0) {
            n = 2;
        }
        n = std::min(n, name.size() - i);
        if (out.size() + n > maxBytes) {
            out += "...";
            break;
        }
        const bool c0 = p[i] < 0x20 || p[i] == 0x7F;
        const bool c1 = n == 2 && p[i] == 0xC2 && p[i + 1] >= 0x80 && p[i + 1] <= 0x9F;
        // a stray lead or continuation byte is no character either
        const bool stray = (p[i] >= 0x80 && p[i] < 0xC0) || !isValidUtf8(name.data() + i, n);
        if (c0 || c1 || stray) {
            out += '?';
            i += stray ? 1 : n;
        } else {
            out.append(name, i, n);
            i += n;
        }
    }
    return out;
}

// ---------------------------------------------------------------- decoder

namespace {

// A count from the input is a promise the rest of the input may not keep: reserve at most this
// much for it and let the vector grow as the items really arrive.
constexpr size_t kReserveCap = 4096;
// What one heap node costs besides its own size (the shared count and the allocator's header).
constexpr size_t kNodeOverhead = 32;
constexpr size_t kMemberBytes = sizeof(std::pair<std::string, AmfValue>);

template <class T>
constexpr size_t nodeBytes() {
    return sizeof(T) + kNodeOverhead;
}

}  // namespace

Amf3Decoder::Amf3Decoder(const uint8_t* data, size_t size, AmfDecodeLimits limits)
    : _data(data), _size(data ? size : 0), _limits(limits) {}

void Amf3Decoder::reset() {
    _strings.clear();
    _objects.clear();
    _visits = 0;
    _traits.clear();
    _textBytes = 0;
    _bytes = 0;
}

bool Amf3Decoder::addObject(const AmfValue& v, bool complete, size_t weight) {
    if (!chargeBytes(sizeof(Slot))) return false;
    _objects.push_back(Slot{v, weight, complete});
    return true;
}

void Amf3Decoder::completeObject(size_t slot, size_t visitsBefore) {
    _objects[slot].complete = true;
    _objects[slot].weight = _visits - visitsBefore + 1;  // what it holds, and itself
}

bool Amf3Decoder::fail(const std::string& why) {
    return failAt(_pos, why);
}

bool Amf3Decoder::failAt(size_t offset, const std::string& why) {
    if (_error.empty()) {
        _error = why + " at byte " + std::to_string(offset);
        _errorOffset = offset;
    }
    return false;
}

bool Amf3Decoder::need(size_t n, const char* what) {
    if (n > _size - _pos) return fail(std::string("truncated ") + what);
    return true;
}

bool Amf3Decoder::chargeNodes(size_t n) {
    if (n > _limits.maxNodes - std::min(_visits, _limits.maxNodes))
        return fail("value larger than " + std::to_string(_limits.maxNodes) + " nodes");
    _visits += n;
    return true;
}

bool Amf3Decoder::chargeBytes(size_t n) {
    if (n > _limits.maxBytes - std::min(_bytes, _limits.maxBytes))
        return fail("value larger than " + std::to_string(_limits.maxBytes) + " bytes decoded");
    _bytes += n;
    return true;
}

bool Amf3Decoder::readByte(uint8_t& b) {
    if (!need(1, "input")) return false;
    b = _data[_pos++];
    return true;
}

bool Amf3Decoder::readU29(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b;
        if (!readByte(b)) return false;
        if (i == 3) {
            v = (v << 8) | b;
            return true;
        }
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return true;
}

bool Amf3Decoder::readDouble(double& d) {
    if (!need(8, "double")) return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | _data[_pos++];
    d = std::bit_cast<double>(bits);
    return true;
}

bool Amf3Decoder::takeText(const char* text, size_t len, std::string& out) {
    _textBytes += len;
    if (_textBytes > _limits.maxTextBytes) return fail("decoded text exceeds limit");
    if (!chargeBytes(len)) return false;
    out.assign(text, len);
    return true;
}

bool Amf3Decoder::checkUtf8(size_t pos, size_t len, const char* what) {
    size_t bad = 0;
    if (isValidUtf8(reinterpret_cast<const char*>(_data + pos), len, &bad)) return true;
    return failAt(pos + bad, std::string("invalid UTF-8 in ") + what);
}

bool Amf3Decoder::readUtf8(std::string& s) {
    uint32_t h;
    if (!readU29(h)) return false;
    if (!(h & 1)) {
        uint32_t index = h >> 1;
        if (index >= _strings.size()) return fail("unknown string reference " + std::to_string(index));
        const Span& span = _strings[index];
        return takeText(reinterpret_cast<const char*>(_data + span.pos), span.len, s);
    }
    size_t len = h >> 1;
    if (!need(len, "string")) return false;
    if (!checkUtf8(_pos, len, "string")) return false;
    if (len > 0) {
        if (!chargeBytes(sizeof(Span))) return false;
        _strings.push_back(Span{_pos, len});
    }
    if (!chargeBytes(len)) return false;
    s.assign(reinterpret_cast<const char*>(_data + _pos), len);
    _pos += len;
    return true;
}

bool Amf3Decoder::objectRef(uint32_t index, AmfValue& out) {
    if (index >= _objects.size()) return fail("unknown object reference " + std::to_string(index));
    const Slot& slot = _objects[index];
    // A reference back into a node still being read would make a cycle, which shared nodes
    // cannot free; stored and server records are trees, so it is refused.
    if (!slot.complete) return fail("cyclic object reference " + std::to_string(index));
    // the reference itself was counted by the caller
    if (!chargeNodes(slot.weight - 1)) return false;
    const AmfValue& v = slot.value;
    using T = AmfValue::Type;
    // text nodes are copied, not shared
    if (v.type() == T::Xml || v.type() == T::XmlDocument) {
        const std::string& text = v.type() == T::Xml ? v.asXml().text : v.asXmlDocument().text;
        _textBytes += text.size();
        if (_textBytes > _limits.maxTextBytes) return fail("decoded text exceeds limit");
        if (!chargeBytes(text.size())) return false;
    }
    out = v;
    return true;
}

bool Amf3Decoder::readTextNode(bool isDocument, AmfValue& out) {
    uint32_t h;
    if (!readU29(h)) return false;
    if (!(h & 1)) return objectRef(h >> 1, out);
    size_t len = h >> 1;
    if (!need(len, "xml")) return false;
    if (!checkUtf8(_pos, len, "xml")) return false;
    if (!chargeBytes(len)) return false;
    std::string text(reinterpret_cast<const char*>(_data + _pos), len);
    _pos += len;
    if (isDocument) {
        out = AmfXmlDocument{std::move(text)};
    } else {
        out = AmfXml{std::move(text)};
    }
    return addObject(out, true);
}

bool Amf3Decoder::readTraits(uint32_t h, TraitsPtr& out) {
    if (!(h & 2)) {
        uint32_t index = h >> 2;
        if (index >= _traits.size()) return fail("unknown traits reference " + std::to_string(index));
        out = _traits[index];
        // every object copies the names, so they count as text read again
        _textBytes += out->nameBytes;
        if (_textBytes > _limits.maxTextBytes) return fail("decoded text exceeds limit");
        return true;
    }
    auto traits = std::make_shared<Traits>();
    if (!chargeBytes(nodeBytes<Traits>() + sizeof(TraitsPtr))) return false;
    if (h & 4) {
        traits->externalizable = true;
        if (!readUtf8(traits->className)) return false;
    } else {
        traits->dynamic = (h & 8) != 0;
        uint32_t count = h >> 4;
        if (!need(count, "sealed member names")) return false;
        if (!readUtf8(traits->className)) return false;
        if (!chargeBytes(size_t(count) * sizeof(std::string))) return false;
        traits->sealed.reserve(std::min<size_t>(count, kReserveCap));
        for (uint32_t i = 0; i < count; ++i) {
            std::string name;
            if (!readUtf8(name)) return false;
            traits->nameBytes += name.size();
            traits->sealed.push_back(std::move(name));
        }
    }
    traits->nameBytes += traits->className.size();
    _traits.push_back(traits);
    out = std::move(traits);
    return true;
}

bool Amf3Decoder::readObject(AmfValue& out, size_t depth) {
    uint32_t h;
    if (!readU29(h)) return false;
    if (!(h & 1)) return objectRef(h >> 1, out);
    TraitsPtr traits;
    if (!readTraits(h, traits)) return false;

    // the object holds its own copy of the names
    if (!chargeBytes(nodeBytes<AmfObject>() + traits->nameBytes)) return false;
    auto obj = std::make_shared<AmfObject>();
    obj->className = traits->className;
    obj->dynamic = traits->dynamic;
    obj->externalizable = traits->externalizable;
    size_t slot = _objects.size();
    size_t before = _visits;
    if (!addObject(AmfValue(obj), false)) return false;

    if (traits->externalizable) {
        if (traits->className != kAmfArrayCollection && traits->className != kAmfObjectProxy) {
            return fail("unsupported externalizable class " + printableName(traits->className));
        }
        if (!readValueAt(obj->external, depth + 1)) return false;
    } else {
        const size_t count = traits->sealed.size();
        if (!need(count, "sealed members")) return false;
        // the members are paid for before any room is made for them
        if (!chargeNodes(count) || !chargeBytes(count * kMemberBytes)) return false;
        obj->sealed.reserve(std::min(count, kReserveCap));
        for (const auto& name : traits->sealed) {
            AmfValue v;
            if (!readValueAt(v, depth + 1, true)) return false;
            obj->sealed.emplace_back(name, std::move(v));
        }
        if (traits->dynamic) {
            for (;;) {
                std::string name;
                if (!readUtf8(name)) return false;
                if (name.empty()) break;
                if (!chargeBytes(kMemberBytes)) return false;
                AmfValue v;
                if (!readValueAt(v, depth + 1)) return false;
                obj->dynamicMembers.emplace_back(std::move(name), std::move(v));
            }
        }
    }
    completeObject(slot, before);
    out = AmfValue(obj);
    return true;
}

bool Amf3Decoder::readValue(AmfValue& out) {
    if (!_error.empty()) return false;
    return readValueAt(out, 0);
}

bool Amf3Decoder::readValueAt(AmfValue& out, size_t depth, bool counted) {
    if (depth >= _limits.maxDepth) return fail("nesting deeper than " + std::to_string(_limits.maxDepth));
    if (!counted && !chargeNodes(1)) return false;
    uint8_t marker;
    if (!readByte(marker)) return false;
    switch (Amf3Marker(marker)) {
        case Amf3Marker::Undefined:
            out = AmfUndefined{};
            return true;
        case Amf3Marker::Null:
            out = AmfNull{};
            return true;
        case Amf3Marker::False:
            out = false;
            return true;
        case Amf3Marker::True:
            out = true;
            return true;
        case Amf3Marker::Integer: {
            uint32_t u;
            if (!readU29(u)) return false;
            // sign-extend the 29 bits
            int32_t i = (u & 0x10000000) ? int32_t(u | 0xE0000000u) : int32_t(u);
            out = i;
            return true;
        }
        case Amf3Marker::Double: {
            double d;
            if (!readDouble(d)) return false;
            out = d;
            return true;
        }
        case Amf3Marker::String: {
            std::string s;
            if (!readUtf8(s)) return false;
            out = std::move(s);
            return true;
        }
        case Amf3Marker::XmlDocument:
            return readTextNode(true, out);
        case Amf3Marker::Xml:
            return readTextNode(false, out);
        case Amf3Marker::Date: {
            uint32_t h;
            if (!readU29(h)) return false;
            if (!(h & 1)) return objectRef(h >> 1, out);
            double ms;
            if (!readDouble(ms)) return false;
            out = AmfDate{ms};
            return addObject(out, true);
        }
        case Amf3Marker::Array: {
            uint32_t h;
            if (!readU29(h)) return false;
            if (!(h & 1)) return objectRef(h >> 1, out);
            uint32_t count = h >> 1;
            if (!chargeBytes(nodeBytes<AmfArray>())) return false;
            auto arr = std::make_shared<AmfArray>();
            size_t slot = _objects.size();
            size_t before = _visits;
            if (!addObject(AmfValue(arr), false)) return false;
            for (;;) {
                std::string key;
                if (!readUtf8(key)) return false;
                if (key.empty()) break;
                if (!chargeBytes(kMemberBytes)) return false;
                AmfValue v;
                if (!readValueAt(v, depth + 1)) return false;
                arr->associative.emplace_back(std::move(key), std::move(v));
            }
            if (!need(count, "dense array")) return false;
            if (!chargeNodes(count) || !chargeBytes(size_t(count) * sizeof(AmfValue))) return false;
            arr->dense.reserve(std::min<size_t>(count, kReserveCap));
            for (uint32_t i = 0; i < count; ++i) {
                AmfValue v;
                if (!readValueAt(v, depth + 1, true)) return false;
                arr->dense.push_back(std::move(v));
            }
            completeObject(slot, before);
            out = AmfValue(arr);
            return true;
        }
        case Amf3Marker::Object:
            return readObject(out, depth);
        case Amf3Marker::ByteArray: {
            uint32_t h;
            if (!readU29(h)) return false;
            if (!(h & 1)) return objectRef(h >> 1, out);
            size_t len = h >> 1;
            if (!need(len, "byte array")) return false;
            if (!chargeBytes(nodeBytes<AmfByteArray>() + len)) return false;
            auto b = std::make_shared<AmfByteArray>();
            b->bytes.assign(_data + _pos, _data + _pos + len);
            _pos += len;
            out = AmfValue(b);
            return addObject(out, true, 1 + len / 8);
        }
        case Amf3Marker::VectorInt:
        case Amf3Marker::VectorUint:
        case Amf3Marker::VectorDouble: {
            uint32_t h;
            if (!readU29(h)) return false;
            if (!(h & 1)) return objectRef(h >> 1, out);
            size_t count = h >> 1;
            uint8_t fixed;
            if (!readByte(fixed)) return false;
            size_t width = Amf3Marker(marker) == Amf3Marker::VectorDouble ? 8 : 4;
            if (count > (_size - _pos) / width) return fail("truncated vector");
            if (!chargeBytes(nodeBytes<AmfVectorDouble>() + count * width)) return false;
            const size_t room = std::min(count, kReserveCap);
            auto readWord = [&]() {
                uint32_t x = 0;
                for (int i = 0; i < 4; ++i) x = (x << 8) | _data[_pos++];
                return x;
            };
            if (Amf3Marker(marker) == Amf3Marker::VectorInt) {
                auto v = std::make_shared<AmfVectorInt>();
                v->fixed = fixed != 0;
                v->items.reserve(room);
                for (size_t i = 0; i < count; ++i) v->items.push_back(int32_t(readWord()));
                out = AmfValue(v);
            } else if (Amf3Marker(marker) == Amf3Marker::VectorUint) {
                auto v = std::make_shared<AmfVectorUint>();
                v->fixed = fixed != 0;
                v->items.reserve(room);
                for (size_t i = 0; i < count; ++i) v->items.push_back(readWord());
                out = AmfValue(v);
            } else {
                auto v = std::make_shared<AmfVectorDouble>();
                v->fixed = fixed != 0;
                v->items.reserve(room);
                for (size_t i = 0; i < count; ++i) {
                    double d;
                    readDouble(d);
                    v->items.push_back(d);
                }
                out = AmfValue(v);
            }
            return addObject(out, true, 1 + count);
        }
        case Amf3Marker::VectorObject: {
            uint32_t h;
            if (!readU29(h)) return false;
            if (!(h & 1)) return objectRef(h >> 1, out);
            uint32_t count = h >> 1;
            uint8_t fixed;
            if (!readByte(fixed)) return false;
            if (!chargeBytes(nodeBytes<AmfVectorObject>())) return false;
            auto v = std::make_shared<AmfVectorObject>();
            v->fixed = fixed != 0;
            size_t slot = _objects.size();
            size_t before = _visits;
            if (!addObject(AmfValue(v), false)) return false;
            if (!readUtf8(v->typeName)) return false;
            if (!need(count, "object vector")) return false;
            if (!chargeNodes(count) || !chargeBytes(size_t(count) * sizeof(AmfValue))) return false;
            v->items.reserve(std::min<size_t>(count, kReserveCap));
            for (uint32_t i = 0; i < count; ++i) {
                AmfValue item;
                if (!readValueAt(item, depth + 1, true)) return false;
                v->items.push_back(std::move(item));
            }
            completeObject(slot, before);
            out = AmfValue(v);
            return true;
        }
        case Amf3Marker::Dictionary: {
            uint32_t h;
            if (!readU29(h)) return false;
            if (!(h & 1)) return objectRef(h >> 1, out);
            uint32_t count = h >> 1;
            uint8_t weak;
            if (!readByte(weak)) return false;
            if (count > (_size - _pos) / 2) return fail("truncated dictionary");
            if (!chargeBytes(nodeBytes<AmfDictionary>())) return false;
            auto d = std::make_shared<AmfDictionary>();
            d->weakKeys = weak != 0;
            size_t slot = _objects.size();
            size_t before = _visits;
            if (!addObject(AmfValue(d), false)) return false;
            using Entry = std::pair<AmfValue, AmfValue>;
            if (!chargeNodes(size_t(count) * 2) || !chargeBytes(size_t(count) * sizeof(Entry))) return false;
            d->entries.reserve(std::min<size_t>(count, kReserveCap));
            for (uint32_t i = 0; i < count; ++i) {
                AmfValue k, v;
                if (!readValueAt(k, depth + 1, true) || !readValueAt(v, depth + 1, true)) return false;
                d->entries.emplace_back(std::move(k), std::move(v));
            }
            completeObject(slot, before);
            out = AmfValue(d);
            return true;
        }
    }
    _pos--;
    return fail("unknown marker " + std::to_string(marker));
}

std::vector<uint8_t> encodeAmf3(const AmfValue& v) {
    Amf3Encoder enc;
    enc.writeValue(v);
    return enc.take();
}

std::optional<AmfValue> decodeAmf3(const std::vector<uint8_t>& bytes, std::string* error,
                                   AmfDecodeLimits limits) {
    Amf3Decoder dec(bytes.data(), bytes.size(), limits);
    AmfValue v;
    if (!dec.readValue(v)) {
        if (error) *error = dec.error();
        return std::nullopt;
    }
    if (!dec.atEnd()) {
        if (error) *error = "trailing bytes after value at byte " + std::to_string(dec.position());
        return std::nullopt;
    }
    return v;
}

}  // namespace platform
