/*
 * Runs one simulation command per process: it picks the command from the first argument, hands it
 * either its remaining options or the text read from a file or stdin, and turns the outcome into
 * output and an exit status. Commands with option lists of their own (match, online and review's
 * lobby form) are dispatched before the argument count is checked; the others share one reading
 * step and take at most one input. Commands that the build leaves out are refused before any input
 * is read. Bad arguments end with status 2.
 */
#include <fstream>
#include <iostream>
#include <string>

#include "SimCli.h"

#if defined(ORVANTA_SIM_MATCH) || defined(ORVANTA_SIM_ONLINE) || defined(ORVANTA_SIM_REVIEW_LOBBY)
#include <vector>
#endif
#ifdef ORVANTA_SIM_TRICK
#include "billiard/controller/trick/simtrick/SimTrick.h"
#endif
#ifdef ORVANTA_SIM_MATCH
#include "billiard/controller/game/simmatch/SimMatch.h"
#endif
#ifdef ORVANTA_SIM_ONLINE
#include "billiard/controller/game/simonline/SimOnline.h"
#endif
#ifdef ORVANTA_SIM_REVIEW_LOBBY
#include "billiard/controller/review/simreview/SimReview.h"
#include "common/utils/CategoryLogger.h"
#endif
#ifdef ORVANTA_SIM_REVIEW
#include "billiard/utils/ReviewSimReport.h"
#include "common/utils/CategoryLogger.h"
#endif

