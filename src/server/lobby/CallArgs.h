#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/amf/AmfValue.h"

namespace server {

// What one argument position of a remote method must hold.
struct ArgRule {
    enum class Kind { Text, Int, UInt, Flag, List, Bytes, Record, Any };
    Kind kind = Kind::Any;
    bool nullable = false;
    std::string alias;  // Record: the class alias it must carry

    static ArgRule text() { return {Kind::Text, false, {}}; }
    static ArgRule textOrNull() { return {Kind::Text, true, {}}; }
    static ArgRule integer() { return {Kind::Int, false, {}}; }
    static ArgRule uinteger() { return {Kind::UInt, false, {}}; }
    static ArgRule flag() { return {Kind::Flag, false, {}}; }
    static ArgRule list() { return {Kind::List, false, {}}; }
    static ArgRule listOrNull() { return {Kind::List, true, {}}; }
    static ArgRule bytesOrNull() { return {Kind::Bytes, true, {}}; }
    static ArgRule record(std::string alias) { return {Kind::Record, false, std::move(alias)}; }
    static ArgRule recordOrNull(std::string alias) { return {Kind::Record, true, std::move(alias)}; }
    static ArgRule any() { return {Kind::Any, true, {}}; }
};

// Checks and reads the arguments of a call. Limits guard the server from oversized input: a text
// of more than 64 KiB, a list of more than 1000 items or a byte array past its cap, anywhere in an
// argument, makes the call wrong.
class CallArgs {
  public:
    static constexpr size_t MAX_TEXT_BYTES = 64 * 1024;
    static constexpr size_t MAX_LIST_ITEMS = 1000;
    static constexpr size_t MAX_BYTES_DEFAULT = 64 * 1024;

    // Empty when the arguments fit; otherwise what is wrong, naming positions and types only.
    static std::string check(const std::vector<platform::AmfValue>& args, const std::vector<ArgRule>& rules,
                             size_t maxBytes = MAX_BYTES_DEFAULT);

    // The items of a list as calls carry them: a dense array, an array collection or array list
    // wrapper, or an object vector; empty for anything else.
    static std::vector<platform::AmfValue> items(const platform::AmfValue& v);
    static bool isList(const platform::AmfValue& v);

    // Readers of checked arguments (a null reads as empty, 0 or false).
    static std::string text(const platform::AmfValue& v);
    static int32_t integer(const platform::AmfValue& v);
    static uint32_t uinteger(const platform::AmfValue& v);
    static bool flag(const platform::AmfValue& v);
    static std::vector<std::string> texts(const platform::AmfValue& v);
    static std::vector<uint8_t> bytes(const platform::AmfValue& v);
    static const char* typeName(const platform::AmfValue& v);
};

}  // namespace server
