// Build-time tool: writes the main asset library's manifest over the built pictures and the game
// sounds.
//   orvanta-library <package folder> <sound source folder> <manifest path in the package>
#include <cstring>
#include <iostream>

#include "library/LibraryWriter.h"

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << "usage: orvanta-library <package folder> <sound source folder> <manifest path>\n"
                     "  Copies the sounds into <package>/sounds and writes the manifest (for example\n"
                     "  libs/main.lib) listing <package>/library/view.*.png and the sounds.\n";
        return 0;
    }
    if (argc != 4) {
        std::cerr << "usage: orvanta-library <package folder> <sound source folder> <manifest path>\n";
        return 2;
    }
    std::string error;
    if (!library::buildLibrary(argv[1], argv[2], argv[3], {}, error)) {
        std::cerr << "orvanta-library: " << error << "\n";
        return 1;
    }
    return 0;
}
