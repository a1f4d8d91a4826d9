// Makes the game's short sounds. There are no recordings, so each is synthesised from decaying
// partials and filtered noise; the output is deterministic, so regenerated files do not change.
//   orvanta-sounds <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Samples per second, shared by the synthesis and the WAV header so that pitch and length agree.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A linear congruential generator that relies on uint32_t wrapping. Dropping the low 8 bits leaves
// 0 to 2^24 - 1, which the division maps to 0 up to just under 2, then shifts to start at -1. The
// same seed repeats the same sequence, so each sound makes its own generator.
struct Noise {
    uint32_t state = 0x1234567u;
    double next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 23) - 1.0;
    }
};

using Wave = std::vector<double>;

// The sample count is truncated: 0.75 s gives 16537 samples, not 16537.5.
Wave silence(double seconds) { return Wave(size_t(seconds * kRate), 0.0); }

// A sine partial with an exponential decay starting at `at` seconds.
void partial(Wave& w, double at, double freq, double amp, double tau, double attack = 0.001) {
    // A start past the end of the wave leaves the loop with nothing to do.
    size_t start = size_t(at * kRate);
    for (size_t i = start; i < w.size(); ++i) {
        double t = double(i - start) / kRate;
        // The linear attack starts the envelope at zero; with an attack of 0.004 it is half open
        // after 2 ms.
        double env = std::exp(-t / tau) * std::min(1.0, t / attack);
        // Adds to what is there, so partials and noise can be layered in one wave.
        w[i] += amp * env * std::sin(2 * kPi * freq * t);
    }
}

// Noise through a one-pole low-pass, decaying.
void noiseBurst(Wave& w, Noise& n, double at, double amp, double tau, double cutoffHz) {
    size_t start = size_t(at * kRate);
    // Smoothing factor for the filter: 900 Hz gives about 0.23, a dull sound, while 6000 Hz gives
    // about 0.82 and lets most of the hiss through.
    double a = 1 - std::exp(-2 * kPi * cutoffHz / kRate), y = 0;
    for (size_t i = start; i < w.size(); ++i) {
        double t = double(i - start) / kRate;
        y += a * (n.next() - y);
        w[i] += amp * std::exp(-t / tau) * y;
    }
}

// A soft bell note: fundamental with weaker upper partials.
void bell(Wave& w, double at, double freq, double amp, double tau) {
    partial(w, at, freq, amp, tau, 0.004);
    partial(w, at, freq * 2, amp * 0.35, tau * 0.6, 0.004);
    partial(w, at, freq * 3.01, amp * 0.12, tau * 0.4, 0.004);
}

// Call it after all layers are mixed, since it scales by the loudest sample of the sum.
void normalise(Wave& w, double peak) {
    double m = 0;
    for (double v : w) m = std::max(m, std::abs(v));
    // A silent wave has no peak to divide by and stays silent.
    if (m > 0)
        for (double& v : w) v *= peak / m;
    // Short fade at the end so the cut does not click.
    size_t fade = std::min<size_t>(w.size(), kRate / 200);
    // Counts back from the end: the last sample is multiplied by 0, the one before by 1/110, and
    // so on over about 5 ms.
    for (size_t i = 0; i < fade; ++i) w[w.size() - 1 - i] *= double(i) / fade;
}

