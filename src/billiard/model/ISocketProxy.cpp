/*
 * Keeps the registered match connection and the room and match name markers its implementations
 * share.
 */
#include "billiard/model/ISocketProxy.h"

namespace billiard {

namespace {
ISocketProxy* g_proxy = nullptr;
}

ISocketProxy::ISocketProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

ISocketProxy::~ISocketProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

ISocketProxy* ISocketProxy::proxy() {
    return g_proxy;
}

void ISocketProxy::setFullname(const std::optional<std::string>& name) {
    // A first name after a clear leaves the last name alone: A, none, B still gives A.
    if (!name || (_fullname && _fullname != name)) _lastFullname = _fullname;
    _fullname = name;
}

void ISocketProxy::clearSocketEnterRoomDatas() {
    _vsFriendStartVo.reset();
    // Goes through the virtual method, so an implementation's own clearing runs as well.
    setFullname(std::nullopt);
    _roomType.reset();
}

}  // namespace billiard
