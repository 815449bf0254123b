// Running a scenario: steps in order, each through its row of the step table.
#include "ScenarioSteps.h"

#include "engine/core/World.h"

#include <iostream>

namespace korveld {

void ScenarioRun::RunFor(double seconds) {
    double waited = 0, sinceReport = 0;
    // The margin absorbs rounding in the sum: ten additions of 0.1 in doubles give
    // 0.9999999999999999, and a wait of 1 s would otherwise run an eleventh frame.
    while (waited + 1e-9 < seconds) {
        World& w = world();
        w.Frame(w.frameStep());
        waited += w.frameStep();
        sinceReport += w.frameStep();
        if (reportEvery > 0 && sinceReport + 1e-9 >= reportEvery) {
            std::cout << HudSummary() << "\n";
            sinceReport = 0;
        }
    }
}

// Flushing std::cout first keeps earlier step lines ahead of this message when both streams end up
// in one place.
void ScenarioRun::Fail(const ScenarioStep& step, const std::string& expected, const std::string& found) {
    std::cout.flush();
    std::cerr << "scenario: steps[" << step.index << "] " << step.written.dump() << ": expected " << expected
              << ", found " << found << "\n";
    ++result.failures;
}

void ScenarioRun::Refuse(const ScenarioStep& step, const std::string& problem) {
    std::cout.flush();
    std::cerr << "scenario: steps[" << step.index << "] " << step.written.dump() << ": " << problem << "\n";
    ++result.failures;
}

ScenarioResult RunScenario(ScenarioHost& host, const Scenario& scenario, double reportEvery) {
    ScenarioRun run{host, reportEvery, {}, {}, {}};
    // A failed step does not end the loop; failures add up in run.result. The kind is used
    // unchecked, so each step needs one, which ReadStep sets.
    for (const ScenarioStep& step : scenario.steps) step.kind->run(run, step);
    return run.result;
}

}  // namespace korveld
