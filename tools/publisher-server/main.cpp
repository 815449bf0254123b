// publisher-server: serves assets/publisher/ on the loopback interface for a
// run of the game (scripts/run starts and stops it) or a test.
#include "tools/publisher-server/PublisherServer.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

namespace {
// A type that a signal handler may write; volatile makes the loop in main read it afresh each
// time.
volatile std::sig_atomic_t stopRequested = 0;
// Only sets the flag: stopping the server joins a thread and printing uses streams, neither of
// which is allowed in a signal handler.
void OnSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"publisher-server: serves the publisher's documents and pictures over HTTP on 127.0.0.1"};
    korveld::PublisherServerOptions options;
    std::string mode = "serve";
    app.add_option("--root", options.root, "folder to serve (assets/publisher)")->required();
    app.add_option("--port", options.port, "port to listen on (0: a free one, printed)")->capture_default_str();
    app.add_option("--mode", mode, "serve, stall, fail or broken-json")->capture_default_str();
    app.add_option("--fail-status", options.failStatus, "status of every answer in fail mode")->capture_default_str();
    app.add_option("--stall-seconds", options.stallSeconds, "how long stall mode holds each answer")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    // Has to come before the server is built, because the constructor takes its starting mode from
    // options.
    if (!korveld::ParsePublisherMode(mode, options.mode)) {
        std::cerr << "publisher-server: --mode must be serve, stall, fail or broken-json, not \"" << mode << "\"\n";
        return 2;
    }
    korveld::PublisherServer server(options);
    std::string error;
    if (!server.Start(error)) {
        std::cerr << error << "\n";
        // Status 1 means the server could not start, 2 an unknown mode.
        return 1;
    }
    // endl flushes, so a script reading this through a pipe gets the address at once, including
    // the port chosen when --port is 0.
    std::cout << "publisher-server listening on " << server.Url("/") << " (" << mode << ")" << std::endl;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Called explicitly, before the count is read: it joins the serving thread, so the number
    // printed is final.
    server.Stop();
    std::cout << "publisher-server stopped after " << server.answered() << " answers" << std::endl;
    return 0;
}
