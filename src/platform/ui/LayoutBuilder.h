#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/LayoutElement.h"

namespace platform {

// Builds a display tree from the "layout" node of a layout file. The element factory makes
// each node (kind, arguments, properties); the builder adds the children of container nodes in
// file order, leaves out nodes marked for the editor, and trims the root's leading space so
// its content begins at (0, 0).
class LayoutBuilder {
  public:
    // Makes one node; false (with a reason) when it cannot.
    using ElementFactory =
        std::function<bool(const nlohmann::json& node, LayoutElement& out, std::string& error)>;
    explicit LayoutBuilder(ElementFactory factory) : _factory(std::move(factory)) {}
    // The root object, or null with a reason.
    DisplayObjectPtr build(const nlohmann::json& layoutFile, std::string* error = nullptr) const;
    static bool isForEditor(const nlohmann::json& node);
    // Moves the direct children so that their common bounds start at (0, 0).
    static void trimLeadingSpace(DisplayObject& root);

  private:
    bool buildNode(const nlohmann::json& node, LayoutElement& out, std::string& error, int depth) const;
    ElementFactory _factory;
};

}  // namespace platform
