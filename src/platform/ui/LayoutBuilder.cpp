/*
 * The JSON is walked depth first: the factory makes each node, and buildNode attaches the results
 * to their containers. A failure at any depth gives up the whole tree, and its reason travels up
 * through err to the caller. Only a complete tree is validated and then trimmed.
 */
#include "platform/ui/LayoutBuilder.h"

#include <algorithm>
#include <limits>

#include "platform/display/DisplayContainer.h"
#include "platform/ui/UIControl.h"

namespace platform {

using nlohmann::json;

namespace {
constexpr int kMaxDepth = 64;  // a hostile file cannot recurse us off the stack
}

// Only a boolean true marks a node; a missing flag or one of another type leaves it in the build.
bool LayoutBuilder::isForEditor(const json& node) {
    if (!node.is_object()) return false;
    auto it = node.find("customParams");
    if (it == node.end() || !it->is_object()) return false;
    auto f = it->find("forEditor");
    return f != it->end() && f->is_boolean() && f->get<bool>();
}

DisplayObjectPtr LayoutBuilder::build(const json& file, std::string* error) const {
    std::string err;
    if (!file.is_object() || !file.contains("layout") || !file["layout"].is_object()) {
        if (error) *error = "layout file has no \"layout\" node";
        return nullptr;
    }
    LayoutElement root;
    bool built = false;
    try {
        built = buildNode(file["layout"], root, err, 0);
    } catch (const json::exception& e) {
        // a factory that reads a member as the wrong type refuses the file, not the program
        err = std::string("unreadable layout: ") + e.what();
    }
    if (!built || !root.object) {
        if (error) *error = err.empty() ? "layout root is no display object" : err;
        return nullptr;
    }
    // Validation comes first because layouts move and size the children, and trimming needs their
    // final bounds.
    UIControl::validateTree(*root.object);
    trimLeadingSpace(*root.object);
    return root.object;
}

bool LayoutBuilder::buildNode(const json& node, LayoutElement& out, std::string& err, int depth) const {
    // The root is depth 0, so 65 levels are accepted and the next one fails the build.
    if (depth > kMaxDepth) {
        err = "layout nested too deeply";
        return false;
    }
    if (!_factory(node, out, err)) return false;
    auto it = node.find("children");
    if (it == node.end() || !it->is_array()) return true;
    auto* cont = dynamic_cast<DisplayContainer*>(out.object.get());
    // Children of an object that is no container are skipped without an error and never reach the
    // factory.
    if (!cont) return true;
    for (auto& ch : *it) {
        if (isForEditor(ch)) continue;
        LayoutElement ce;
        if (!buildNode(ch, ce, err, depth + 1)) return false;
        // A child that yields only a layout, anchor data or a texture is not added, yet the build
        // goes on.
        if (ce.object) cont->addChild(ce.object);
    }
    return true;
}

void LayoutBuilder::trimLeadingSpace(DisplayObject& root) {
    auto* c = dynamic_cast<DisplayContainer*>(&root);
    if (!c || c->numChildren() == 0) return;
    float minX = std::numeric_limits<float>::max(), minY = std::numeric_limits<float>::max();
    for (auto& ch : c->children()) {
        Rect2D b = ch->getBounds(c);
        minX = std::min(minX, b.x);
        minY = std::min(minY, b.y);
    }
    if (minX == 0 && minY == 0) return;
    // One common shift keeps the distances between children: bounds starting at x 10 and 25 end up
    // at 0 and 15.
    for (auto& ch : c->children()) ch->setPosition(ch->x() - minX, ch->y() - minY);
}

}  // namespace platform
