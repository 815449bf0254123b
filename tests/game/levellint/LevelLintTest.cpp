// The level lint on a small Open World of its own: one straight road, a sound
// level that passes, and a level planted with one fault of each kind, each
// reported once naming the level, the object and the field.
#include "tests/support/BuiltProgram.h"
#include "tests/support/ScratchAssets.h"
#include "tests/support/TestWorld.h"

#include "game/levellint/LevelLint.h"

#include <gmock/gmock.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

using namespace korveld;
using korveld::testing::ScratchAssets;
using korveld::testing::TestWorld;
using ::testing::HasSubstr;

namespace {

// A road along x through the origin, 14 m wide and 200 m long, on grass.
constexpr const char* kGamePlay = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "env": {"ref": "env"},
    "openWorldLevelsString": ["Good", "Bad"], "careerLevelsString": [], "trucksString": []}]},
  {"name": "env", "active": false, "components": [{"type": "NavMeshSurface"}], "children": [
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]},
    {"name": "Road", "position": [0, 0, 0], "scale": [200, 0.2, 14],
     "components": [{"type": "BoxCollider"}, {"type": "NavMeshArea", "area": 0}]}]}]})";

// The box is 6 by 3 by 6 and centred at height 1.5, so it spans heights 0 to 3. The text in more
// lands inside the components array right after the collider, so it must start with a comma, as in
// the ToolPlazaCounter entry below.
std::string Trigger(const std::string& name, const std::string& tag, double x, double z, bool active = true,
                    const std::string& more = "") {
    // The active flag is written as a bare true or false, since quotes would make it a JSON
    // string. std::to_string gives six decimals, so -20 becomes -20.000000, which is still a valid
    // JSON number.
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "position": [)" + std::to_string(x) + ", 1.5, " + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "size": [6, 3, 6], "isTrigger": true})" + more + "]}";
}

// A point has no components at all: LevelInfo refers to it by name and only its place counts.
std::string Point(const std::string& name, double x, double z) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0.8, " + std::to_string(z) + "]}";
}

// The road covers x from -100 to 100 and z from -7 to 7, and every start, trailer, trigger and
// parking position here lies within it. The two camera points stand at z 30 and 10, on the grass,
// and must still pass. Two check points match levelTarget 2, the bay is saved hidden, and with no
// fuel stop one complete flight is enough. Changing any of these numbers can turn the sound level
// into a faulty one.
const std::string kGood =
    R"({"name": "Good", "components": [{"type": "LevelInfo", "levelTarget": 2,
    "startPos": {"ref": "StartPos"}, "trailerPos": {"ref": "TrailerPos"}, "parkingPoint": {"ref": "Bay"},
    "checkPoints": [{"ref": "CP0"}, {"ref": "CP1"}],
    "cameraAnimPositions": [{"startPos": {"ref": "CamStart"}, "endPos": {"ref": "CamEnd"}}]}],
  "children": [)" +
    Point("StartPos", -80, 0) + "," + Point("TrailerPos", -60, 2) + "," + Trigger("Bay", "ParkingPoint", 80, 0, false) +
    "," + Trigger("CP0", "CheckPoint", -20, 0) + "," + Trigger("CP1", "CheckPoint", 20, 0, false) + "," +
    Trigger("Toll", "Untagged", 40, 0, true, R"(, {"type": "ToolPlazaCounter"})") + "," +
    Trigger("Area", "Untagged", 0, 0, true,
            R"(, {"type": "AreaScript", "environmentStringToLoad": "AreaGood", "treesStringToLoad": "NULL"})") +
    "," + Point("CamStart", -90, 30) + "," + Point("CamEnd", -85, 10) + "]}";

