#pragma once

#include <string>
#include <vector>

#include "platform/display/DisplayContainer.h"

namespace common {

// The root object of a loaded asset library, handed to a request that asks for the file's own
// content. It draws nothing; it tells which classes the library put into the class space and
// which of its entries could not be used.
class AssetLibrary : public platform::DisplayContainer {
  public:
    AssetLibrary(std::string url, std::vector<std::string> classNames, std::vector<std::string> failedNames)
        : _url(std::move(url)), _classNames(std::move(classNames)), _failedNames(std::move(failedNames)) {}

    const std::string& url() const { return _url; }
    // Defined by this library, in manifest order.
    const std::vector<std::string>& classNames() const { return _classNames; }
    // Listed but left absent (a file missing, of the wrong size or not decodable, or a name that
    // an earlier library already defined).
    const std::vector<std::string>& failedNames() const { return _failedNames; }

  private:
    std::string _url;
    std::vector<std::string> _classNames;
    std::vector<std::string> _failedNames;
};

}  // namespace common
