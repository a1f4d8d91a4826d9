/*
 * Supplies fixed sample people and their friendships as two lists built on first use and shared by
 * reference afterwards.
 */
#include "TestUsers.h"

namespace providers {

const std::vector<TestUser>& TestUsers::all() {
    static const std::vector<TestUser> users = {
        {"alice", "Alice Archer", "100000000000001", "5000000001", "7000000001", 0x3A7BD5},
        {"bob", "Bob Banks", "100000000000002", "5000000002", "7000000002", 0xD5573A},
        {"carol", "Carol Chen", "100000000000003", "5000000003", "7000000003", 0x3AD57B},
        {"dave", "Dave Diaz", "100000000000004", "5000000004", "7000000004", 0x9B3AD5},
        {"mei", "\xE7\x8E\x8B\xE7\xBE\x8E\xE4\xB8\xBD", "100000000000005", "5000000005", "7000000005",
         0xD5B53A},
        {"tom", "Tom Turner", "100000000000006", "5000000006", "7000000006", 0x3AC2D5},
    };
    return users;
}

// Each friendship is listed once, so a search must look at both sides of a pair: carol stands
// second beside alice and bob but first beside tom, and has all three as friends.
const std::vector<std::pair<std::string, std::string>>& TestUsers::friendships() {
    static const std::vector<std::pair<std::string, std::string>> pairs = {
        {"alice", "bob"}, {"alice", "carol"}, {"alice", "mei"}, {"bob", "carol"},
        {"bob", "dave"},  {"carol", "tom"},   {"mei", "tom"},
    };
    return pairs;
}

}  // namespace providers
