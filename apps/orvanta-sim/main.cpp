#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "SimCli.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: orvanta-sim resim|table|aim [input.json]  (stdin when no file is given)\n";
        return 2;
    }
    std::string input;
    if (argc == 3 && std::string(argv[2]) != "-") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "error: cannot read " << argv[2] << "\n";
            return 2;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        input = ss.str();
    } else {
        input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    orvanta_sim::SimCliResult r = orvanta_sim::SimCli::run(argv[1], input);
    if (r.status != 0) {
        std::cerr << "error: " << r.err << "\n";
        return r.status;
    }
    std::cout << r.out;
    return 0;
}
