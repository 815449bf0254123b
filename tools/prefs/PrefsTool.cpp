// korveld-prefs: reads and edits the player's store file through the engine's
// store, so kinds are checked and every change is committed the same way.
#include "engine/base/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StorePath.h"
#include "engine/store/ValueText.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

using namespace korveld;

// The process's exit statuses. Scripts can tell an absent key (1) from every other failure (2), so
// the two must not be mixed; failures of the store file share kBadArgument.
constexpr int kOk = 0;
constexpr int kKeyAbsent = 1;
constexpr int kBadArgument = 2;

// Returns the code it was given so that main can report and leave in one statement.
int Fail(int code, const std::string& message) {
    std::cerr << "korveld-prefs: " << message << "\n";
    return code;
}

// Keeps each entry on one line of three tab-separated fields.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The backslash itself is doubled to keep the output reversible: a tab is written as
            // \t, while a backslash followed by the letter t is written as \\t.
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Returns null on failure, with the store's message in error; on success error is left as it was,
// so callers test the pointer and not the text.
std::unique_ptr<KeyValueStore> OpenOrReport(const std::string& path, bool create, std::string* error) {
    SqliteOpenOptions options;
    options.create = create;
    SqliteOpenResult opened = TryOpenSqliteStore(path, options);
    if (!opened.store) *error = opened.message;
    return std::move(opened.store);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Reads and edits Korveld's key-value store (the player's progress and settings)."};
    app.footer(
        "The store file is --store PATH, else $KORVELD_STORE, else $XDG_DATA_HOME/korveld/prefs.db\n"
        "(or ~/.local/share/korveld/prefs.db). list and get never create it; set does.\n"
        "A value that starts with '-' and is not a plain number (-inf, -x) goes after '--':\n"
        "  korveld-prefs set Name --kind string -- -x\n"
        "\n"
        "Exit status:\n"
        "  0  success\n"
        "  1  get or delete of a key that is not in the store (message on stderr)\n"
        "  2  bad argument, or a store file that is missing (list, get, delete), corrupt or unwritable;\n"
        "     the tool never moves, repairs or replaces a store file");
    // At most one: an unknown word is then reported by name, not as a missing command.
    app.require_subcommand(0, 1);
    // Lets a subcommand hand options it does not know to the main command, so --store is accepted
    // after the command too, as in "get Name --store PATH".
    app.fallthrough();

    std::string storeOption;
    app.add_option("--store", storeOption, "store file to use");

    // Shared by the subcommands' options. That works because at most one subcommand is accepted
    // per run.
    std::string key;
    std::string value;
    std::string kindName;
    CLI::App* list = app.add_subcommand("list",
                                        "print every key as key<TAB>kind<TAB>value, in key order "
                                        "(\\, tab and newline in keys and values written as \\\\, \\t, \\n)");
    CLI::App* get = app.add_subcommand("get", "print the value of KEY; exit 1 when it is absent");
    get->add_option("KEY", key, "key (case-sensitive)")->required();
    CLI::App* set = app.add_subcommand("set", "store VALUE under KEY with the given kind");
    set->add_option("KEY", key, "key (case-sensitive)")->required();
    set->add_option("VALUE", value, "value: a 32-bit int, a float, or any text")->required();
    // The name is checked during parsing, so KindFromName below is only given one of these three.
    set->add_option("--kind", kindName, "int, float or string")
        ->required()
        ->check(CLI::IsMember({"int", "float", "string"}));
    CLI::App* remove = app.add_subcommand("delete", "remove KEY; exit 1 when it is absent");
    remove->add_option("KEY", key, "key (case-sensitive)")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error and returns 0 for a help request. CLI11's other codes
        // are folded into 2, which is why the CLI11_PARSE macro, which returns them unchanged, is
        // not used here.
        return app.exit(e) == 0 ? kOk : kBadArgument;
    }

    if (app.get_subcommands().empty())
        return Fail(kBadArgument, "a command is needed: list, get, set or delete (see --help)");

    const std::string path = ResolveStorePath(storeOption);
    std::string error;

    if (list->parsed() || get->parsed()) {
        auto store = OpenOrReport(path, false, &error);
        if (!store) return Fail(kBadArgument, error);
        if (get->parsed()) {
            // get prints the text as it is, with real tabs and newlines, for use as a single
            // value; only list escapes, since its output is split by line and tab.
            std::optional<StoredValue> found = store->Find(key);
            if (!found) return Fail(kKeyAbsent, "key '" + key + "' is not in " + path);
            std::cout << found->text << "\n";
            return kOk;
        }
        for (const StoredValue& entry : store->List())
            std::cout << Escaped(entry.key) << '\t' << KindName(entry.kind) << '\t' << Escaped(entry.text) << '\n';
        return kOk;
    }

    // list and get have returned by now, so a false value here means delete.
    const bool setting = set->parsed();
    std::optional<int32_t> intValue;
    std::optional<float> floatValue;
    std::optional<ValueKind> kind;
    if (setting) {
        // Checked before the file is touched: a bad argument changes nothing.
        kind = KindFromName(kindName);
        std::string problem;
        // The assignment inside the condition keeps the parsed number for the write below, and the
        // && means that only the parser of the chosen kind runs. For "string" neither optional is
        // filled, and that is how the write recognises it.
        if (kind == ValueKind::Int && !(intValue = ParseInt(value, &problem)))
            return Fail(kBadArgument, "'" + value + "' is not a valid int: " + problem);
        if (kind == ValueKind::Float && !(floatValue = ParseFloat(value, &problem)))
            return Fail(kBadArgument, "'" + value + "' is not a valid float: " + problem);
    }

    // Only set may create the file; delete on a missing one fails here with status 2, before the
    // key is looked up.
    auto store = OpenOrReport(path, setting, &error);
    if (!store) return Fail(kBadArgument, error);
    // Asked before deleting so that an absent key ends with status 1 instead of passing as a
    // successful delete.
    if (!setting && !store->HasKey(key)) return Fail(kKeyAbsent, "key '" + key + "' is not in " + path);

    // The store logs a failed commit instead of throwing; that log line is the signal.
    LogCapture capture;
    // The optionals are tested for presence, not value, so an int 0 or a float 0 is still stored
    // under its own kind. The capture above has to exist before this write, or a logged failure
    // would be missed.
    if (!setting)
        store->DeleteKey(key);
    else if (intValue)
        store->SetInt(key, *intValue);
    else if (floatValue)
        store->SetFloat(key, *floatValue);
    else
        store->SetString(key, value);
    // Without this test a failed commit would end with status 0.
    if (capture.Count(LogLevel::Error) > 0) return Fail(kBadArgument, "the change was not saved to " + path);
    return kOk;
}
