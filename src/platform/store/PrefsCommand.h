#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace eng {

/// The parsed arguments of "prefs list|get KEY|set KEY int|string VALUE [--change-type]|delete KEY|reset".
struct PrefsArgs {
    std::string action; ///< "list", "get", "set", "delete" or "reset"
    std::string key;    ///< get, set, delete
    std::string type;   ///< set: "int" or "string"
    std::string value;  ///< set: the value as typed
    std::filesystem::path dataDir; ///< the data folder holding the store (already resolved)
    /// set: also store over a value of the other type. Without it a set that would change a stored
    /// key's type is refused, since a reader of that key then finds it absent.
    bool changeType = false;
};

/// Exit codes of runPrefsCommand.
enum PrefsExit : int { prefsOk = 0, prefsNoKey = 1, prefsBadUsage = 2, prefsFailed = 3 };

/// Runs one prefs action on the store in args.dataDir. list prints "KEY<TAB>TYPE<TAB>VALUE" lines in
/// key order (tab, newline and backslash in keys and strings written as \t, \n, \\); get prints the
/// bare value. Errors and the store's own log lines go to err. Returns a PrefsExit value.
int runPrefsCommand(const PrefsArgs& args, std::ostream& out, std::ostream& err);

} // namespace eng