bool writeWav(const std::string& path, const Wave& w) {
    std::ofstream f(path, std::ios::binary);
    // Bytes go out lowest first by shifting, so the file is the same whatever the byte order of
    // the host.
    auto u32 = [&](uint32_t v) { f.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    auto u16 = [&](uint16_t v) { f.put(char(v)).put(char(v >> 8)); };
    uint32_t data = uint32_t(w.size() * 2);
    f << "RIFF";
    // The size of everything after this field: 36 header bytes plus the samples. A 0.06 s sound
    // has 1323 samples, so 2646 data bytes and 2682 here.
    u32(36 + data);
    f << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f << "data";
    u32(data);
    // Clamping before the conversion keeps the value within int16_t; 0.9 becomes 29490.
    for (double v : w) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    // Stream errors stick, so this one check also covers a failed open.
    return bool(f);
}

// The longest decay is 6 ms, so after 60 ms the partials have all but vanished.
Wave ballOnBall() {
    Wave w = silence(0.06);
    Noise n;
    partial(w, 0, 2850, 0.8, 0.006);
    partial(w, 0, 4120, 0.5, 0.004);
    partial(w, 0, 5930, 0.3, 0.003);
    noiseBurst(w, n, 0, 0.6, 0.0015, 6000);
    normalise(w, 0.9);
    return w;
}

Wave cueOnBall() {
    Wave w = silence(0.08);
    Noise n;
    // A different seed gives this sound its own noise sequence.
    n.state = 99;
    partial(w, 0, 1250, 0.7, 0.010);
    partial(w, 0, 2330, 0.4, 0.007);
    partial(w, 0, 180, 0.6, 0.018, 0.002);
    noiseBurst(w, n, 0, 0.5, 0.003, 3500);
    normalise(w, 0.9);
    return w;
}

Wave ballOnCushion() {
    Wave w = silence(0.12);
    Noise n;
    n.state = 7;
    partial(w, 0, 118, 0.9, 0.028, 0.003);
    partial(w, 0, 236, 0.4, 0.018, 0.003);
    noiseBurst(w, n, 0, 0.5, 0.012, 900);
    normalise(w, 0.9);
    return w;
}

Wave intoPocket() {
    Wave w = silence(0.36);
    Noise n;
    n.state = 4242;
    partial(w, 0, 92, 0.9, 0.06, 0.004);
    noiseBurst(w, n, 0, 0.4, 0.02, 700);
    // The ball rattling down the pocket.
    const double clicks[][2] = {{0.045, 0.6}, {0.085, 0.5}, {0.12, 0.42}, {0.15, 0.33}, {0.18, 0.25}, {0.205, 0.18}};
    // Each click is quieter than the last, and the gaps shrink from 40 ms to 25 ms.
    for (auto& c : clicks) {
        partial(w, c[0], 1900, c[1] * 0.5, 0.004);
        partial(w, c[0], 3100, c[1] * 0.3, 0.003);
        partial(w, c[0], 140, c[1] * 0.5, 0.02, 0.002);
    }
    normalise(w, 0.85);
    return w;
}

Wave startGame() {
    Wave w = silence(0.75);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    // Notes start 0.11 s apart and overlap; the last is louder and rings longer.
    for (int i = 0; i < 4; ++i) bell(w, i * 0.11, notes[i], i == 3 ? 0.9 : 0.7, i == 3 ? 0.22 : 0.12);
    normalise(w, 0.75);
    return w;
}

// The second note enters at 0.12 s, when the first one's fundamental has decayed to about a
// quarter.
Wave twoNotes(double first, double second) {
    Wave w = silence(0.36);
    bell(w, 0, first, 0.7, 0.09);
    bell(w, 0.12, second, 0.8, 0.12);
    normalise(w, 0.7);
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orvanta-sounds <output folder>\n";
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    // Each name becomes the file stem, which the library tool prefixes to form the class name, so
    // renaming one changes the manifest too.
    const std::pair<const char*, std::function<Wave()>> sounds[] = {
        {"BBCollision", ballOnBall},
        {"HitCueBall", cueOnBall},
        {"IntoPocket", intoPocket},
        {"BTCLilision", ballOnCushion},
        {"StartGame", startGame},
        {"MyTurn", [] { return twoNotes(783.99, 1046.5); }},
        {"OpTurn", [] { return twoNotes(659.25, 440.0); }},
    };
    for (const auto& [name, make] : sounds) {
        std::string path = (std::filesystem::path(argv[1]) / (std::string(name) + ".wav")).string();
        // Each wave is synthesised just before it is written, and the first failure stops the run
        // with earlier files left in place.
        if (!writeWav(path, make())) {
            std::cerr << "orvanta-sounds: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
