#pragma once

#include <map>
#include <string>

#include "billiard/model/ConfigProxy.h"

namespace billiard {

// The configuration sections handed to a model whose own reading of them is not built yet: it
// keeps them by receiver name, so the code that comes to read them finds them where they belong.
class KeptSections {
  public:
    void keep(const std::string& receiver, const ConfigSection& section) { _sections[receiver] = section; }
    // The section last handed under that receiver, or null.
    const ConfigSection* get(const std::string& receiver) const {
        auto it = _sections.find(receiver);
        return it == _sections.end() ? nullptr : &it->second;
    }
    size_t size() const { return _sections.size(); }

  private:
    std::map<std::string, ConfigSection> _sections;
};

}  // namespace billiard
