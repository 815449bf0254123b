// Every game benchmark plays with the publisher's server switched off, as
// `korveld-sim levels check` does: a server that happens to listen on the
// content's port (a developer's scripts/run) would otherwise show adverts
// over the level and stop the truck the frame benchmarks drive.
#include "engine/net/PublisherAddress.h"
#include "engine/net/WebRequest.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const bool gameBenchPublisherOff = [] {
    std::string error;
    if (!korveld::RoutePublisher(korveld::WebClient::Default(), KORVELD_SOURCE_DIR "/assets", "off", error)) {
        std::fprintf(stderr, "bench_game: %s\n", error.c_str());
        std::exit(2);
    }
    return true;
}();

}  // namespace
