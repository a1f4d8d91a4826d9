#pragma once

// A program started as a child process, its standard output and error read through non-blocking
// pipes into `out` and `err`: the servers, the providers' stand-ins and `orvanta-sim` as their
// users run them. Reading never blocks, so a chatty child cannot stall on a full pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lobbytest {

class ChildProcess {
  public:
    ChildProcess(const std::string& program, std::vector<std::string> args) {
        int o[2], e[2];
        if (::pipe(o) != 0) return;
        if (::pipe(e) != 0) {
            ::close(o[0]);
            ::close(o[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, o[1], 1);
        posix_spawn_file_actions_adddup2(&actions, e[1], 2);
        posix_spawn_file_actions_addclose(&actions, o[0]);
        posix_spawn_file_actions_addclose(&actions, e[0]);
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(o[1]);
        ::close(e[1]);
        _out = o[0];
        _err = e[0];
        ::fcntl(_out, F_SETFL, O_NONBLOCK);
        ::fcntl(_err, F_SETFL, O_NONBLOCK);
    }
    ~ChildProcess() {
        if (_pid > 0 && !_exited) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) ::close(_out);
        if (_err >= 0) ::close(_err);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return _pid > 0; }

    // Everything the child wrote so far, as of the last read.
    std::string out, err;

    // Reads what both pipes hold now, without waiting.
    void drain() {
        readSome(_out, out, _outEnded);
        readSome(_err, err, _errEnded);
    }

    // The next line of standard output not yet taken, waiting at most the given time.
    std::string firstLine(std::chrono::milliseconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            drain();
            if (auto nl = out.find('\n', _taken); nl != std::string::npos) {
                std::string line = out.substr(_taken, nl - _taken);
                _taken = nl + 1;
                return line;
            }
            if (_outEnded || std::chrono::steady_clock::now() >= until) break;
            pollOnce();
        }
        std::string rest = out.substr(_taken);
        _taken = out.size();
        return rest;
    }
    // The port of a `{"<name>":"ready","port":N}` first line, or -1.
    int readyPort(const char* name, std::chrono::milliseconds within = std::chrono::seconds(20)) {
        const auto j = nlohmann::json::parse(firstLine(within), nullptr, false);
        if (!j.is_object() || j.value(name, "") != "ready") return -1;
        const auto port = j.find("port");
        return port != j.end() && port->is_number_integer() ? port->get<int>() : -1;
    }

    // Standard output not yet taken, once the child closed it (or after the given time).
    std::string stdoutRest(std::chrono::milliseconds within = std::chrono::seconds(5)) {
        untilEnded(_outEnded, within);
        std::string rest = out.substr(_taken);
        _taken = out.size();
        return rest;
    }
    // All of standard error, once the child closed it (or after the given time).
    std::string stderrText(std::chrono::milliseconds within = std::chrono::seconds(5)) {
        untilEnded(_errEnded, within);
        return err;
    }
    // What the child logged so far, without waiting for its end.
    const std::string& stderrSoFar() {
        drain();
        return err;
    }

    void signal(int sig) {
        if (_pid > 0) ::kill(_pid, sig);
    }
    // The exit status, or -1 when it did not exit in time; the pipes are read meanwhile.
    int wait(std::chrono::milliseconds within) {
        if (_pid <= 0) return -1;
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            drain();
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _exited = true;
                drain();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= until) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

  private:
    static void readSome(int fd, std::string& into, bool& ended) {
        if (fd < 0 || ended) return;
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                into.append(buf, size_t(n));
                continue;
            }
            if (n == 0) ended = true;
            return;
        }
    }
    void pollOnce() {
        // A closed pipe is left out: it would wake the poll at once, every time.
        pollfd p[2] = {{_outEnded ? -1 : _out, POLLIN, 0}, {_errEnded ? -1 : _err, POLLIN, 0}};
        ::poll(p, 2, 50);
    }
    void untilEnded(const bool& ended, std::chrono::milliseconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        for (;;) {
            drain();
            if (ended || _pid <= 0 || std::chrono::steady_clock::now() >= until) return;
            pollOnce();
        }
    }

    pid_t _pid = -1;
    int _out = -1, _err = -1;
    bool _exited = false, _outEnded = false, _errEnded = false;
    size_t _taken = 0;  // standard output handed out by firstLine and stdoutRest
};

}  // namespace lobbytest
