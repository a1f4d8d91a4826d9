/*
 * Checks the command line in two ways: the parser is called in-process for accepted values and
 * rejections, and the built program is run through a shell for its exit status and output streams.
 * A rejection is a result that tests false, with the reason written to a string that the loops
 * clear before each case, so an earlier message cannot satisfy a later check. The process tests go
 * through runProgram, which hands back stdout and the status while stderr lands in a file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "../../support/ShellRun.h"
#include "AppTestEnv.h"
#include "CommandLine.h"

namespace {

using testshell::Ran;

// The game program with these arguments, offscreen in its own data folder; stderr goes to a file.
Ran runProgram(const std::string& args, const std::string& dataName, const fs::path& errFile) {
    fs::path data = fs::path(ORVANTA_TEST_DATA_DIR) / "startup" / dataName;
    // Wiping the folder makes each run a first start, which the report test relies on for its
    // firstStart field.
    fs::remove_all(data);
    // This also creates the parent startup folder, where the callers put errFile. The shell opens
    // that redirection before the program starts, so the folder has to exist by then.
    fs::create_directories(data);
    // The arguments go in unquoted so that the shell splits them into words. The paths stand in
    // single quotes and may hold spaces, but not a single quote. The two SDL variables choose
    // drivers that need no display or sound device.
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ORVANTA_DATA_DIR='" +
                            data.string() + "' '" + std::string(ORVANTA_BIN_DIR) + "/orvanta' " + args +
                            " 2>'" + errFile.string() + "'";
    return testshell::run(cmd);
}

TEST(CommandLine, ReadsEditionsSizesAndLinks) {
    std::string why;
    auto c = orvanta::CommandLine::parse(
        {"--edition", "phone", "--size", "720x1280", "--startup-report", "orvanta://brower?v=123456"}, &why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->options.edition, orvanta::Edition::Phone);
    EXPECT_EQ(c->options.width, 720);
    EXPECT_EQ(c->options.height, 1280);
    EXPECT_TRUE(c->startupReport);
    // An argument that belongs to no option is kept unchanged as a launch argument, even when it
    // follows a flag that takes no value.
    EXPECT_EQ(c->options.launchArgs, std::vector<std::string>{"orvanta://brower?v=123456"});
    // Among the rejected forms are an unknown edition, an option at the end with its value
    // missing, a zero width, a size without a height, text in place of numbers, a negative frame
    // count and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--edition", "tv"},   {"--edition"},     {"--size", "0x10"}, {"--size", "10"},
        {"--size", "10x9999"}, {"--size", "axb"}, {"--frames", "-1"}, {"--what"}};
    for (const auto& b : bad) {
        why.clear();
        EXPECT_FALSE(orvanta::CommandLine::parse(b, &why)) << b[0];
        EXPECT_FALSE(why.empty());
        // A line break inside the reason would break the rule of one line on stderr that the
        // process test further down counts.
        EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
    }
}

TEST(CommandLine, TheHostPageTheLinkSocketAndBadLinks) {
    std::string why;
    auto c =
        orvanta::CommandLine::parse({"--host-page", "http://localhost:8091", "--link-socket",
                                     "/tmp/x/link.sock", "http://127.0.0.1:8080/ad.html?vsfriend=123456"},
                                    &why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->options.hostPageNetwork, "http://localhost:8091");
    EXPECT_EQ(c->options.linkSocket, fs::path("/tmp/x/link.sock"));
    // A host page needs an http scheme, so both ftp and a bare host with a port fail. A link fails
    // when it is overlong (5000 characters here) or holds a control character, be it a line feed
    // or the byte 1.
    const std::vector<std::vector<std::string>> bad = {{"--host-page"},
                                                       {"--host-page", "ftp://localhost"},
                                                       {"--host-page", "localhost:8091"},
                                                       {"--link-socket"},
                                                       {std::string(5000, 'a')},
                                                       {"http://a/b\nc"},
                                                       {std::string("http://a/\x01")}};
    for (const auto& b : bad) {
        why.clear();
        // Cut to 40 characters, so that the overlong link does not flood the failure message.
        EXPECT_FALSE(orvanta::CommandLine::parse(b, &why)) << b[0].substr(0, 40);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
    }
}

TEST(CommandLine, TheStoreLicenseIsReadFromItsFile) {
    const fs::path dir = fs::path(ORVANTA_TEST_DATA_DIR) / "startup" / "store-license";
    // The folder is not emptied between runs; the three files are simply overwritten. Nothing may
    // ever write missing.txt here, since its case depends on the file being absent.
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // parser opens the file.
    std::ofstream(dir / "good.txt") << "  MIIBIjANBgkq\nhkiG9w0B  \n";
    std::ofstream(dir / "blank.txt") << " \n\n";
    std::ofstream(dir / "long.txt") << std::string(5000, 'A');
    std::string why;
    auto c = orvanta::CommandLine::parse({"--store-license", (dir / "good.txt").string()}, &why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->options.storeLicense, "MIIBIjANBgkqhkiG9w0B") << "blanks and line ends dropped";
    EXPECT_TRUE(orvanta::CommandLine::parse({}, &why)->options.storeLicense.empty())
        << "none: the configured key";
    for (const std::string& file :
         {std::string("missing.txt"), std::string("blank.txt"), std::string("long.txt")}) {
        why.clear();
        EXPECT_FALSE(orvanta::CommandLine::parse({"--store-license", (dir / file).string()}, &why)) << file;
        EXPECT_EQ(why.find('\n'), std::string::npos) << file;
    }
    EXPECT_FALSE(orvanta::CommandLine::parse({"--store-license"}, &why));
}

TEST(CommandLine, HelpNamesEveryOption) {
    const fs::path err = fs::path(ORVANTA_TEST_DATA_DIR) / "startup" / "help.err";
    // Help counts as success: the text is expected on stdout with status 0, unlike a bad argument,
    // which leaves stdout empty and ends with 2.
    Ran r = runProgram("--help", "cli-help", err);
    EXPECT_EQ(r.status, 0);
    for (const char* opt : {"--edition", "--size", "--startup-report", "--frames", "--host-page",
                            "--link-socket", "--store-license", "--help", "pc", "pad", "phone"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, ABadEditionOrSizeIsOneLineOnStderrAndExitTwo) {
    for (const char* args : {"--edition tv", "--size 12", "--size 0x0"}) {
        SCOPED_TRACE(args);
        const fs::path err = fs::path(ORVANTA_TEST_DATA_DIR) / "startup" / "bad.err";
        Ran r = runProgram(args, "cli-bad", err);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        // The redirection truncates the file on each run, so the shared bad.err holds only the
        // message of the current arguments.
        const std::string e = readAll(err);
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
}

TEST(CommandLine, TheStartupReportIsOneJsonObjectAfterTheFirstInteractiveFrame) {
    const fs::path err = fs::path(ORVANTA_TEST_DATA_DIR) / "startup" / "report.err";
    // No size is given, so the 540 by 960 window expected below is the phone edition's own.
    Ran r = runProgram("--edition phone --startup-report", "cli-report", err);
    ASSERT_EQ(r.status, 0) << readAll(err);
    // With exceptions switched off, bad text yields a discarded value. The assertion then stops
    // the test and prints the output, before any field is looked up in it.
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["edition"], "phone");
    EXPECT_EQ(j["window"]["w"], 540);
    EXPECT_EQ(j["window"]["h"], 960);
    EXPECT_EQ(j["screenType"], "phone_16_9");
    EXPECT_EQ(j["firstStart"], true);
    EXPECT_TRUE(j["interactiveMs"].is_number());
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one object, one line";
}

}  // namespace
