#pragma once

// A shell command run to its end: its exit status and standard output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testshell {

struct Ran {
    int status = -1;  // -1: it did not start or did not exit normally
    std::string out;
};

inline Ran run(const std::string& cmd) {
    Ran r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace testshell