namespace {

const char* const kUsage =
    "usage: orvanta-sim COMMAND [options]\n"
    "Simulates the table without a screen and prints JSON.\n"
    "\n"
    "commands:\n"
    "  resim [input.json|-]   re-simulate recorded shots from a layout\n"
    "  table [input.json|-]   play shots from a layout and print the table after each\n"
    "  aim [input.json|-]     print the aiming guide's prediction for a layout and an aim\n"
    "  match --seed N [--level L] [--mode 8ball|time] [--games K]\n"
    "                         play whole matches, the computer in both seats\n"
    "  online --lobby HOST:PORT --device ID (--room TYPE | --vs-friend create |\n"
    "         --vs-friend join:CODE) [--games K] [--seed N] [--level L] [--time-scale F]\n"
    "                         log in with the lobby server and play online games over the\n"
    "                         match server, the computer choosing this seat's shots; prints\n"
    "                         one JSON object (exit 0 all games ended, 2 bad arguments, 3 stall)\n"
    "  trick [input.json|-]   check a trick's layout and options and play its solution shots as a\n"
    "                         solution replay on the game's table; prints the verdict (solved,\n"
    "                         gameOverType, each shot) as JSON (exit 0 answered, 2 malformed input)\n"
    "  review [input.json|-]  read a stored review (gameDatas, specDatas, optional clips) and\n"
    "                         re-simulate the whole game and its clips\n"
    "  review --lobby HOST:PORT --device ID --data DIR --id N[,CLIP]\n"
    "                         log in as the device, fetch review N (or its clip CLIP) through the\n"
    "                         game's watch command, keep it in DIR as the file form's input, and\n"
    "                         print the file form's report of it with replayFinalBallsStr, where\n"
    "                         its replay on the game's table left the balls (exit 2 on failure)\n"
    "\n"
    "Input is read from stdin when no file (or -) is given.\n"
    "options:\n"
    "  -h, --help             show this help\n";

// A command's report on stdout, or its one error line on stderr; its status either way.
template <typename Result>
int answer(const Result& r) {
    // On a non-zero status r.out is dropped, so nothing from here reaches stdout on failure. The
    // function needs only status, err and out, which lets several result types share it.
    if (r.status != 0) {
        std::cerr << "error: " << r.err << "\n";
        return r.status;
    }
    std::cout << r.out;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Only the first argument is tested: after match the same flag goes to that command's own
    // parser, and `resim --help` would look for a file of that name.
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "match") {
#ifdef ORVANTA_SIM_MATCH
        std::string error;
        // The argc test above makes argv + 2 a valid start; with argc 2 it equals argv + argc and
        // the parser gets an empty list.
        auto options = billiard::SimMatch::parseArgs(std::vector<std::string>(argv + 2, argv + argc), error);
        if (!options) {
            std::cerr << "error: " << error
                      << " (usage: orvanta-sim match --seed N [--level L] [--mode 8ball|time] [--games K])\n";
            return 2;
        }
        billiard::SimMatch::run(*options, std::cout);
        return 0;
#else
        std::cerr << "error: match needs the full build (this one is headless)\n";
        return 2;
#endif
    }
    if (argc >= 2 && std::string(argv[1]) == "online") {
#ifdef ORVANTA_SIM_ONLINE
        std::string error;
        auto options = billiard::SimOnline::parseArgs(std::vector<std::string>(argv + 2, argv + argc), error);
        if (!options) {
            std::cerr << "error: " << error
                      << " (usage: orvanta-sim online --lobby HOST:PORT --device ID (--room TYPE | "
                         "--vs-friend create | --vs-friend join:CODE) [--games K] [--seed N] [--level L] "
                         "[--time-scale F])\n";
            return 2;
        }
        // Unlike match, which returns 0 once its options parse, run() supplies the exit status
        // here, so a stalled game can be told from a finished one.
        return billiard::SimOnline::run(*options, std::cout);
#else
        std::cerr << "error: online needs the full build (this one is headless)\n";
        return 2;
#endif
    }
    const bool review = argc >= 2 && std::string(argv[1]) == "review";
#ifndef ORVANTA_SIM_REVIEW
    // Without this return the name would fall through to SimCli::run() after the input was read,
    // so a build without review would wait on stdin first.
    if (review) {
        std::cerr << "error: review needs the full build (this one is headless)\n";
        return 2;
    }
#endif
#ifdef ORVANTA_SIM_REVIEW_LOBBY
    // Has to stay ahead of the argument count check: the lobby form with its four options and
    // their values makes argc 10, which that check turns down.
    if (review && billiard::SimReview::wanted(std::vector<std::string>(argv + 2, argv + argc))) {
        std::string error;
        auto options = billiard::SimReview::parseArgs(std::vector<std::string>(argv + 2, argv + argc), error);
        if (!options) {
            std::cerr << "error: " << error << " (usage: " << billiard::SimReview::USAGE << ")\n";
            return 2;
        }
        common::CategoryLogger::shared().setTraceSink([](const std::string&) {});
        billiard::SimReview::Result r = billiard::SimReview::run(*options);
        return answer(r);
    }
#endif
    // From here on a command takes at most one input: argc 2 reads stdin, argc 3 names a file or
    // -.
    if (argc < 2 || argc > 3) {
        std::cerr << kUsage;
        return 2;
    }
    const bool trick = std::string(argv[1]) == "trick";
#ifndef ORVANTA_SIM_TRICK
    if (trick) {
        std::cerr << "error: trick needs the full build (this one is headless)\n";
        return 2;
    }
#endif
    // Stop reading just past the size limit, so that an endless source (a pipe, /dev/zero) cannot
    // hold the tool; SimCli then refuses the oversized input.
    std::string input;
    // The size test is <=, so an input of exactly 16777216 bytes (256 full buffers) gets one more
    // read. A longer input therefore ends above the limit, at 16842752 bytes at most, and SimCli
    // can tell it from one that just fits.
    auto readAll = [&input](std::istream& in) {
        char buf[65536];
        // A last short read sets the stream's fail state but still has a gcount above 0, so its
        // bytes are kept; the next read then yields 0 and ends the loop.
        while (input.size() <= orvanta_sim::SimCli::MAX_INPUT_BYTES && in.read(buf, sizeof buf).gcount() > 0)
            input.append(buf, static_cast<std::size_t>(in.gcount()));
    };
    if (argc == 3 && std::string(argv[2]) != "-") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "error: cannot read " << argv[2] << "\n";
            return 2;
        }
        readAll(in);
    } else {
        readAll(std::cin);
    }
#ifdef ORVANTA_SIM_TRICK
    if (trick) {
        billiard::SimTrick::Result t = billiard::SimTrick::run(input);
        return answer(t);
    }
#endif
#ifdef ORVANTA_SIM_REVIEW
    if (review) {
        // The readers log what they refuse; the tool's own error line says it once.
        common::CategoryLogger::shared().setTraceSink([](const std::string&) {});
        billiard::ReviewSimReport::Result r = billiard::ReviewSimReport::run(input);
        return answer(r);
    }
#endif
    // Names not matched above arrive here unchecked, so SimCli decides on them; argv[1] exists
    // because argc is 2 or 3.
    orvanta_sim::SimCliResult r = orvanta_sim::SimCli::run(argv[1], input);
    return answer(r);
}
