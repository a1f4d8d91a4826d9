// Build-time art tool: rasterises the SVG sources and packs them into texture atlases.
//   orvanta-atlas <art source folder> <output folder>
#include <iostream>

#include "atlas/AtlasBuilder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: orvanta-atlas <art source folder> <output folder>\n";
        return 2;
    }
    std::string error;
    if (!atlas::buildAll(argv[1], argv[2], {}, error)) {
        std::cerr << "orvanta-atlas: " << error << "\n";
        return 1;
    }
    return 0;
}