// The faults are kept apart so that each can be matched to its own line. StartPos at z 40, CP1 at
// z 60 and Toll at z 30 lie beyond the road's edge at z 7, while CP0, Bay and Fuel stay on it.
// Typo also stands on the grass, yet only its tag is expected to be reported. The Fuel trigger is
// sound in itself; it is there because it raises the number of camera flights the level needs from
// one to two.
const std::string kBad = R"({"name": "Bad", "components": [{"type": "LevelInfo", "levelTarget": 3,
    "startPos": {"ref": "StartPos"}, "parkingPoint": {"ref": "Bay"},
    "checkPoints": [{"ref": "CP0"}, {"ref": "CP1"}], "beggars": [{"ref": "Beggar"}],
    "cameraAnimPositions": [{"startPos": {"ref": "CamStart"}}]}],
  "children": [)" + Point("StartPos", -80, 40) +
                         "," + Trigger("Bay", "ParkingPoint", 80, 0, true) + "," +
                         Trigger("CP0", "CheckPoint", -20, 0) + "," + Trigger("CP1", "CheckPoint", 20, 60) + "," +
                         Trigger("Fuel", "FuelParking", 60, 0) + "," + Trigger("Typo", "Hurdel", 0, 30) + "," +
                         Point("CamStart", -90, 30) + "," +
                         Trigger("Toll", "Untagged", 40, 30, true, R"(, {"type": "ToolPlazaCounter"})") + "," +
                         Trigger("Area", "Untagged", 0, 0, true,
                                 R"(, {"type": "AreaScript", "environmentStringToLoad": "AreaGood",
                                      "treesStringToLoad": "Trees AreaGood"})") +
                         "," + R"({"name": "Beggar", "components": [{"type": "MoveBeggar"}]}]})";

// Each test gets its own asset folder from the fixture, so content written by one test does not
// reach another.
struct Lint : ::testing::Test {
    ScratchAssets assets;
    // Area scenes are looked up by name: AreaGood exists here as an empty scene, and "Trees
    // AreaGood" is left out on purpose, which is what makes the bad level's trees entry a fault.
    // Broken.json stops in the middle of its components array, so it cannot be parsed. It is also
    // absent from openWorldLevelsString, so it is checked only when a test names it.
    void WriteContent() {
        assets.Write("scenes/GamePlay.json", kGamePlay);
        assets.Write("scenes/Lightning.json", R"({"objects": []})");
        assets.Write("scenes/AreaGood.json", R"({"objects": []})");
        assets.Write("resources/OpenWorldLevels/Good.json", kGood);
        assets.Write("resources/OpenWorldLevels/Bad.json", kBad);
        assets.Write("resources/OpenWorldLevels/Broken.json", R"({"name": "Broken", "components": [)");
    }
    // The files must be on disk before the world is built over their root. The problems are
    // returned by value, so they can still be read after the world is gone.
    std::vector<LintProblem> Run(const std::vector<std::string>& names) {
        WriteContent();
        TestWorld world(assets.root());
        return LevelLint::LintMode(false, names);
    }
    // "object: field" of each problem, in order.
    static std::vector<std::string> Where(const std::vector<LintProblem>& problems) {
        // Repeated entries are kept, because one object and field can have two separate problems,
        // such as being off the mesh and off the road.
        std::vector<std::string> out;
        for (const LintProblem& p : problems) out.push_back(p.object + ": " + p.field);
        return out;
    }
};

// This is the counterpart of the planted level: a check that grew too strict would show up here,
// with the first wrong problem printed as the failure text.
TEST_F(Lint, ASoundLevelHasNoProblem) {
    const std::vector<LintProblem> problems = Run({"Good"});
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].Line());
}

