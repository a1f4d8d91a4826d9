#include <cstdio>

// The game's window arrives with the screen platform; until then the program says so and exits.
int main() {
    std::puts("Orvanta: the game window is not built yet. The headless simulation runs as `orvanta-sim`.");
    return 0;
}
