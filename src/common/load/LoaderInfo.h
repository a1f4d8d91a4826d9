#pragma once

#include <cstdint>
#include <string>

#include "platform/display/DisplayObject.h"

namespace common {

// What the loader knows of the file it is loading, handed to the request's init and progress
// callbacks: the address, the byte counts so far and, once loaded, the content. For a request
// served at once from the pool it describes the served object.
struct LoaderInfo {
    std::string url;
    uint64_t bytesTotal = 0;
    uint64_t bytesLoaded = 0;
    platform::DisplayObjectPtr content;
};

}  // namespace common
