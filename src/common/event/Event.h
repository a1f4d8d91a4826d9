#pragma once

#include <string>
#include <utility>

namespace common {

// An event identified by its type name. These neither bubble nor can be cancelled.
class Event {
  public:
    explicit Event(std::string type) : _type(std::move(type)) {}
    virtual ~Event() = default;
    const std::string& type() const { return _type; }

  private:
    std::string _type;
};

}  // namespace common
