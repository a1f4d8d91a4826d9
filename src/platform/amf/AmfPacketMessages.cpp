/*
 * Converts the remoting call, acknowledge and error structs to typed AMF objects and back. Writing
 * fills the sealed members of a new object; reading first has typed() check the class name, then
 * fetches members by name, so their order does not matter. A missing or wrongly typed text or
 * number falls back to empty or 0 instead of failing. The error message shares writeAck and
 * readAck with the acknowledge message and adds its fault fields.
 */
#include "platform/amf/AmfPacketMessages.h"

#include "platform/amf/Amf3Codec.h"

namespace platform {

namespace {

AmfValue textOrNull(const std::string& s) {
    // An unset text goes out as a default AmfValue rather than an empty string. textOf() turns
    // both into an empty string, so the difference does not survive a round trip.
    return s.empty() ? AmfValue() : AmfValue(s);
}

std::string textOf(const AmfObject& o, const char* name) {
    const AmfValue* v = o.get(name);
    return v && v->type() == AmfValue::Type::String ? v->asString() : std::string();
}

double numberOf(const AmfObject& o, const char* name) {
    const AmfValue* v = o.get(name);
    // A member that is absent or no number gives 0, which callers cannot tell from a 0 that was
    // sent.
    return v && v->isNumber() ? v->toNumber() : 0;
}

AmfValue valueOf(const AmfObject& o, const char* name) {
    const AmfValue* v = o.get(name);
    return v ? *v : AmfValue();
}

// The object when the value is a typed object of that class.
const AmfObject* typed(const AmfValue& v, const char* className, std::string* error) {
    if (v.type() != AmfValue::Type::Object || !v.asObject()) {
        if (error) *error = std::string("no object where a ") + className + " belongs";
        return nullptr;
    }
    const AmfObject& o = *v.asObject();
    // The name must match exactly: an error message is refused where an acknowledge message is
    // wanted, although its struct derives from that one. The returned pointer refers to the object
    // held by v, so v must outlive its use.
    if (o.className != className) {
        if (error)
            *error = "a " + printableName(o.className.empty() ? "plain object" : o.className) + " where a " +
                     className + " belongs";
        return nullptr;
    }
    return &o;
}

// Arguments as a call carries them: a dense array or an array collection; none is no arguments.
bool listItems(const AmfValue& v, std::vector<AmfValue>& out) {
    // Leaves out untouched, so the caller must pass an empty list for this to mean no arguments.
    if (v.isNone()) return true;
    if (v.type() == AmfValue::Type::Array && v.asArray()) {
        // Only the dense part is taken; named entries of the array are ignored.
        out = v.asArray()->dense;
        return true;
    }
    if (v.type() == AmfValue::Type::Object && v.asObject() && v.asObject()->externalizable &&
        v.asObject()->className == kAmfArrayCollection) {
        // The collection's inner value goes through the same rules, so a collection around [1, 2]
        // gives the same two arguments as the bare array.
        return listItems(v.asObject()->external, out);
    }
    return false;
}

void writeAck(const AmfAcknowledgeMessage& m, AmfObject& o) {
    // Assigning replaces the whole member list, so anything extra, such as the fault fields, must
    // be appended after this call.
    o.sealed = {{"body", m.body},
                {"clientId", textOrNull(m.clientId)},
                {"correlationId", textOrNull(m.correlationId)},
                {"destination", textOrNull(m.destination)},
                {"headers", m.headers},
                {"messageId", textOrNull(m.messageId)},
                {"timeToLive", m.timeToLive},
                {"timestamp", m.timestamp}};
}

void readAck(const AmfObject& o, AmfAcknowledgeMessage& m) {
    m.body = valueOf(o, "body");
    m.clientId = textOf(o, "clientId");
    m.correlationId = textOf(o, "correlationId");
    m.destination = textOf(o, "destination");
    m.headers = valueOf(o, "headers");
    m.messageId = textOf(o, "messageId");
    m.timeToLive = numberOf(o, "timeToLive");
    m.timestamp = numberOf(o, "timestamp");
}

}  // namespace

AmfValue AmfRemotingMessage::toAmf() const {
    auto o = makeAmfObject(kAmfRemotingMessage);
    // The arguments go out as an array even when there are none. Destination and operation are
    // written as strings even when empty, but fromAmf() refuses an empty operation.
    o->sealed = {{"body", AmfValue(makeAmfArray(body))},
                 {"clientId", textOrNull(clientId)},
                 {"destination", destination},
                 {"headers", headers},
                 {"messageId", textOrNull(messageId)},
                 {"operation", operation},
                 {"source", textOrNull(source)},
                 {"timeToLive", timeToLive},
                 {"timestamp", timestamp}};
    return o;
}

std::optional<AmfRemotingMessage> AmfRemotingMessage::fromAmf(const AmfValue& v, std::string* error) {
    const AmfObject* o = typed(v, kAmfRemotingMessage, error);
    if (!o) return std::nullopt;
    AmfRemotingMessage m;
    m.operation = textOf(*o, "operation");
    // textOf() gives empty for a missing, non-text or empty operation alike, so this one test
    // covers the three cases.
    if (m.operation.empty()) {
        if (error) *error = "remoting message without an operation";
        return std::nullopt;
    }
    if (!listItems(valueOf(*o, "body"), m.body)) {
        if (error) *error = "remoting message whose arguments are no list";
        return std::nullopt;
    }
    m.destination = textOf(*o, "destination");
    m.source = textOf(*o, "source");
    m.messageId = textOf(*o, "messageId");
    m.clientId = textOf(*o, "clientId");
    m.headers = valueOf(*o, "headers");
    m.timestamp = numberOf(*o, "timestamp");
    m.timeToLive = numberOf(*o, "timeToLive");
    return m;
}

AmfValue AmfAcknowledgeMessage::toAmf() const {
    auto o = makeAmfObject(kAmfAcknowledgeMessage);
    writeAck(*this, *o);
    return o;
}

std::optional<AmfAcknowledgeMessage> AmfAcknowledgeMessage::fromAmf(const AmfValue& v, std::string* error) {
    const AmfObject* o = typed(v, kAmfAcknowledgeMessage, error);
    if (!o) return std::nullopt;
    AmfAcknowledgeMessage m;
    readAck(*o, m);
    return m;
}

// Not virtual: called through an AmfAcknowledgeMessage reference, the base version runs instead
// and the fault fields are left out.
AmfValue AmfErrorMessage::toAmf() const {
    auto o = makeAmfObject(kAmfErrorMessage);
    writeAck(*this, *o);
    o->sealed.emplace_back("extendedData", extendedData);
    o->sealed.emplace_back("faultCode", textOrNull(faultCode));
    o->sealed.emplace_back("faultDetail", textOrNull(faultDetail));
    o->sealed.emplace_back("faultString", textOrNull(faultString));
    o->sealed.emplace_back("rootCause", rootCause);
    return o;
}

std::optional<AmfErrorMessage> AmfErrorMessage::fromAmf(const AmfValue& v, std::string* error) {
    const AmfObject* o = typed(v, kAmfErrorMessage, error);
    if (!o) return std::nullopt;
    AmfErrorMessage m;
    readAck(*o, m);
    m.extendedData = valueOf(*o, "extendedData");
    m.faultCode = textOf(*o, "faultCode");
    m.faultDetail = textOf(*o, "faultDetail");
    m.faultString = textOf(*o, "faultString");
    m.rootCause = valueOf(*o, "rootCause");
    return m;
}

}  // namespace platform
