// korveld-prefs run as a real process (build/bin/korveld-prefs) on temporary
// store files: its output, its exit codes, and files it must leave alone.
#include "engine/store/SqliteStore.h"
#include "tests/engine/store/StoreTestSupport.h"
#include "tests/support/BuiltProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <map>
#include <optional>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace korveld {
namespace {

// What one run of the tool left behind. The exit code stays -1 if the tool could not be started,
// which matches none of the codes the tests expect.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

const std::string kTool = std::string(KORVELD_BIN_DIR) + "/korveld-prefs";

class PrefsTool : public ::testing::Test {
protected:
    void SetUp() override { KORVELD_REQUIRE_PROGRAM(kTool); }

    // Runs the tool with these arguments. It never sees the developer's own
    // store: KORVELD_STORE is cleared and the data folder is inside the test's folder.
    ToolRun Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extraEnv = {}) {
        const std::string& tool = kTool;
        // A map, so that a later setting replaces the inherited one; the same name twice in the
        // list would leave the choice to the tool.
        std::map<std::string, std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // Splits at the first equals sign only, because a value may contain more of them.
            const size_t eq = entry.find('=');
            if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        env.erase("KORVELD_STORE");
        env["XDG_DATA_HOME"] = io.File("data");
        // Applied last, so a test can put KORVELD_STORE back after it was cleared, or replace the
        // data folder.
        for (const auto& [name, value] : extraEnv) env[name] = value;

        std::vector<std::string> envStrings;
        for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
        // The pointers are taken only once envStrings is complete: a vector that grows moves its
        // strings, and the pointers taken before would dangle. The same goes for argStrings below.
        // Both lists end with a null pointer, as posix_spawn requires.
        std::vector<char*> envp;
        for (std::string& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        // By convention the first argument is the program itself, so the caller's arguments start
        // after it.
        std::vector<std::string> argStrings = {tool};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& s : argStrings) argv.push_back(s.data());
        argv.push_back(nullptr);

        const std::string outPath = io.File("stdout");
        const std::string errPath = io.File("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // With empty input a tool that tried to read would get end of file at once and not hang
        // the test.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // Output goes to files and not to pipes, so nobody has to drain it while the tool runs.
        // O_TRUNC removes what the run before left in the same file.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        ToolRun run;
        const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns the error number itself and doesn't report through errno, so the
        // message is made from the return value.
        if (spawned != 0) {
            ADD_FAILURE() << "cannot run " << tool << " (build the korveld-prefs target): " << std::strerror(spawned);
            return run;
        }
        int status = 0;
        // The output files are read only after the tool has ended, when they are complete.
        waitpid(pid, &status, 0);
        // A tool killed by a signal gets 128 plus the signal's number, as in a shell: signal 11
        // gives 139, which can't be taken for one of its own codes 0, 1 and 2.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = test::ReadBytes(outPath);
        run.err = test::ReadBytes(errPath);
        return run;
    }

    // Runs the tool on the fixture's store. The option goes in front of the command, so an empty
    // list gives a run with a store but no command.
    ToolRun RunOn(std::vector<std::string> args) {
        args.insert(args.begin(), {"--store", store});
        return Run(args);
    }

    test::TempDir io;   // the tool's output files and data folder
    test::TempDir dir;  // the store's folder, compared before and after
    // Must stay below dir, which its initialiser uses. This is only a path; the file appears with
    // the first set.
    std::string store = dir.File("prefs.db");
};

TEST_F(PrefsTool, SetGetListAndDelete) {
    // A negative number can stand as a plain argument, but a text that begins with a dash has to
    // follow "--" or it would be read as an option. Coins and coins are two different keys.
    const std::vector<std::vector<std::string>> sets = {
        {"set", "Coins", "5000", "--kind", "int"},
        {"set", "Debt", "-250", "--kind", "int"},
        {"set", "Volume", "0.1", "--kind", "float"},
        {"set", "Name", "Jana Nováková", "--kind", "string"},
        {"set", "Motto", "--kind", "string", "--", "-go\tfast\\"},
        {"set", "coins", "7", "--kind", "int"},
    };
    for (const auto& args : sets) {
        const ToolRun run = RunOn(args);
        EXPECT_EQ(run.exitCode, 0) << args[1] << ": " << run.err;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(RunOn({"get", "Coins"}).out, "5000\n");
    EXPECT_EQ(RunOn({"get", "Volume"}).out, "0.1\n");
    // get prints the value as it is, with a real tab.
    EXPECT_EQ(RunOn({"get", "Motto"}).out, "-go\tfast\\\n");

    const ToolRun list = RunOn({"list"});
    EXPECT_EQ(list.exitCode, 0);
    // list escapes the tab and the backslash, so that each entry stays one line of three fields
    // separated by tabs. The order is by bytes: capitals come before small letters, which puts
    // coins last.
    EXPECT_EQ(list.out,
              "Coins\tint\t5000\n"
              "Debt\tint\t-250\n"
              "Motto\tstring\t-go\\tfast\\\\\n"
              "Name\tstring\tJana Nováková\n"
              "Volume\tfloat\t0.1\n"
              "coins\tint\t7\n");

    // The game sees the kinds the tool wrote.
    {
        // The block closes this store again before the tool next writes to the file.
        auto opened = TryOpenSqliteStore(store);
        ASSERT_TRUE(opened.store) << opened.message;
        EXPECT_EQ(opened.store->GetInt("Debt"), -250);
        EXPECT_EQ(opened.store->GetFloat("Volume"), 0.1f);
    }

    EXPECT_EQ(RunOn({"delete", "Coins"}).exitCode, 0);
    const ToolRun absent = RunOn({"get", "Coins"});
    // An absent key has an exit code of its own, 1, so a script can tell it from a bad argument or
    // a broken store, which give 2.
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_EQ(absent.out, "");
    EXPECT_NE(absent.err.find("'Coins'"), std::string::npos) << absent.err;
    EXPECT_EQ(RunOn({"delete", "Coins"}).exitCode, 1);
    EXPECT_EQ(RunOn({"get", "coins"}).out, "7\n");
}

TEST_F(PrefsTool, ValuesAreCheckedAgainstTheirKind) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string errorFragment;  // empty: no message expected
    };
    // The int cases sit at both ends of the 32-bit range and one step beyond. For floats, 1e-45
    // still rounds to the smallest value above zero, while 1e39 is over the largest, about 3.4e38.
    // Infinity is accepted and NaN is not.
    const Case cases[] = {
        {{"set", "K", "2147483647", "--kind", "int"}, 0, ""},
        {{"set", "K", "-2147483648", "--kind", "int"}, 0, ""},
        {{"set", "K", "2147483648", "--kind", "int"}, 2, "32-bit"},
        {{"set", "K", "-2147483649", "--kind", "int"}, 2, "32-bit"},
        {{"set", "K", "1.5", "--kind", "int"}, 2, "not a valid int"},
        {{"set", "K", " 5", "--kind", "int"}, 2, "not a valid int"},
        {{"set", "K", "", "--kind", "int"}, 2, "not a valid int"},
        {{"set", "K", "1e-45", "--kind", "float"}, 0, ""},
        {{"set", "K", "--kind", "float", "--", "-inf"}, 0, ""},
        {{"set", "K", "abc", "--kind", "float"}, 2, "'abc' is not a valid float"},
        {{"set", "K", "1e39", "--kind", "float"}, 2, "float range"},
        {{"set", "K", "nan", "--kind", "float"}, 2, "NaN"},
        {{"set", "K", "0.5x", "--kind", "float"}, 2, "not a valid float"},
        {{"set", "K", "1", "--kind", "bool"}, 2, "bool"},
        {{"set", "K", "1"}, 2, "--kind"},
        {{"get"}, 2, "KEY"},
        {{"rename", "K"}, 2, "rename"},
        {{}, 2, "a command is needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Gives every round the same known content, so that a refused command has something it
        // could damage.
        RunOn({"set", "Before", "1", "--kind", "int"});
        const std::string bytesBefore = test::ReadBytes(store);
        const ToolRun run = RunOn(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.errorFragment.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.errorFragment), std::string::npos) << run.err;
        // Only refused commands are compared byte for byte; an accepted set has to change the
        // file.
        if (c.exitCode != 0) {
            EXPECT_EQ(test::ReadBytes(store), bytesBefore);
            EXPECT_EQ(RunOn({"list"}).out, "Before\tint\t1\n");
        }
        // Clears away what an accepted case stored, so the next round's list shows Before alone.
        // After a refused case there is no K and the result is ignored.
        RunOn({"delete", "K"});
    }
}

