/*
 * Turns a tree of SVG files into packed PNG pages with a JSON region file per atlas, and into
 * single PNGs for the library folder. buildAll gathers the files and checks their names before
 * anything is written, then runs buildAtlas for each scale and atlas. buildAtlas rasterises the
 * pictures, has pack() assign their places, copies them onto the pages and writes the pages before
 * the region file. Failures travel up as false with a text in error, and the first one ends the
 * run, leaving files already written in place.
 */
#include "atlas/AtlasBuilder.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "atlas/AtlasPacker.h"

namespace fs = std::filesystem;

namespace atlas {

namespace {

// Accepts commas and blanks alike, so "4,8" and "4 8" both give 4 and 8. Reading stops at the
// first piece that is not a number, which is why callers check how many values came back.
std::vector<double> numbers(const char* text) {
    std::vector<double> v;
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', ' ');
    std::istringstream in(s);
    double d;
    while (in >> d) v.push_back(d);
    return v;
}

std::vector<std::string> svgFilesIn(const fs::path& dir) {
    std::vector<std::string> files;
    // A missing folder counts as an empty one, so a source tree without a library still builds.
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path().string());
    // Directory iteration has no defined order. Sorting keeps the input of the packer, and with it
    // the atlas layout, the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Copies the picture's border pixels one pixel outwards, so filtering at the region's edge
// blends with itself rather than with the transparent gap.
void extrude(platform::BitmapData& page, const platform::BitmapRect& r, int padding) {
    // The copies land one pixel outside the picture. Without padding that pixel belongs to a
    // neighbour or lies off the page.
    if (padding < 1) return;
    for (int x = r.x; x < r.x + r.width; ++x) {
        page.setPixel32(x, r.y - 1, page.getPixel32(x, r.y));
        page.setPixel32(x, r.y + r.height, page.getPixel32(x, r.y + r.height - 1));
    }
    // Runs one row beyond the picture at top and bottom, so the corners are filled from the rows
    // written just above. This loop therefore has to come second. A picture at x = 2 with width 10
    // gets its copies in columns 1 and 12.
    for (int y = r.y - 1; y <= r.y + r.height; ++y) {
        page.setPixel32(r.x - 1, y, page.getPixel32(r.x, y));
        page.setPixel32(r.x + r.width, y, page.getPixel32(r.x + r.width - 1, y));
    }
}

}  // namespace

bool rasterizeSvg(const std::string& path, double scale, platform::BitmapData& out, std::string& error) {
    GError* gerr = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_file(path.c_str(), &gerr);
    if (!h) {
        error = path + ": " + (gerr ? gerr->message : "cannot load");
        if (gerr) g_error_free(gerr);
        return false;
    }
    gdouble w = 0, hh = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hh) || w <= 0 || hh <= 0) {
        error = path + ": needs width and height in pixels";
        g_object_unref(h);
        return false;
    }
    // Rounds up so that a fractional last row or column is kept: 10.5 becomes 11. The small
    // subtraction absorbs floating-point noise, as 100 * 1.1 comes out slightly above 110 and
    // would otherwise give 111.
    int pw = int(std::ceil(w * scale - 1e-6)), ph = int(std::ceil(hh * scale - 1e-6));
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surf);
    // Uses the unrounded size, so the drawing keeps its exact scale and is not stretched to fill
    // the rounded-up bitmap.
    RsvgRectangle viewport{0, 0, w * scale, hh * scale};
    bool ok = rsvg_handle_render_document(h, cr, &viewport, &gerr);
    cairo_destroy(cr);
    g_object_unref(h);
    if (!ok) {
        error = path + ": " + (gerr ? gerr->message : "render failed");
        if (gerr) g_error_free(gerr);
        cairo_surface_destroy(surf);
        return false;
    }
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(surf);
    out = platform::BitmapData(pw, ph);
    const unsigned char* data = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    for (int y = 0; y < ph; ++y) {
        // The stride is in bytes and may be larger than pw * 4, so each row is located through it
        // and not by counting pixels.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < pw; ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24;
            // Fully transparent pixels carry no colour, and the division below needs a non-zero
            // alpha.
            if (a == 0) continue;
            // Cairo stores colours multiplied by alpha; this undoes it with rounding. With a = 128
            // and c = 64 it gives (16320 + 64) / 128 = 128. The cap keeps a result from spilling
            // into the next channel.
            auto un = [a](unsigned c) { return std::min(255u, (c * 255 + a / 2) / a); };
            out.setPixel32(x, y, (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255));
        }
    }
    cairo_surface_destroy(surf);
    return true;
}

