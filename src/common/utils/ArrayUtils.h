#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "common/utils/StringUtils.h"

namespace common {

class ArrayUtils {
  public:
    // For each item of target in order, removes its first equal item from source; items not
    // found are skipped.
    template <class T>
    static void deleteItemsFromArray(std::vector<T>& source, const std::vector<T>& target) {
        for (const T& item : target) {
            auto it = std::find(source.begin(), source.end(), item);
            if (it != source.end()) source.erase(it);
        }
    }

    // The text of each item, in order.
    template <class T>
    static std::vector<std::string> toStrngArray(const std::vector<T>& source) {
        std::vector<std::string> out;
        out.reserve(source.size());
        for (const T& item : source) out.push_back(StringUtils::toText(item));
        return out;
    }
};

}  // namespace common
