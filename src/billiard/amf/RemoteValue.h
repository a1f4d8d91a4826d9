#pragma once

#include <string>
#include <vector>

#include "platform/amf/AmfValue.h"

namespace billiard {

// One argument or answer of a remote call: an AMF3 value. Typed records travel as objects whose
// class name is their alias.
using RemoteValue = platform::AmfValue;
using RemoteDate = platform::AmfDate;

// A text form for log lines: texts as they are, numbers in shortest form, lists joined by ",".
std::string remoteValueText(const RemoteValue& v);

// The items of a list as answers carry it: a plain array, an array collection or list wrapper
// around one, or an object vector. Anything else has no items.
std::vector<RemoteValue> remoteListItems(const RemoteValue& v);
RemoteValue makeRemoteList(std::vector<RemoteValue> items);

// A member of an object (typed or not); null when the value is no object or lacks it.
const RemoteValue* remoteMember(const RemoteValue& v, const std::string& name);
// The alias of a typed object, empty otherwise.
std::string remoteClassName(const RemoteValue& v);

}  // namespace billiard
