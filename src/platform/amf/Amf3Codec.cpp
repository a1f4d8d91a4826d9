#include "platform/amf/Amf3Codec.h"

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

// ---------------------------------------------------------------- decoder

Amf3Decoder::Amf3Decoder(const uint8_t* data, size_t size, AmfDecodeLimits limits)
    : _data(data), _size(data ? size : 0), _limits(limits) {}

void Amf3Decoder::reset() {
    _strings.clear();
    _objects.clear();
    _complete.clear();
    _weight.clear();
    _visits = 0;
    _traits.clear();
    _textBytes = 0;
}

void Amf3Decoder::addObject(const AmfValue& v, bool complete, size_t weight) {
    _objects.push_back(v);
    _complete.push_back(complete);
    _weight.push_back(weight);
}

void Amf3Decoder::completeObject(size_t slot, size_t visitsBefore) {
    _complete[slot] = true;
    _weight[slot] = _visits - visitsBefore + 1;  // what it holds, and itself
}

bool Amf3Decoder::fail(const std::string& why) {
    if (_error.empty()) _error = why + " at byte " + std::to_string(_pos);
    return false;
}

bool Amf3Decoder::need(size_t n, const char* what) {
    if (n > _size - _pos) return fail(std::string("truncated ") + what);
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

bool Amf3Decoder::takeText(const std::string& s, std::string& out) {
    _textBytes += s.size();
    if (_textBytes > _limits.maxTextBytes) return fail("decoded text exceeds limit");
    out = s;
    return true;
}

bool Amf3Decoder::readUtf8(std::string& s) {
    uint32_t h;
    if (!readU29(h)) return false;
    if (!(h & 1)) {
        uint32_t index = h >> 1;
        if (index >= _strings.size()) return fail("unknown string reference " + std::to_string(index));
        return takeText(_strings[index], s);
    }
    size_t len = h >> 1;
    if (!need(len, "string")) return false;
    s.assign(reinterpret_cast<const char*>(_data + _pos), len);
    _pos += len;
    if (len > 0) _strings.push_back(s);
    return true;
}

bool Amf3Decoder::objectRef(uint32_t index, AmfValue& out) {
    if (index >= _objects.size()) return fail("unknown object reference " + std::to_string(index));
    // A reference back into a node still being read would make a cycle, which shared nodes
    // cannot free; stored and server records are trees, so it is refused.
    if (!_complete[index]) return fail("cyclic object reference " + std::to_string(index));
    // the reference itself was counted by the caller
    _visits += _weight[index] - 1;
    if (_visits > _limits.maxNodes)
        return fail("value larger than " + std::to_string(_limits.maxNodes) + " nodes");
    const AmfValue& v = _objects[index];
    using T = AmfValue::Type;
    if (v.type() == T::Xml) {
        std::string t;
        if (!takeText(v.asXml().text, t)) return false;
    } else if (v.type() == T::XmlDocument) {
        std::string t;
        if (!takeText(v.asXmlDocument().text, t)) return false;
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
    std::string text(reinterpret_cast<const char*>(_data + _pos), len);
    _pos += len;
    if (isDocument) {
        out = AmfXmlDocument{std::move(text)};
    } else {
        out = AmfXml{std::move(text)};
    }
    addObject(out, true);
    return true;
}

bool Amf3Decoder::readObject(AmfValue& out, size_t depth) {
    uint32_t h;
    if (!readU29(h)) return false;
    if (!(h & 1)) return objectRef(h >> 1, out);
    Traits traits;
    if (!(h & 2)) {
        uint32_t index = h >> 2;
        if (index >= _traits.size()) return fail("unknown traits reference " + std::to_string(index));
        // every object copies the names, so they count as text read again
        size_t names = _traits[index].className.size();
        for (const auto& n : _traits[index].sealed) names += n.size();
        _textBytes += names;
        if (_textBytes > _limits.maxTextBytes) return fail("decoded text exceeds limit");
        traits = _traits[index];
    } else if (h & 4) {
        traits.externalizable = true;
        if (!readUtf8(traits.className)) return false;
        _traits.push_back(traits);
    } else {
        traits.dynamic = (h & 8) != 0;
        uint32_t count = h >> 4;
        if (!need(count, "sealed member names")) return false;
        if (!readUtf8(traits.className)) return false;
        traits.sealed.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            std::string name;
            if (!readUtf8(name)) return false;
            traits.sealed.push_back(std::move(name));
        }
        _traits.push_back(traits);
    }

    auto obj = std::make_shared<AmfObject>();
    obj->className = traits.className;
    obj->dynamic = traits.dynamic;
    obj->externalizable = traits.externalizable;
    size_t slot = _objects.size();
    size_t before = _visits;
    addObject(AmfValue(obj), false);

    if (traits.externalizable) {
        if (traits.className != kAmfArrayCollection && traits.className != kAmfObjectProxy) {
            return fail("unsupported externalizable class " + traits.className);
        }
        if (!readValueAt(obj->external, depth + 1)) return false;
    } else {
        if (!need(traits.sealed.size(), "sealed members")) return false;
        obj->sealed.reserve(traits.sealed.size());
        for (const auto& name : traits.sealed) {
            AmfValue v;
            if (!readValueAt(v, depth + 1)) return false;
            obj->sealed.emplace_back(name, std::move(v));
        }
        if (traits.dynamic) {
            for (;;) {
                std::string name;
                if (!readUtf8(name)) return false;
                if (name.empty()) break;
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

bool Amf3Decoder::readValueAt(AmfValue& out, size_t depth) {
    if (depth >= _limits.maxDepth) return fail("nesting deeper than " + std::to_string(_limits.maxDepth));
    if (++_visits > _limits.maxNodes)
        return fail("value larger than " + std::to_string(_limits.maxNodes) + " nodes");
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
            addObject(out, true);
            return true;
        }
        case Amf3Marker::Array: {
            uint32_t h;
            if (!readU29(h)) return false;
            if (!(h & 1)) return objectRef(h >> 1, out);
            uint32_t count = h >> 1;
            auto arr = std::make_shared<AmfArray>();
            size_t slot = _objects.size();
            size_t before = _visits;
            addObject(AmfValue(arr), false);
            for (;;) {
                std::string key;
                if (!readUtf8(key)) return false;
                if (key.empty()) break;
                AmfValue v;
                if (!readValueAt(v, depth + 1)) return false;
                arr->associative.emplace_back(std::move(key), std::move(v));
            }
            if (!need(count, "dense array")) return false;
            arr->dense.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                AmfValue v;
                if (!readValueAt(v, depth + 1)) return false;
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
            auto b = std::make_shared<AmfByteArray>();
            b->bytes.assign(_data + _pos, _data + _pos + len);
            _pos += len;
            out = AmfValue(b);
            addObject(out, true, 1 + len / 8);
            return true;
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
            auto readWord = [&]() {
                uint32_t x = 0;
                for (int i = 0; i < 4; ++i) x = (x << 8) | _data[_pos++];
                return x;
            };
            if (Amf3Marker(marker) == Amf3Marker::VectorInt) {
                auto v = std::make_shared<AmfVectorInt>();
                v->fixed = fixed != 0;
                v->items.reserve(count);
                for (size_t i = 0; i < count; ++i) v->items.push_back(int32_t(readWord()));
                out = AmfValue(v);
            } else if (Amf3Marker(marker) == Amf3Marker::VectorUint) {
                auto v = std::make_shared<AmfVectorUint>();
                v->fixed = fixed != 0;
                v->items.reserve(count);
                for (size_t i = 0; i < count; ++i) v->items.push_back(readWord());
                out = AmfValue(v);
            } else {
                auto v = std::make_shared<AmfVectorDouble>();
                v->fixed = fixed != 0;
                v->items.reserve(count);
                for (size_t i = 0; i < count; ++i) {
                    double d;
                    readDouble(d);
                    v->items.push_back(d);
                }
                out = AmfValue(v);
            }
            addObject(out, true, 1 + count);
            return true;
        }
        case Amf3Marker::VectorObject: {
            uint32_t h;
            if (!readU29(h)) return false;
            if (!(h & 1)) return objectRef(h >> 1, out);
            uint32_t count = h >> 1;
            uint8_t fixed;
            if (!readByte(fixed)) return false;
            auto v = std::make_shared<AmfVectorObject>();
            v->fixed = fixed != 0;
            size_t slot = _objects.size();
            size_t before = _visits;
            addObject(AmfValue(v), false);
            if (!readUtf8(v->typeName)) return false;
            if (!need(count, "object vector")) return false;
            v->items.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                AmfValue item;
                if (!readValueAt(item, depth + 1)) return false;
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
            auto d = std::make_shared<AmfDictionary>();
            d->weakKeys = weak != 0;
            size_t slot = _objects.size();
            size_t before = _visits;
            addObject(AmfValue(d), false);
            d->entries.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                AmfValue k, v;
                if (!readValueAt(k, depth + 1) || !readValueAt(v, depth + 1)) return false;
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
