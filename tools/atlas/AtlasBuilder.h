#pragma once

#include <string>
#include <vector>

#include "platform/draw/BitmapData.h"

namespace atlas {

// Optional layout data an SVG source carries on its root element:
//   data-pivot="x y"          the picture's pivot, in SVG pixels
//   data-scale9="x y w h"     the stretching centre of a nine-slice picture, in SVG pixels
struct SvgMeta {
    bool hasPivot = false;
    double pivotX = 0, pivotY = 0;
    bool hasScale9 = false;
    double scale9[4] = {0, 0, 0, 0};
};

struct ScaleClass {
    std::string name;  // "1x", "2x"
    double scale;
};

struct BuildOptions {
    int maxPageSize = 2048;
    int padding = 2;
    std::vector<ScaleClass> scales = {{"1x", 1}, {"2x", 2}};
};

// Rasterises an SVG file at `scale` (its width and height attributes are its size at scale 1).
bool rasterizeSvg(const std::string& path, double scale, platform::BitmapData& out, std::string& error);
bool readSvgMeta(const std::string& path, SvgMeta& meta, std::string& error);

// Packs the SVG files into one atlas at one scale: <outDir>/<atlas>.png (further pages
// <atlas>_1.png, ...) and the region file <outDir>/<atlas>.json. Region names are the file names
// without ".svg".
bool buildAtlas(const std::string& atlasName, const std::vector<std::string>& svgFiles, const ScaleClass& scale,
                const std::string& outDir, const BuildOptions& options, std::string& error);

// The whole art tree: every folder under <srcRoot>/atlases becomes one atlas per scale class in
// <outRoot>/textures/<class>/, and every SVG under <srcRoot>/library becomes one PNG at scale 1 in
// <outRoot>/library/ (pictures read pixel by pixel at run time). Names must be unique.
bool buildAll(const std::string& srcRoot, const std::string& outRoot, const BuildOptions& options, std::string& error);

}  // namespace atlas