TEST_F(Lint, APlantedLevelGetsOneLineForEachFaultNamingItsObjectAndField) {
    const std::vector<LintProblem> problems = Run({"Bad"});
    for (const LintProblem& p : problems) EXPECT_EQ(p.level, "OpenWorldLevels/Bad");
    // The match ignores order but counts repeats, so StartPos, CP1 and Toll must each appear
    // exactly twice. A seventeenth problem fails the test just as a lost one does, so a new lint
    // rule that also hits this level needs its entry here and a new total in the runner's test
    // below.
    EXPECT_THAT(Where(problems),
                ::testing::UnorderedElementsAre("Bad: LevelInfo.checkPoints",          // 2 for levelTarget 3
                                                "Typo: tag",                           // no such tag
                                                "Bad: LevelInfo.cameraAnimPositions",  // the fuel stop flies too
                                                "Bad: LevelInfo.cameraAnimPositions[0].endPos",  // half a flight
                                                "StartPos: LevelInfo.startPos",          // on the grass: off the mesh
                                                "StartPos: LevelInfo.startPos",          // and off the road
                                                "Bad: LevelInfo.trailerPos",             // Open World needs one
                                                "CP1: LevelInfo.checkPoints[1]",         // off the mesh
                                                "CP1: LevelInfo.checkPoints[1]",         // and off the road
                                                "Bay: LevelInfo.parkingPoint",           // saved shown
                                                "Beggar: MoveBeggar.enabled",            // walks at the start
                                                "Bad: LevelInfo.beggars",                // 1 for levelTarget 3
                                                "Beggar: MoveBeggar.waypoints",          // nowhere to walk
                                                "Toll: position",                        // beside the road:
                                                "Toll: position",                        // off the mesh and the road
                                                "Area: AreaScript.treesStringToLoad"));  // no such scene
    // Gives the full text of the first problem at that place. When there is none it gives an empty
    // string, so the expectation fails with a readable message.
    auto line = [&](const std::string& where) {
        for (const LintProblem& p : problems)
            if (p.object + ": " + p.field == where) return p.Line();
        return std::string();
    };
    // "Bad" comes twice because LevelInfo sits on the level's root object, which has the same name
    // as the level. The parts are level, object, field and message.
    EXPECT_EQ(line("Bad: LevelInfo.checkPoints"),
              "OpenWorldLevels/Bad: Bad: LevelInfo.checkPoints: has 2 entries for levelTarget 3");
    EXPECT_THAT(line("Typo: tag"), HasSubstr("\"Hurdel\""));
    EXPECT_THAT(line("Bad: LevelInfo.cameraAnimPositions"), HasSubstr("has 1 of the 2 flights"));
    EXPECT_THAT(line("Bay: LevelInfo.parkingPoint"), HasSubstr("saved shown"));
    // CP1 was placed at x 20 and z 60, and Trigger adds the height of 1.5. The message rounds to
    // one decimal.
    EXPECT_THAT(line("CP1: LevelInfo.checkPoints[1]"), HasSubstr("(20.0, 1.5, 60.0)"));
}

// Good is in the list to show that unreadable levels add nothing to a sound one: every problem
// left must belong to Missing or Broken and be about the file itself.
TEST_F(Lint, ALevelThatCannotBeReadIsOneProblemAndTheOthersAreStillChecked) {
    const std::vector<LintProblem> problems = Run({"Missing", "Broken", "Good"});
    ASSERT_FALSE(problems.empty());
    for (const LintProblem& p : problems) {
        EXPECT_EQ(p.field, "file") << p.Line();
        EXPECT_TRUE(p.level == "OpenWorldLevels/Missing" || p.level == "OpenWorldLevels/Broken") << p.Line();
    }
    // The message has to name the file, since a parse error without it would not tell which JSON
    // to mend.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const LintProblem& p) {
        return p.level == "OpenWorldLevels/Broken" && p.message.find("Broken.json") != std::string::npos;
    }));
}

// The runner's command over the same content: the problems on stdout, one a
// line, exit 1; a mode that is none is bad input.
TEST_F(Lint, TheRunnerPrintsOneLinePerProblemAndExitsOne) {
    const std::string sim = std::string(KORVELD_BIN_DIR) + "/korveld-sim";
    KORVELD_REQUIRE_PROGRAM(sim);
    // No TestWorld is made here: the runner is a separate process and reads the written files
    // itself.
    WriteContent();
    // Standard error is joined to standard output, so the expectations see both. The redirect
    // starts the file afresh and assign replaces the old text, so nothing is carried over between
    // runs. std::system returns a wait status rather than the exit code, hence the unpacking; a
    // runner killed by a signal gives -1, which matches none of the expected codes.
    auto run = [&](const std::string& args, std::string& output) {
        const std::string file = assets.outside().string() + "/lint.txt";
        const int status =
            std::system((sim + " --assets '" + assets.root() + "' " + args + " > '" + file + "' 2>&1").c_str());
        std::ifstream in(file);
        output.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string output;
    EXPECT_EQ(run("levels lint", output), 1) << output;
    EXPECT_THAT(output, HasSubstr("OpenWorldLevels/Bad: Typo: tag: trigger tagged \"Hurdel\""));
    // The two levels are those listed in the GameManager, and the 16 problems are the entries of
    // the planted level's list above. Good counts as a level but gets no line of its own.
    EXPECT_THAT(output, HasSubstr("korveld-sim levels lint: 2 levels, 16 problem(s)\n"));
    EXPECT_THAT(output, ::testing::Not(HasSubstr("OpenWorldLevels/Good")));
    // Mode 1 reads careerLevelsString, which is empty in this content, so there is nothing to
    // report and the exit code is 0.
    EXPECT_EQ(run("levels lint --mode 1", output), 0) << output;  // no Career levels listed
    EXPECT_EQ(run("levels lint --mode 3", output), 2) << output;
}

}  // namespace
