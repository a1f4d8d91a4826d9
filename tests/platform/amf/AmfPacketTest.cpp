/*
 * Checks the packet layer from two sides. Calls, results and faults built through
 * AmfPacketRemoting are encoded, decoded and read back, and must return with the same content.
 * Packets written byte by byte with the put helpers carry counts, lengths and markers that do not
 * match their data, and decode must refuse them. A refusal gives an empty result and fills the
 * error string, which the tests match by a fragment. The last tests lower the decode limits and
 * then hand the remoting readers well-formed packets of the wrong shape.
 */
#include <gtest/gtest.h>

#include "platform/amf/AmfPacket.h"
#include "platform/amf/AmfPacketRemoting.h"

using namespace platform;

namespace {

using Bytes = std::vector<uint8_t>;

// A new object is built on every call, so a test that compares a decoded body with typedRecord()
// compares class name and members, not pointers.
AmfValue typedRecord() {
    auto o = makeAmfObject("zdv.billards.vo.CommVo");
    o->sealed = {{"command", int32_t(-2)}, {"message", std::string("hello")}};
    return o;
}

// The arguments mix a string, an int, a null, a bool and a typed object, so one round trip covers
// several value kinds and shows that a null in the middle keeps its place.
AmfRemotingMessage sampleCall() {
    AmfRemotingMessage m;
    m.destination = "loginRemoting";
    m.operation = "didLogin1301";
    m.messageId = "M-1";
    m.body = {AmfValue(std::string("device")), AmfValue(int32_t(7)), AmfValue(), AmfValue(true),
              typedRecord()};
    auto headers = makeAmfObject();
    headers->dynamic = true;
    headers->dynamicMembers = {{"DSId", std::string("nil")}};
    m.headers = headers;
    m.timestamp = 1700000000000.0;
    return m;
}

// High byte first, the order AMF uses for its counts and lengths: 500 becomes 01 F4.
void putU16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void putU32(Bytes& b, uint32_t v) {
    // The shift has to be signed, since the loop ends when s drops from 0 to -8. For 1000 the
    // bytes are 00 00 03 E8.
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
void putText(Bytes& b, const std::string& s) {
    // The prefix counts bytes, not characters, and holds 16 bits, so a string longer than 65535
    // bytes would get a wrapped length. The callers here pass only short names.
    putU16(b, uint16_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// A packet with no headers and one message whose body bytes are given.
Bytes oneMessage(const Bytes& body, uint32_t declaredLength, uint16_t version = 3) {
    // The body starts at byte 20: 6 bytes of version and counts, 6 for "null", 4 for "/1" and 4
    // for the length. declaredLength is written as given and not checked against the body, which
    // lets a test declare too much or too little.
    Bytes b;
    putU16(b, version);
    putU16(b, 0);
    putU16(b, 1);
    putText(b, "null");
    putText(b, "/1");
    putU32(b, declaredLength);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// An empty string means the packet decoded. A refusal without a message would look the same, so
// callers that expect an error must look for some text in it.
std::string errorOf(const Bytes& b) {
    std::string e;
    auto p = AmfPacket::decode(b, &e);
    return p ? std::string() : e;
}

}  // namespace

// One URI, "/3", links the whole exchange: the request names it as the place to answer, and both
// the result and the fault must be read back with it.
TEST(AmfPacket, CallAndAnswerPacketsRoundTrip) {
    AmfPacket call = AmfPacketRemoting::request(sampleCall(), "/3");
    call.headers.push_back({"DSId", false, AmfValue(std::string("nil"))});
    // A null value together with the must-understand flag shows that the flag is carried on its
    // own and does not depend on the header having content.
    call.headers.push_back({"Credentials", true, AmfValue()});
    const Bytes bytes = call.encode();
    std::string e;
    auto back = AmfPacket::decode(bytes, &e);
    ASSERT_TRUE(back) << e;
    EXPECT_EQ(back->version, 3);
    ASSERT_EQ(back->headers.size(), 2u);
    EXPECT_EQ(back->headers[0].name, "DSId");
    EXPECT_FALSE(back->headers[0].mustUnderstand);
    EXPECT_EQ(back->headers[0].value, AmfValue(std::string("nil")));
    EXPECT_TRUE(back->headers[1].mustUnderstand);
    EXPECT_TRUE(back->headers[1].value.isNull());
    // Encoding the decoded packet must give the same bytes, which also catches a loss that the
    // field checks above do not look at.
    EXPECT_EQ(back->encode(), bytes);

    auto req = AmfPacketRemoting::readRequest(*back, &e);
    ASSERT_TRUE(req) << e;
    EXPECT_EQ(req->responseUri, "/3");
    EXPECT_EQ(req->message.destination, "loginRemoting");
    EXPECT_EQ(req->message.operation, "didLogin1301");
    EXPECT_EQ(req->message.messageId, "M-1");
    EXPECT_EQ(req->message.body, sampleCall().body);
    EXPECT_EQ(req->message.timestamp, 1700000000000.0);

    AmfAcknowledgeMessage ack;
    ack.correlationId = "M-1";
    ack.body = typedRecord();
    // The acknowledgement passes through real bytes before readReply sees it, so its class and
    // correlation id must survive the wire and not just the in-memory packet.
    auto result = AmfPacket::decode(AmfPacketRemoting::result("/3", ack).encode(), &e);
    ASSERT_TRUE(result) << e;
    auto reply = AmfPacketRemoting::readReply(*result, "/3", &e);
    ASSERT_TRUE(reply) << e;
    EXPECT_FALSE(reply->isError);
    EXPECT_EQ(reply->result.correlationId, "M-1");
    EXPECT_EQ(reply->result.body, typedRecord());

    AmfErrorMessage err;
    err.faultCode = "Server.Processing";
    err.faultString = "no such method";
    auto fault = AmfPacket::decode(AmfPacketRemoting::fault("/3", err).encode(), &e);
    ASSERT_TRUE(fault) << e;
    // The same call reads both outcomes. isError tells which half of the reply is filled: result
    // above, error here.
    reply = AmfPacketRemoting::readReply(*fault, "/3", &e);
    ASSERT_TRUE(reply) << e;
    EXPECT_TRUE(reply->isError);
    EXPECT_EQ(reply->error.faultCode, "Server.Processing");
    EXPECT_EQ(reply->error.faultString, "no such method");
}

// An empty argument list must come back as an empty list, not as a list holding one null. A packet
// with neither headers nor messages is valid too.
TEST(AmfPacket, ACallWithoutArgumentsAndEmptyPacketsRoundTrip) {
    AmfRemotingMessage m;
    m.destination = "lobbyRemoting";
    m.operation = "getSelfCoin";
    std::string e;
    auto back = AmfPacket::decode(AmfPacketRemoting::request(m, "/1").encode(), &e);
    ASSERT_TRUE(back) << e;
    auto req = AmfPacketRemoting::readRequest(*back, &e);
    ASSERT_TRUE(req) << e;
    EXPECT_TRUE(req->message.body.empty());

    AmfPacket empty;
    auto none = AmfPacket::decode(empty.encode(), &e);
    ASSERT_TRUE(none) << e;
    EXPECT_TRUE(none->messages.empty());
}

// Each section starts new reference tables: a string met in one section is written again in the
// next, so each can be read alone.
TEST(AmfPacket, ReferenceTablesStartAgainInEverySection) {
    AmfPacket p;
    // Two equal strings in one array are where a reference could replace the second. If the writer
    // kept its table across a section border and the reader did not, the second item would fail to
    // decode or come back different.
    auto arr = makeAmfArray({AmfValue(std::string("same")), AmfValue(std::string("same"))});
    p.messages.push_back({"null", "/1", AmfValue(arr)});
    std::string e;
    auto back = AmfPacket::decode(p.encode(), &e);
    ASSERT_TRUE(back) << e;
    EXPECT_EQ(back->messages[0].body, AmfValue(arr));
}

// Every prefix of a valid packet is an error: a cut at any field, length or value.
TEST(AmfPacket, EveryCutOfAPacketIsAnError) {
    AmfPacket call = AmfPacketRemoting::request(sampleCall(), "/1");
    call.headers.push_back({"DSId", true, AmfValue(std::string("nil"))});
    const Bytes full = call.encode();
    // The uncut packet must decode first. Otherwise the loop below could pass because of some
    // unrelated fault in the packet.
    ASSERT_TRUE(AmfPacket::decode(full));
    // n runs from 0, the empty input, to one byte short of the full size, so the complete packet
    // is never among the cuts.
    for (size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + ptrdiff_t(n));
        std::string e;
        EXPECT_FALSE(AmfPacket::decode(cut, &e)) << "cut at " << n;
        EXPECT_NE(e.find(" at byte "), std::string::npos) << "cut at " << n << ": " << e;
    }
}

TEST(AmfPacket, MalformedPacketsAreErrors) {
    // The smallest good body: marker 0x11, which switches from AMF0 to AMF3, then the integer 5 as
    // 04 05. The cases below vary this body or its declared length.
    const Bytes okBody = [] {
        Bytes b{0x11};
        Bytes v = encodeAmf3(AmfValue(int32_t(5)));
        b.insert(b.end(), v.begin(), v.end());
        return b;
    }();
    // Shows that the hand-written frame is itself valid, so a refusal below comes from the one
    // thing a case changes.
    ASSERT_EQ(errorOf(oneMessage(okBody, uint32_t(okBody.size()))), "");

    // Both huge packets end right after a count of 65535, so decode must turn the count down
    // without finding a single entry behind it.
    Bytes hugeHeaders;
    putU16(hugeHeaders, 3);
    putU16(hugeHeaders, 0xFFFF);
    Bytes hugeMessages;
    putU16(hugeMessages, 3);
    putU16(hugeMessages, 0);
    putU16(hugeMessages, 0xFFFF);
    // Ten headers are declared but only three bytes follow, the name "a" with its length. The
    // count alone shows that the packet cannot be whole.
    Bytes manyHeadersFewBytes;
    putU16(manyHeadersFewBytes, 3);
    putU16(manyHeadersFewBytes, 10);
    putText(manyHeadersFewBytes, "a");
    // 0x0A is the AMF0 strict array marker, followed by a 32-bit count. A reader that reserved
    // room for 0x7FFFFFFF values would ask for gigabytes on the strength of five bytes.
    Bytes hugeStrictArray{0x0A};
    putU32(hugeStrictArray, 0x7FFFFFFF);
    // A modest count of 200 with only the three bytes of okBody behind it, so the check must
    // compare the count with the bytes left and not just with a fixed ceiling.
    Bytes strictArrayPastEnd{0x0A};
    putU32(strictArrayPastEnd, 200);
    strictArrayPastEnd.insert(strictArrayPastEnd.end(), okBody.begin(), okBody.end());
    Bytes strictArrayOfAmf0{0x0A};
    putU32(strictArrayOfAmf0, 1);
    strictArrayOfAmf0.insert(strictArrayOfAmf0.end(), {0x05, 0x05});  // AMF0 nulls, never switched
    // 0x0B is 5 << 1 | 1, an inline string of five bytes, but only two follow. The body length
    // itself is right, so the error has to come from the AMF3 reader.
    Bytes badAmf3{0x11, 0x06, 0x0B, 'a', 'b'};                        // a string cut short
    Bytes nameTooLong;
    putU16(nameTooLong, 3);
    putU16(nameTooLong, 0);
    putU16(nameTooLong, 1);
    // The target URI claims 500 bytes and 20 follow.
    putU16(nameTooLong, 500);
    nameTooLong.insert(nameTooLong.end(), 20, 'x');
    Bytes trailing = oneMessage(okBody, uint32_t(okBody.size()));
    trailing.push_back(0);
    Bytes badUtf8Name;
    putU16(badUtf8Name, 3);
    putU16(badUtf8Name, 0);
    putU16(badUtf8Name, 1);
    putU16(badUtf8Name, 1);
    // 0xFF cannot occur in UTF-8. The zeros after it leave enough bytes for the response URI and
    // the body length, so the bad name is what fails and not a short packet.
    badUtf8Name.push_back(0xFF);
    badUtf8Name.insert(badUtf8Name.end(), 10, 0);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* expect;  // part of the error
    };
    const Case cases[] = {
        {"version 0", oneMessage(okBody, uint32_t(okBody.size()), 0), "unsupported packet version 0"},
        {"version 2", oneMessage(okBody, uint32_t(okBody.size()), 2), "unsupported packet version 2"},
        {"empty input", {}, "truncated version"},
        {"65535 headers", hugeHeaders, "headers"},
        {"65535 messages", hugeMessages, "messages"},
        {"ten headers in a few bytes", manyHeadersFewBytes, "header count past the end"},
        {"body length past the end", oneMessage(okBody, 1000), "message body length past the end"},
        {"body shorter than its length",
         [&] {
             // The extra byte lies inside the declared length: four bytes are declared and the
             // value ends after three. Compare the trailing case, where the extra byte follows the
             // whole message.
             Bytes b = okBody;
             b.push_back(0x01);
             return oneMessage(b, uint32_t(b.size()));
         }(),
         "shorter than its length"},
        {"body longer than its length", oneMessage(okBody, 1), "AMF3"},
        {"AMF0 number, no switch", oneMessage({0x00, 0x40, 0, 0, 0, 0, 0, 0, 0}, 9),
         "does not switch to AMF3"},
        {"AMF0 string, no switch", oneMessage({0x02, 0x00, 0x01, 'a'}, 4), "does not switch to AMF3"},
        {"AMF0 object, no switch", oneMessage({0x03, 0x00, 0x00, 0x09}, 4), "does not switch to AMF3"},
        {"strict array of AMF0 values", oneMessage(strictArrayOfAmf0, uint32_t(strictArrayOfAmf0.size())),
         "does not switch to AMF3"},
        {"huge strict array", oneMessage(hugeStrictArray, uint32_t(hugeStrictArray.size())), "strict array"},
        {"strict array count past the end",
         oneMessage(strictArrayPastEnd, uint32_t(strictArrayPastEnd.size())),
         "strict array count past the end"},
        {"bad AMF3 inside", oneMessage(badAmf3, uint32_t(badAmf3.size())), "AMF3: truncated string"},
        {"URI length past the end", nameTooLong, "target URI length past the end"},
        {"bytes after the last message", trailing, "trailing bytes"},
        {"URI not UTF-8", badUtf8Name, "invalid UTF-8"},
    };
    // Two things are required of each error: the fragment that names its cause and a byte
    // position. A packet that decodes yields an empty string, so it fails both checks.
    for (const Case& c : cases) {
        const std::string e = errorOf(c.bytes);
        EXPECT_NE(e.find(c.expect), std::string::npos) << c.name << ": " << e;
        EXPECT_NE(e.find(" at byte "), std::string::npos) << c.name << ": " << e;
    }
}

// A length of 0xFFFFFFFF stands for "not known". The reader must then find the end from the value
// itself instead of treating the number as a length past the end.
TEST(AmfPacket, AnUnknownLengthIsReadToTheValuesEnd) {
    Bytes body{0x11};
    Bytes v = encodeAmf3(AmfValue(std::string("x")));
    body.insert(body.end(), v.begin(), v.end());
    auto p = AmfPacket::decode(oneMessage(body, 0xFFFFFFFFu));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->messages[0].body, AmfValue(std::string("x")));
}

TEST(AmfPacket, LimitsBoundSectionsAndTheAmf3Reader) {
    AmfPacket p;
    std::vector<AmfValue> items(10, AmfValue(int32_t(1)));
    p.messages.push_back({"null", "/1", AmfValue(makeAmfArray(items))});
    AmfPacketLimits few;
    // Ten items in one message body must exceed a limit of five. The count that matters is the
    // number of switches to AMF3, not the number of messages, which is one.
    few.maxSwitches = 5;
    std::string e;
    EXPECT_FALSE(AmfPacket::decode(p.encode(), &e, few));
    EXPECT_NE(e.find("AMF3 sections"), std::string::npos) << e;

    AmfPacket big;
    big.messages.push_back({"null", "/1", AmfValue(std::string(5000, 'z'))});
    AmfPacketLimits small;
    // The packet limits carry the AMF3 reader's own limits inside them. A 5000-character string
    // breaks the 1000-byte budget, and the error is marked as coming from that inner reader.
    small.amf3.maxBytes = 1000;
    EXPECT_FALSE(AmfPacket::decode(big.encode(), &e, small));
    EXPECT_NE(e.find("AMF3:"), std::string::npos) << e;
}

// These packets are sound at the packet level, so it is the remoting readers that must refuse
// them.
TEST(AmfPacketRemoting, RequestsAndRepliesOfAnotherShapeAreRefused) {
    std::string e;
    AmfPacket two;
    two.messages.push_back({"null", "/1", sampleCall().toAmf()});
    two.messages.push_back({"null", "/2", sampleCall().toAmf()});
    EXPECT_FALSE(AmfPacketRemoting::readRequest(two, &e));
    EXPECT_NE(e.find("2 messages"), std::string::npos) << e;

    AmfPacket direct;  // the message itself as the body is read too
    direct.messages.push_back({"null", "/1", sampleCall().toAmf()});
    EXPECT_TRUE(AmfPacketRemoting::readRequest(direct, &e)) << e;

    // The array that normally wraps a remoting message is present, but it holds some other record.
    // The error must name the class that was found.
    AmfPacket notAMessage;
    notAMessage.messages.push_back({"null", "/1", AmfValue(makeAmfArray({typedRecord()}))});
    EXPECT_FALSE(AmfPacketRemoting::readRequest(notAMessage, &e));
    EXPECT_NE(e.find("zdv.billards.vo.CommVo"), std::string::npos) << e;

    // A call with a destination but no operation names no method to run, so it is refused although
    // its class is right.
    AmfRemotingMessage noOperation = sampleCall();
    noOperation.operation.clear();
    EXPECT_FALSE(AmfPacketRemoting::readRequest(AmfPacketRemoting::request(noOperation, "/1"), &e));

    AmfAcknowledgeMessage ack;
    // The answer goes to "/2" while "/1" is waited for, so it must not be taken as the reply. The
    // error shows the target that was found.
    EXPECT_FALSE(AmfPacketRemoting::readReply(AmfPacketRemoting::result("/2", ack), "/1", &e));
    EXPECT_NE(e.find("/2/onResult"), std::string::npos) << e;
    AmfPacket wrongBody;
    // Target and body must agree: an error message sent to onResult is neither a result nor a
    // fault.
    wrongBody.messages.push_back({"/1/onResult", "", AmfErrorMessage{}.toAmf()});
    EXPECT_FALSE(AmfPacketRemoting::readReply(wrongBody, "/1", &e));
    AmfPacket bare;
    bare.messages.push_back({"/1/onResult", "", typedRecord()});
    EXPECT_FALSE(AmfPacketRemoting::readReply(bare, "/1", &e));
    EXPECT_FALSE(AmfPacketRemoting::readReply(AmfPacket{}, "/1", &e));
}
