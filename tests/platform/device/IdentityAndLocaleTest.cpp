#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/DeviceIdentity.h"
#include "platform/device/SystemLocale.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

fs::path writeFile(const std::string& name, const std::string& text) {
    fs::path p = fs::temp_directory_path() / ("orvanta_identity_" + std::to_string(::getpid()) + "_" + name);
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

TEST(MachineIdIdentity, GivesAnAppSpecificUuidNeverTheMachineId) {
    const std::string machine = "4f2c1d0e9b8a77665544332211ffeedd";
    MachineIdIdentity identity(writeFile("ok", machine + "\n"));
    const std::string id = identity.deviceId();
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[8], '-');
    EXPECT_EQ(id[14], '4') << "version-4 form";
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << "RFC 4122 variant";
    std::string hexOnly;
    for (char c : id)
        if (c != '-') hexOnly += c;
    EXPECT_NE(hexOnly, machine);
    EXPECT_EQ(id.find(machine.substr(0, 8)), std::string::npos) << "no part of the machine id shows";
    EXPECT_EQ(identity.deviceId(), id) << "stable";
    EXPECT_NE(MachineIdIdentity::appSpecificId("4f2c1d0e9b8a77665544332211ffeede"), id)
        << "one digit changes it";
    EXPECT_EQ(MachineIdIdentity::appSpecificId("4F2C1D0E9B8A77665544332211FFEEDD"), id)
        << "hex case does not";
}

TEST(MachineIdIdentity, WithoutAUsableMachineIdTheDeviceIsASimulator) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"empty", ""},
                 {"short", "4f2c1d0e"},
                 {"long", "4f2c1d0e9b8a77665544332211ffeedd00"},
                 {"notHex", "4f2c1d0e9b8a77665544332211ffeezz"},
                 {"zero", "00000000000000000000000000000000"},
                 {"binary", std::string("\x01\x02\xff", 3)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MachineIdIdentity(writeFile(c.name, c.text)).deviceId(), DeviceIdentity::SIMULATOR);
    }
    EXPECT_EQ(MachineIdIdentity("/nonexistent/machine-id").deviceId(), DeviceIdentity::SIMULATOR);
}

// Each data folder is a device: a secret made once and kept, the id derived from it.
TEST(StoredSecretIdentity, MakesASecretOnceAndDerivesTheIdFromIt) {
    std::string kept;
    int keeps = 0;
    auto secretIn = [&](std::string* store) {
        StoredSecretIdentity::Secret s;
        s.load = [store] { return *store; };
        s.keep = [store, &keeps](const std::string& v) {
            ++keeps;
            *store = v;
            return true;
        };
        return s;
    };
    StoredSecretIdentity first(secretIn(&kept));
    const std::string id = first.deviceId();
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_EQ(id, MachineIdIdentity::appSpecificId(kept)) << "derived as a machine id is";
    EXPECT_EQ(id.find(kept.substr(0, 8)), std::string::npos) << "the secret never shows";
    EXPECT_EQ(StoredSecretIdentity(secretIn(&kept)).deviceId(), id) << "a kept secret stays";
    EXPECT_EQ(keeps, 1);

    std::string other;
    EXPECT_NE(StoredSecretIdentity(secretIn(&other)).deviceId(), id) << "another folder, another device";

    // a kept value that is no secret is replaced; one that cannot be kept lasts the object's life
    for (std::string bad : {std::string("simulator"), std::string(32, '0'), std::string("4f2c")}) {
        SCOPED_TRACE(bad);
        StoredSecretIdentity replaced(secretIn(&bad));
        const std::string made = replaced.deviceId();
        EXPECT_EQ(made, MachineIdIdentity::appSpecificId(bad));
        EXPECT_EQ(bad.size(), 32u);
    }
    StoredSecretIdentity::Secret lost;
    lost.load = [] { return std::string(); };
    lost.keep = [](const std::string&) { return false; };
    StoredSecretIdentity forTheRun(lost);
    const std::string runId = forTheRun.deviceId();
    EXPECT_EQ(runId.size(), 36u);
    EXPECT_EQ(forTheRun.deviceId(), runId);
    EXPECT_NE(StoredSecretIdentity(lost).deviceId(), runId) << "the next run is another device";
}

TEST(SystemLocale, PosixNamesReadAsLanguageTags) {
    const std::pair<const char*, const char*> cases[] = {{"zh_CN.UTF-8", "zh-CN"},
                                                         {"zh_TW", "zh-TW"},
                                                         {"en_GB.ISO-8859-1", "en-GB"},
                                                         {"de_DE@euro", "de-DE"},
                                                         {"C", "C"},
                                                         {"C.UTF-8", "C"},
                                                         {"ja", "ja"},
                                                         {"", ""}};
    for (auto [in, out] : cases) EXPECT_EQ(SystemLocale::normalize(in), out) << in;
}

}  // namespace
