/*
 * Derives a device id in UUID form from a 32-digit hexadecimal secret, taken either from the
 * machine id file or from a stored random value. Both classes pass through appSpecificId(), whose
 * empty result means the input was unusable. The file-based one then answers with SIMULATOR, while
 * the stored one makes a new secret and tries again.
 */
#include "platform/device/DeviceIdentity.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>

namespace platform {

namespace {

// This application's own id: every program deriving from the machine id uses its own, so the
// results cannot be matched with each other.
constexpr std::array<uint8_t, 16> kAppId = {0x6f, 0x72, 0x76, 0x61, 0x8e, 0x2b, 0x4c, 0x51,
                                            0x9d, 0x13, 0xa7, 0x40, 0x5e, 0xc2, 0x71, 0x08};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

MachineIdIdentity::MachineIdIdentity(std::filesystem::path machineIdFile) : _file(std::move(machineIdFile)) {}

// Packs each pair of digits into one key byte, "0a" giving 10, and uses the 16 bytes as the HMAC
// key. The result depends on the input alone, so the same machine id gives the same id at each
// call.
std::string MachineIdIdentity::appSpecificId(const std::string& machineId) {
    if (machineId.size() != 32) return {};
    std::array<uint8_t, 16> key{};
    bool allZero = true;
    for (size_t i = 0; i < 16; ++i) {
        int hi = hexValue(machineId[2 * i]), lo = hexValue(machineId[2 * i + 1]);
        if (hi < 0 || lo < 0) return {};
        key[i] = static_cast<uint8_t>(hi * 16 + lo);
        allZero = allZero && key[i] == 0;
    }
    if (allZero) return {};
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), kAppId.data(), kAppId.size(), mac,
              &len) ||
        len < 16)
        return {};
    // Only the upper bits are overwritten: 0xAB becomes 0x4B here, and 0xFF in byte 8 becomes
    // 0xBF.
    mac[6] = static_cast<unsigned char>((mac[6] & 0x0F) | 0x40);  // version 4
    mac[8] = static_cast<unsigned char>((mac[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give the 8-4-4-4-12 digit grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[mac[i] >> 4];
        out += digits[mac[i] & 0x0F];
    }
    return out;
}

// A file that cannot be opened leaves the line empty, which the derivation refuses, so the answer
// is SIMULATOR.
std::string MachineIdIdentity::deviceId() {
    std::ifstream in(_file);
    std::string line;
    if (in) std::getline(in, line, '\n');
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    std::string id = appSpecificId(line);
    return id.empty() ? SIMULATOR : id;
}

std::string StoredSecretIdentity::newSecret() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

// A missing or malformed stored secret is replaced by a new one, which is handed to keep. The id
// is cached whatever keep returns; SIMULATOR is not, so a later call tries the random source
// again.
std::string StoredSecretIdentity::deviceId() {
    if (!_id.empty()) return _id;
    std::string secret = _secret.load ? _secret.load() : std::string();
    std::string id = MachineIdIdentity::appSpecificId(secret);
    if (id.empty()) {
        secret = newSecret();
        id = MachineIdIdentity::appSpecificId(secret);
        if (id.empty()) return SIMULATOR;  // no random source: nothing to tell devices apart by
        if (_secret.keep) _secret.keep(secret);
    }
    _id = id;
    return _id;
}

}  // namespace platform
