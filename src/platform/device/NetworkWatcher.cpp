/*
 * Turns a periodic look at the network interfaces into NetworkChange events. The constructor takes
 * the first set as the baseline, then a timer feeds each new set to update, which compares it with
 * _last and emits on a difference. The events and timers objects are held by pointer and must
 * outlive the watcher.
 */
#include "platform/device/NetworkWatcher.h"

#if defined(__linux__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace platform {

NetworkWatcher::NetworkWatcher(LifecycleEvents& events, TimerService& timers, int64_t periodMs)
    : _events(&events), _timers(&timers) {
    update(currentInterfaces());
    _timer = _timers->setInterval(periodMs, [this] { update(currentInterfaces()); });
}

NetworkWatcher::~NetworkWatcher() {
    _timers->cancel(_timer);
}

void NetworkWatcher::update(const std::set<std::string>& interfaces) {
    // _last is stored before emit, so a listener that calls update again compares with the new
    // set.
    if (_primed && interfaces != _last) {
        _last = interfaces;
        _events->emit(LifecycleEvent::NetworkChange);
        return;
    }
    _last = interfaces;
    _primed = true;
}

std::set<std::string> NetworkWatcher::currentInterfaces() {
    std::set<std::string> out;
#if defined(__linux__) || defined(__APPLE__)
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !a->ifa_name) continue;
        if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        int fam = a->ifa_addr->sa_family;
        if (fam != AF_INET && fam != AF_INET6) continue;
        // The entry holds name and family, not the address: "eth0/4" and "eth0/6" are separate,
        // and several IPv4 addresses on eth0 give one entry.
        out.insert(std::string(a->ifa_name) + (fam == AF_INET ? "/4" : "/6"));
    }
    freeifaddrs(list);
#endif
    return out;
}

}  // namespace platform
