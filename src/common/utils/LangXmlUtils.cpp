/*
 * Parses the text with pugixml and flattens the entries of all groups into one list, whose indexes
 * run on from group to group.
 */
#include "common/utils/LangXmlUtils.h"

#include <pugixml.hpp>

namespace common {

std::optional<std::vector<std::string>> LangXmlUtils::readStrings(const std::string& xmlText) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xmlText.data(), xmlText.size())) return std::nullopt;
    std::vector<std::string> texts;
    pugi::xml_node root = doc.document_element();
    for (pugi::xml_node strings : root.children("strings")) {
        // An entry without val still takes a place, so later indexes do not shift.
        for (pugi::xml_node s : strings.children("string")) texts.emplace_back(s.attribute("val").value());
    }
    return texts;
}

}  // namespace common
