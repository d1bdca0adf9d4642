/*
 * Runs one command on the preferences stored in a data folder: list, get, set, delete or reset,
 * and returns a code for the outcome. Arguments are checked first, so bad usage ends before the
 * folder is touched; actions that write then take the folder's lock, and only after that is the
 * store opened. Results go to out and everything else to err, which keeps the output of list and
 * get fit for piping. The store lives in an inner block, inside the lifetimes of both the lock and
 * the log it reports to.
 */
#include "platform/store/PrefsCommand.h"

#include "platform/core/Log.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/DataFolder.h"
#include "platform/store/KeyValueStore.h"

#include <charconv>
#include <optional>
#include <ostream>

namespace eng {

namespace {

// Keeps each listed entry on one line with tabs only between fields. Doubling the backslash makes
// this reversible: a real tab becomes \t, while a backslash followed by t becomes \\t. Bytes of
// multi-byte UTF-8 characters match no case and pass through unchanged.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Accepts only text that is a number from end to end: "12a" stops early and fails, as do "", "+"
// and 2147483648, which is out of range.
bool parseInt32(const std::string& text, std::int32_t& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // One sign at most: "+-5" is no number.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    // from_chars takes a leading minus but no plus, hence the skip above.
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && first != last;
}

// These words must stay equal to the type names the command accepts, since set compares the two.
const char* typeName(const KeyValueStore::Entry& entry) {
    return std::holds_alternative<std::int32_t>(entry.value) ? "int" : "string";
}

// Scans all entries because getInt and getString need the type beforehand and answer an absent key
// with a default. Here a stored 0 or empty string stays distinct from no key.
std::optional<KeyValueStore::Entry> storedEntry(const KeyValueStore& store, std::string_view key) {
    for (auto& entry : store.entries())
        if (entry.key == key)
            return std::move(entry);
    return std::nullopt;
}

} // namespace

int runPrefsCommand(const PrefsArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& action = args.action;
    // A key given with list or reset is ignored.
    const bool needsKey = action == "get" || action == "set" || action == "delete";
    if (action != "list" && action != "reset" && !needsKey) {
        err << "prefs: unknown action \"" << action << "\" (list, get, set, delete, reset)\n";
        return prefsBadUsage;
    }
    if (needsKey && args.key.empty()) {
        err << "prefs " << action << ": a key is needed\n";
        return prefsBadUsage;
    }
    // Parsed before the store opens, so a malformed number can't leave a half-done command.
    std::int32_t number = 0;
    if (action == "set") {
        if (args.type != "int" && args.type != "string") {
            err << "prefs set: type must be int or string, not \"" << args.type << "\"\n";
            return prefsBadUsage;
        }
        if (args.type == "int" && !parseInt32(args.value, number)) {
            err << "prefs set: \"" << args.value << "\" is not a 32-bit integer\n";
            return prefsBadUsage;
        }
    }
    if (args.dataDir.empty()) {
        err << "prefs: no data folder\n";
        return prefsBadUsage;
    }

    // A change while a game runs on the folder would be overwritten by the game's own values, or
    // overwrite them: writers take the folder's lock. Reads need none.
    std::optional<DataFolderLock> lock;
    // Declared outside this block, the lock is held until the function returns, after the store
    // has closed.
    if (action == "set" || action == "delete" || action == "reset") {
        if (auto folderError = ensureFolder(args.dataDir)) {
            err << "prefs " << action << ": " << folderError->message() << "\n";
            return prefsFailed;
        }
        lock.emplace(DataFolderLock::take(args.dataDir));
        // A holder of 0 leaves the process number out of the message.
        if (lock->state() == DataFolderLock::State::Busy) {
            err << "prefs " << action << ": the data folder " << args.dataDir.string()
                << " is in use by another copy of the program"
                << (lock->holder() ? " (process " + std::to_string(lock->holder()) + ")" : std::string())
                << "; nothing written. Close it first.\n";
            return prefsFailed;
        }
        // Unlike Busy, this is only a warning and the write goes ahead.
        if (lock->state() == DataFolderLock::State::Unavailable)
            err << "prefs " << action << ": the data folder cannot be locked (" << lock->reason()
                << "); writing without the lock\n";
    }

    Log log;
    log.setQuiet(true);
    int code = prefsOk;
    {
        // An in-memory fallback counts as failure even for reads: its empty list would look like a
        // folder with no preferences.
        KeyValueStore store(args.dataDir, log);
        if (!store.persistent()) {
            code = prefsFailed;
        } else if (action == "list") {
            for (const auto& entry : store.entries()) {
                out << escaped(entry.key) << '\t';
                if (const auto* i = std::get_if<std::int32_t>(&entry.value))
                    out << "int\t" << *i << '\n';
                else
                    out << "string\t" << escaped(std::get<std::string>(entry.value)) << '\n';
            }
        } else if (action == "get") {
            // Strings are printed raw here, unlike in list, so a value with a newline spans
            // several lines.
            if (const auto entry = storedEntry(store, args.key)) {
                if (const auto* i = std::get_if<std::int32_t>(&entry->value))
                    out << *i << '\n';
                else
                    out << std::get<std::string>(entry->value) << '\n';
            } else {
                err << "prefs get: no key \"" << args.key << "\"\n";
                code = prefsNoKey;
            }
        } else if (action == "set") {
            const auto stored = storedEntry(store, args.key);
            // With two types, a mismatch means the stored one is the other: asking for int here
            // implies a string is held.
            if (stored && typeName(*stored) != args.type && !args.changeType) {
                err << "prefs set: \"" << args.key << "\" holds " << (args.type == "int" ? "a string" : "an int")
                    << ", not " << (args.type == "int" ? "an int" : "a string")
                    << "; nothing written. To change its type, run \"prefs delete " << args.key
                    << "\" first or add --change-type.\n";
                code = prefsBadUsage;
            } else {
                const bool ok =
                    args.type == "int" ? store.setInt(args.key, number) : store.setString(args.key, args.value);
                code = ok ? prefsOk : prefsFailed;
            }
        } else if (action == "delete") {
            // The result tells whether the key existed, not whether the delete reached the file;
            // the unwritten() check below turns that case into a failure.
            if (!store.deleteKey(args.key)) {
                err << "prefs delete: no key \"" << args.key << "\"\n";
                code = prefsNoKey;
            }
        } else {
            code = store.deleteAll() ? prefsOk : prefsFailed;
        }
        // Kept in memory only, a change goes with this process.
        if (code == prefsOk && store.unwritten() > 0)
            code = prefsFailed;
    }
    // Read after the store is destroyed, so messages logged while it closes are shown too.
    for (const auto& line : log.lines())
        err << line << '\n';
    return code;
}

} // namespace eng
