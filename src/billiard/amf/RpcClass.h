#pragma once

#include <string>
#include <vector>

namespace platform {
class ClassAliasRegistry;
}

namespace billiard {

// The remoting protocol's own types under their standard server-side class names: the
// array-collection, array-list and object-proxy wrappers; the acknowledge, asynchronous and
// command messages, each also in its compact form ("DSK", "DSA", "DSC"); the configuration map;
// the error, HTTP, remoting and SOAP messages; the message performance information. Constructed
// once at start-up, before RegServerClass.
class RpcClass {
  public:
    static constexpr size_t REGISTRATIONS = 15;

    explicit RpcClass(platform::ClassAliasRegistry& registry);
    const std::vector<std::string>& registered() const { return _registered; }

  private:
    std::vector<std::string> _registered;
};

}  // namespace billiard