bool readSvgMeta(const std::string& path, SvgMeta& meta, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_file(path.c_str());
    if (!res) {
        error = path + ": " + res.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    // Clears what the caller's struct held before, so an absent attribute reads as "not set". Both
    // attributes are optional; one that is present but malformed is an error.
    meta = {};
    if (auto a = root.attribute("data-pivot")) {
        auto v = numbers(a.value());
        if (v.size() != 2) {
            error = path + ": data-pivot needs two numbers";
            return false;
        }
        meta.hasPivot = true;
        meta.pivotX = v[0];
        meta.pivotY = v[1];
    }
    if (auto a = root.attribute("data-scale9")) {
        auto v = numbers(a.value());
        if (v.size() != 4 || v[2] <= 0 || v[3] <= 0) {
            error = path + ": data-scale9 needs x y width height";
            return false;
        }
        meta.hasScale9 = true;
        std::copy(v.begin(), v.end(), meta.scale9);
    }
    return true;
}

bool buildAtlas(const std::string& atlasName, const std::vector<std::string>& svgFiles, const ScaleClass& scale,
                const std::string& outDir, const BuildOptions& options, std::string& error) {
    // pics, metas, items and the placements from pack() all share the index of svgFiles.
    std::vector<platform::BitmapData> pics(svgFiles.size());
    std::vector<SvgMeta> metas(svgFiles.size());
    std::vector<PackItem> items;
    for (size_t i = 0; i < svgFiles.size(); ++i) {
        if (!rasterizeSvg(svgFiles[i], scale.scale, pics[i], error)) return false;
        if (!readSvgMeta(svgFiles[i], metas[i], error)) return false;
        // The packer gets the size without padding and adds the padding itself.
        items.push_back({pics[i].width(), pics[i].height()});
    }
    PackResult packed = pack(items, options.maxPageSize, options.padding);
    if (!packed.ok) {
        error = atlasName + ": " + packed.error;
        return false;
    }
    std::vector<platform::BitmapData> pages;
    for (const PageSize& p : packed.pages) pages.emplace_back(p.width, p.height);
    nlohmann::json regions = nlohmann::json::array();
    for (size_t i = 0; i < svgFiles.size(); ++i) {
        const Placement& pl = packed.placements[i];
        platform::BitmapData& page = pages[size_t(pl.page)];
        page.copyPixels(pics[i], pics[i].rect(), pl.x, pl.y);
        // Has to follow copyPixels, since it reads the border pixels back from the page.
        extrude(page, {pl.x, pl.y, pics[i].width(), pics[i].height()}, options.padding);
        nlohmann::json r = {{"name", fs::path(svgFiles[i]).stem().string()},
                            {"page", pl.page},
                            {"x", pl.x},
                            {"y", pl.y},
                            {"w", pics[i].width()},
                            {"h", pics[i].height()}};
        if (metas[i].hasPivot) {
            // Pivot and scale9 are given in SVG pixels, while regions are in page pixels: a pivot
            // of 10 becomes 20 at scale 2.
            r["pivotX"] = metas[i].pivotX * scale.scale;
            r["pivotY"] = metas[i].pivotY * scale.scale;
        }
        if (metas[i].hasScale9) {
            const double* s = metas[i].scale9;
            r["scale9"] = {{"x", s[0] * scale.scale}, {"y", s[1] * scale.scale}, {"w", s[2] * scale.scale},
                           {"h", s[3] * scale.scale}};
        }
        regions.push_back(std::move(r));
    }
    // Nothing is written up to here, so a picture that cannot be read or packed leaves the output
    // folder untouched.
    fs::create_directories(outDir);
    nlohmann::json pagesJson = nlohmann::json::array();
    for (size_t p = 0; p < pages.size(); ++p) {
        // The first page has no number: an atlas "ui" with two pages gives ui.png and ui_1.png.
        std::string file = atlasName + (p ? "_" + std::to_string(p) : "") + ".png";
        if (!pages[p].savePng((fs::path(outDir) / file).string())) {
            error = "cannot write " + file;
            return false;
        }
        pagesJson.push_back({{"file", file}, {"width", pages[p].width()}, {"height", pages[p].height()}});
    }
    nlohmann::json doc = {{"format", "orvanta-atlas"}, {"version", 1},        {"atlas", atlasName},
                          {"scaleClass", scale.name},  {"scale", scale.scale}, {"pages", pagesJson},
                          {"regions", regions}};
    std::ofstream f(fs::path(outDir) / (atlasName + ".json"));
    f << doc.dump(1) << "\n";
    // Also catches a file that could not be opened, because the stream then stays in its failed
    // state through the write.
    if (!f) {
        error = "cannot write the region file of " + atlasName;
        return false;
    }
    return true;
}

bool buildAll(const std::string& srcRoot, const std::string& outRoot, const BuildOptions& options, std::string& error) {
    std::set<std::string> names;
    // Names are compared without folder or extension, across all atlases and the library together.
    // A star.svg in an atlas folder and another in the library are therefore refused.
    auto claim = [&](const std::string& file) {
        std::string n = fs::path(file).stem().string();
        if (!names.insert(n).second) {
            error = "picture name used twice: " + n;
            return false;
        }
        return true;
    };
    // A sorted map, so atlases are built in name order whatever order the directory listing has.
    std::map<std::string, std::vector<std::string>> atlases;
    fs::path atlasRoot = fs::path(srcRoot) / "atlases";
    if (fs::is_directory(atlasRoot)) {
        for (const auto& e : fs::directory_iterator(atlasRoot)) {
            if (!e.is_directory()) continue;
            auto files = svgFilesIn(e.path());
            for (const auto& f : files)
                if (!claim(f)) return false;
            // Folders without SVG files are dropped here and produce no empty atlas.
            if (!files.empty()) atlases[e.path().filename().string()] = files;
        }
    }
    auto library = svgFilesIn(fs::path(srcRoot) / "library");
    for (const auto& f : library)
        if (!claim(f)) return false;

    for (const ScaleClass& sc : options.scales)
        for (const auto& [name, files] : atlases)
            if (!buildAtlas(name, files, sc, (fs::path(outRoot) / "textures" / sc.name).string(), options, error))
                return false;
    fs::path libOut = fs::path(outRoot) / "library";
    fs::create_directories(libOut);
    for (const auto& f : library) {
        platform::BitmapData b;
        if (!rasterizeSvg(f, 1, b, error)) return false;
        if (!b.savePng((libOut / (fs::path(f).stem().string() + ".png")).string())) {
            error = "cannot write " + f;
            return false;
        }
    }
    return true;
}

}  // namespace atlas
