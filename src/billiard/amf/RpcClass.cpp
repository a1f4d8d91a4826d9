/*
 * Registers the remoting protocol's own message and wrapper types with the class alias registry,
 * so that the codec can match a class name on the wire to a C++ type and its named fields. All the
 * work happens in the constructor: each step builds a field list and hands it, with its alias, to
 * one local helper, which registers the type and notes the alias. Two templates supply the field
 * lists that several message types share. Types whose names alone are needed get an empty list.
 * The registry is used only during construction; what stays behind is the list of names.
 */
#include "billiard/amf/RpcClass.h"

#include "platform/amf/Amf3Codec.h"
#include "platform/amf/AmfPacketMessages.h"
#include "platform/amf/ClassAliasRegistry.h"

namespace billiard {

using platform::AmfField;
using platform::amfField;
using platform::AmfValue;

namespace {

// Wrappers the codec reads as lists and objects; registered so every end knows the names.
struct ArrayCollectionRecord {
    AmfValue source;
};
struct ArrayListRecord {
    AmfValue source;
};
struct ObjectProxyRecord {
    AmfValue object;
};
// Adds no member of its own: the derived type exists so that this alias is registered with a C++
// type separate from the acknowledge message.
struct AsyncMessageRecord : platform::AmfAcknowledgeMessage {};
// Here the operation is a number, unlike the remoting message, whose operation is the name of the
// method to call.
struct CommandMessageRecord : platform::AmfAcknowledgeMessage {
    int32_t operation = 0;
};
// The compact forms travel externalized; only their names matter here.
struct AcknowledgeMessageSmall {};
struct AsyncMessageSmall {};
struct CommandMessageSmall {};
struct ConfigMapRecord {};
struct HttpMessageRecord {
    AmfValue body;
    std::string contentType;
    AmfValue headers;
    AmfValue httpHeaders;
    std::string method;
    std::string url;
};
// Same fields as the HTTP message, under a type of its own for the second alias.
struct SoapMessageRecord : HttpMessageRecord {};
struct MessagePerformanceInfoRecord {
    double messageSize = 0;
    double sendTime = 0;
    double receiveTime = 0;
    double serverPrePushTime = 0;
    double serverPreAdapterTime = 0;
    double serverPostAdapterTime = 0;
};

// Builds the eight fields shared by the acknowledge, asynchronous, command and error messages,
// bound to the concrete type T. T has to derive from the acknowledge message or be it.
template <class T>
std::vector<AmfField<T>> messageFields() {
    using A = platform::AmfAcknowledgeMessage;
    // Both template arguments are spelled out because a pointer to an inherited member has the
    // base class in its type: deduced from &T::body, the field would belong to A and would not fit
    // a list for T.
    return {amfField<T, A>("body", &A::body),
            amfField<T, A>("clientId", &A::clientId),
            amfField<T, A>("correlationId", &A::correlationId),
            amfField<T, A>("destination", &A::destination),
            amfField<T, A>("headers", &A::headers),
            amfField<T, A>("messageId", &A::messageId),
            amfField<T, A>("timeToLive", &A::timeToLive),
            amfField<T, A>("timestamp", &A::timestamp)};
}

// The same scheme for the six HTTP fields, used for the HTTP record and for the SOAP record
// derived from it.
template <class T>
std::vector<AmfField<T>> httpFields() {
    using H = HttpMessageRecord;
    return {amfField<T, H>("body", &H::body),       amfField<T, H>("contentType", &H::contentType),
            amfField<T, H>("headers", &H::headers), amfField<T, H>("httpHeaders", &H::httpHeaders),
            amfField<T, H>("method", &H::method),   amfField<T, H>("url", &H::url)};
}

}  // namespace

RpcClass::RpcClass(platform::ClassAliasRegistry& r) {
    // T is deduced from the element type of the field list, so even a type without fields must
    // pass a typed, empty vector. Going through this helper keeps the recorded names in step with
    // the registrations, in the same order; REGISTRATIONS in the header has to change when a call
    // is added or removed.
    auto add = [&]<class T>(const char* alias, std::vector<AmfField<T>> fields) {
        r.registerClass<T>(alias, std::move(fields));
        _registered.emplace_back(alias);
    };

    add(platform::kAmfArrayCollection,
        std::vector<AmfField<ArrayCollectionRecord>>{amfField("source", &ArrayCollectionRecord::source)});
    add(platform::kAmfArrayList,
        std::vector<AmfField<ArrayListRecord>>{amfField("source", &ArrayListRecord::source)});
    add(platform::kAmfObjectProxy,
        std::vector<AmfField<ObjectProxyRecord>>{amfField("object", &ObjectProxyRecord::object)});
    add(platform::kAmfAcknowledgeMessage, messageFields<platform::AmfAcknowledgeMessage>());
    add(platform::kAmfAcknowledgeMessageSmall, std::vector<AmfField<AcknowledgeMessageSmall>>{});
    add(platform::kAmfAsyncMessage, messageFields<AsyncMessageRecord>());
    add(platform::kAmfAsyncMessageSmall, std::vector<AmfField<AsyncMessageSmall>>{});
    {
        // Eight shared fields plus the operation make nine; the list is extended before it is
        // moved into the helper.
        auto fields = messageFields<CommandMessageRecord>();
        fields.push_back(amfField("operation", &CommandMessageRecord::operation));
        add(platform::kAmfCommandMessage, std::move(fields));
    }
    add(platform::kAmfCommandMessageSmall, std::vector<AmfField<CommandMessageSmall>>{});
    add(platform::kAmfConfigMap, std::vector<AmfField<ConfigMapRecord>>{});
    {
        using E = platform::AmfErrorMessage;
        // Eight shared fields plus the five that describe the error make thirteen.
        auto fields = messageFields<E>();
        fields.push_back(amfField("extendedData", &E::extendedData));
        fields.push_back(amfField("faultCode", &E::faultCode));
        fields.push_back(amfField("faultDetail", &E::faultDetail));
        fields.push_back(amfField("faultString", &E::faultString));
        fields.push_back(amfField("rootCause", &E::rootCause));
        add(platform::kAmfErrorMessage, std::move(fields));
    }
    add(platform::kAmfHttpMessage, httpFields<HttpMessageRecord>());
    {
        using M = platform::AmfRemotingMessage;
        // Listed by hand rather than through messageFields, since this message has no
        // correlationId and adds operation and source.
        add(platform::kAmfRemotingMessage,
            std::vector<AmfField<M>>{amfField("body", &M::body), amfField("clientId", &M::clientId),
                                     amfField("destination", &M::destination),
                                     amfField("headers", &M::headers), amfField("messageId", &M::messageId),
                                     amfField("operation", &M::operation), amfField("source", &M::source),
                                     amfField("timeToLive", &M::timeToLive),
                                     amfField("timestamp", &M::timestamp)});
    }
    add(platform::kAmfSoapMessage, httpFields<SoapMessageRecord>());
    {
        using P = MessagePerformanceInfoRecord;
        add(platform::kAmfMessagePerformanceInfo,
            std::vector<AmfField<P>>{amfField("messageSize", &P::messageSize),
                                     amfField("sendTime", &P::sendTime),
                                     amfField("receiveTime", &P::receiveTime),
                                     amfField("serverPrePushTime", &P::serverPrePushTime),
                                     amfField("serverPreAdapterTime", &P::serverPreAdapterTime),
                                     amfField("serverPostAdapterTime", &P::serverPostAdapterTime)});
    }
}

}  // namespace billiard