TEST_F(PrefsTool, AMissingStoreIsReportedAndNotCreated) {
    // The folder sub is missing as well as the file, so a command that made only the folder would
    // be noticed too.
    const std::string nested = dir.File("sub/prefs.db");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--store", nested, "list"},
                                               {"--store", nested, "get", "Coins"},
                                               {"--store", nested, "delete", "Coins"}}) {
        SCOPED_TRACE(args[2]);
        const ToolRun run = Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(nested), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(dir.Entries().empty());
    // set is the command that makes a store.
    EXPECT_EQ(Run({"--store", nested, "set", "Coins", "1", "--kind", "int"}).exitCode, 0);
    // A second process reads the value back, so set must have made the folder and the file and
    // written the value to disk.
    EXPECT_EQ(Run({"--store", nested, "get", "Coins"}).out, "1\n");
}

TEST_F(PrefsTool, ACorruptStoreIsReportedAndLeftExactlyAsItWas) {
    struct Case {
        const char* what;
        // A function and not a ready string, so the content is built only when its case runs.
        std::function<std::string()> bytes;
    };
    const Case cases[] = {
        {"a text file", [] { return std::string("Coins=5000\n"); }},
        {"a store cut in half",
         [this] {
             // Built in the folder for output, because the store's own folder may hold nothing but
             // prefs.db.
             const std::string source = io.File("source.db");
             {
                 // The store must be closed before its bytes are read: in WAL mode, closing the
                 // last connection moves the data into the main file. Forty values of 2000
                 // characters make over 80,000 bytes, so the half that is kept starts like a real
                 // database and breaks off far inside it.
                 auto s = TryOpenSqliteStore(source).store;
                 for (int i = 0; i < 40; ++i) s->SetString("Key" + std::to_string(i), std::string(2000, 'x'));
             }
             const std::string b = test::ReadBytes(source);
             return b.substr(0, b.size() / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = c.bytes();
        test::WriteBytes(store, original);
        // set is among them on purpose: it creates a store that is missing, but must not replace
        // one it can't read.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"list"}, {"get", "Coins"}, {"set", "Coins", "1", "--kind", "int"}, {"delete", "Coins"}}) {
            SCOPED_TRACE(args[0]);
            const ToolRun run = RunOn(args);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_NE(run.err.find(store), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("corrupt or not a database"), std::string::npos) << run.err;
            // A refused file must not gain a journal or a copy beside it either.
            EXPECT_EQ(dir.Entries(), std::vector<std::string>{"prefs.db"});
            EXPECT_EQ(test::ReadBytes(store), original);
        }
    }
}

TEST_F(PrefsTool, StoreOptionThenKorveldStoreThenDataFolder) {
    const std::string fromEnv = dir.File("env.db");
    const std::string fromOption = dir.File("option.db");
    const std::map<std::string, std::string> env = {{"KORVELD_STORE", fromEnv}};
    // Each source gets a different text under the same key, so what get prints later tells which
    // store was used.
    EXPECT_EQ(Run({"set", "Where", "env", "--kind", "string"}, env).exitCode, 0);
    // Both sources are given here, so the option has to win for the two texts to end up in
    // different files.
    EXPECT_EQ(Run({"--store", fromOption, "set", "Where", "option", "--kind", "string"}, env).exitCode, 0);
    EXPECT_EQ(Run({"set", "Where", "default", "--kind", "string"}).exitCode, 0);

    EXPECT_EQ(Run({"get", "Where"}, env).out, "env\n");
    // The option is also accepted after the command and its key.
    EXPECT_EQ(Run({"get", "Where", "--store", fromOption}, env).out, "option\n");
    EXPECT_EQ(Run({"get", "Where"}).out, "default\n");
    // Run points XDG_DATA_HOME at the data folder inside io, and the tool adds korveld/prefs.db to
    // it.
    EXPECT_TRUE(std::filesystem::is_regular_file(io.File("data/korveld/prefs.db")));
}

TEST_F(PrefsTool, HelpNamesTheExitCodes) {
    const ToolRun run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("1  get or delete of a key that is not in the store"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2  bad argument"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace korveld
