#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace server {

// Copies the committed pages of an SQLite file's write-ahead log into the file on a thread and a
// connection of its own (PASSIVE: it never takes the writer's lock), so that no request waits for
// that copy and its two fsyncs. The request connection turns its own auto-checkpoint off and
// reports the log's size after each commit (see watch()).
class WalCheckpointer {
  public:
    struct Settings {
        // A checkpoint starts once the log holds this many pages not yet copied...
        int startPages = 1000;
        // ...and at least this often while commits come.
        std::chrono::milliseconds every{1000};
        // Past this many pages (a log the thread cannot keep up with) the committing connection
        // checkpoints itself, as SQLite would, so the log stays bounded.
        int backstopPages = 10000;
    };
    struct Stats {
        size_t runs = 0;          // checkpoints of the thread
        size_t backstopRuns = 0;  // checkpoints the committing connection made itself
        int lastLogPages = 0;     // the log's size at the last commit
    };

    // Opens its connection to `file`; none with the reason when it cannot.
    static std::unique_ptr<WalCheckpointer> start(const std::filesystem::path& file, Settings settings,
                                                  std::string* error = nullptr);
    // Stops the thread (a checkpoint under way ends first).
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Takes the request connection's commits: its auto-checkpoint goes, each commit's log size
    // comes here. The connection must stay open while this object lives or until unwatch().
    void watch(sqlite3* requests);
    void unwatch(sqlite3* requests);
    // The log holds `pages` pages after a commit.
    void committed(int pages);
    Stats stats() const;

  private:
    WalCheckpointer(sqlite3* own, Settings settings);
    void loop();
    static int onCommit(void* self, sqlite3* db, const char* schema, int pages);

    sqlite3* _db;
    Settings _settings;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    bool _due = false;    // startPages not yet copied
    bool _dirty = false;  // commits since the last checkpoint
    int _copied = 0;      // the log's pages the last checkpoint copied
    Stats _stats;
    std::thread _thread;
};

}  // namespace server
