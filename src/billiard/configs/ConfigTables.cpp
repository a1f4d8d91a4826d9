/*
 * Connects each settings class to its own table in the installed ConfigTables, looked up afresh on
 * every call.
 */
#include "billiard/configs/ConfigTables.h"

namespace billiard {

S::Table& S::table() {
    return ConfigTables::current().texts;
}
CC::Table& CC::table() {
    return ConfigTables::current().cc;
}
SC::Table& SC::table() {
    return ConfigTables::current().sc;
}
TC::Table& TC::table() {
    return ConfigTables::current().tc;
}

}  // namespace billiard
