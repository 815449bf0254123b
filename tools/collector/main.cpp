// korveld-collector: receives the game's analytics events over HTTP and keeps
// them (build/bin/korveld-collector --port 8765 --file events.jsonl).
#include "tools/collector/Collector.h"

#include <CLI/CLI.hpp>

#include <signal.h>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{
        "korveld-collector: takes the game's analytics event batches (POST /events) and lists them (GET /events)"};
    korveld::CollectorSettings settings;
    app.add_option("--host", settings.host, "address to listen on")->capture_default_str();
    app.add_option("--port", settings.port, "port (0: any free one, printed)")->capture_default_str();
    app.add_option("--file", settings.file, "append every accepted event to this file, one JSON object a line");
    app.add_option("--fail-status", settings.failStatus, "refuse every batch with this HTTP status (tests)");
    app.add_option("--fail-first", settings.failFirst, "refuse only the first N batches (tests)");
    app.add_option("--answer-delay-ms", settings.answerDelayMs, "answer each batch after this delay (tests)");
    CLI11_PARSE(app, argc, argv);
    // SIGINT and SIGTERM are taken by this thread alone (sigwait below), so the
    // server's threads, which inherit the mask, never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    korveld::EventCollector collector(settings);
    std::string error;
    if (!collector.Start(error)) {
        std::cerr << "korveld-collector: " << error << "\n";
        return 2;
    }
    std::cout << "korveld-collector: listening on " << collector.Url() << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    collector.Stop();
    std::cout << "korveld-collector: " << collector.Events().size() << " events kept\n";
    return 0;
}
