/*
 * Loads atlases and JSON layouts from folders into one store and builds display trees from the
 * layouts. The newest store registers itself as the instance that the static lookups read, so one
 * must exist, and startLoad must have run, before folder content can be found. Loading is
 * synchronous and reports through the callbacks. Problems with a folder or file are traced and the
 * rest still loads.
 */
#include "common/fui/utils/A.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/UIElementFactory.h"
#include "common/utils/ScreenUtils.h"
#include "platform/gfx/AtlasLoader.h"

namespace common {

namespace fs = std::filesystem;

namespace {
A* g_instance = nullptr;
std::vector<std::string>& folders() {
    static std::vector<std::string> f;
    return f;
}
}  // namespace

void A::setAssetsResources(std::vector<std::string> f) {
    folders() = std::move(f);
}
const std::vector<std::string>& A::assetsResources() {
    return folders();
}

A::A(std::vector<std::string> f, platform::PictureDecodes* pictures)
    : _folders(std::move(f)),
      _pictures(pictures),
      _builder([](const nlohmann::json& node, platform::LayoutElement& out, std::string& err) {
          return UIElementFactory::create(node, out, err);
      }) {
    g_instance = this;
}

A::~A() {
    // A store that has been replaced by a newer one must leave its successor registered.
    if (g_instance == this) g_instance = nullptr;
}

A* A::instance() {
    return g_instance;
}

std::string A::deviceSuffix() {
    return ScreenUtils::isPad() ? "Pad" : "Phone";
}

void A::loadFolder(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        FuiTrace::trace("A: no asset folder " + dir);
        return;
    }
    // Atlases of the design scale only: region sizes are then design sizes.
    fs::path tex1x = fs::path(dir) / "1x";
    // A 1x subfolder settles the whole folder: JSON files beside it are not read as layouts.
    if (fs::is_directory(tex1x, ec)) {
        std::string err;
        if (!platform::AtlasLoader::loadFolder(tex1x.string(), _atlas, &err, _pictures))
            FuiTrace::trace("A: " + err);
        return;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        // With exceptions switched off, bad text gives a discarded value, so one broken file is
        // skipped and the loop goes on.
        auto j = nlohmann::json::parse(ss.str(), nullptr, false);
        if (j.is_discarded()) {
            FuiTrace::trace("A: unreadable JSON " + p.string());
            continue;
        }
        if (j.is_object() && j.value("format", "") == "orvanta-atlas") {
            std::string err;
            if (!platform::AtlasLoader::load(p.string(), _atlas, &err, _pictures))
                FuiTrace::trace("A: " + err);
            continue;
        }
        // Only the stem is the key: a/menu.json and b/menu.json both become "menu", and within a
        // folder the later path in sorted order wins.
        _objects[p.stem().string()] = std::move(j);
    }
}

void A::startLoad() {
    size_t n = _folders.size();
    for (size_t i = 0; i < n; ++i) {
        loadFolder(_folders[i]);
        _progress = static_cast<double>(i + 1) / static_cast<double>(n);
        // With 4 folders this reports 0.25, 0.5 and 0.75; the value 1 is left to onComplete.
        if (_progress < 1 && onProgress) onProgress();
    }
    _progress = 1;
    // Completion is reported even when there are no folders, but a second startLoad does not
    // report it again.
    if (!_completed) {
        _completed = true;
        if (onComplete) onComplete();
    }
}

platform::TexturePtr A::getTexture(const std::string& name) {
    if (!g_instance) return nullptr;
    return g_instance->_atlas.getTexture(name);
}

bool A::getScale9(const std::string& name, platform::Rect2D& grid) {
    if (!g_instance) return false;
    auto info = g_instance->_atlas.info(name);
    if (!info.hasScale9) return false;
    grid = info.scale9;
    return true;
}

const nlohmann::json* A::getObject(const std::string& name) {
    if (!g_instance) return nullptr;
    auto it = g_instance->_objects.find(name);
    // The pointer stays valid while other names are added, since std::map does not move its
    // elements.
    return it == g_instance->_objects.end() ? nullptr : &it->second;
}

platform::DisplayObjectPtr A::getUISprite(const std::string& name) {
    const nlohmann::json* layout = getObject(name);
    // The exact name wins; otherwise "menu" is looked up as "menuPad" or "menuPhone".
    if (!layout) layout = getObject(name + deviceSuffix());
    if (!layout) {
        FuiTrace::trace("getUISprite null:" + name);
        return nullptr;
    }
    std::string err;
    // g_instance is set here, because getObject finds nothing without it.
    auto root = g_instance->_builder.build(*layout, &err);
    if (!root) FuiTrace::trace("getUISprite " + name + ": " + err);
    return root;
}

}  // namespace common
