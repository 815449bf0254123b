// The publisher's server as a run sees it. Content names it by one origin
// (assets/config/publisher.json, which the content generator also reads, so
// every address in the scenes starts with it); a run may point that origin at
// a server of its own (a test's, a second scripts/run) or switch it off, so
// nothing the run does depends on what happens to listen on the content's port.
#pragma once

#include <string>

namespace korveld {

class WebClient;

// The origin content names, read from <assetsDir>/config/publisher.json
// ({"address": "http://127.0.0.1:8765"}). Empty with `error` set when the file
// is missing or bad.
std::string ContentPublisherOrigin(const std::string& assetsDir, std::string& error);

// Applies a run's choice to `client`: "" keeps the content's server, "off"
// fails every request to it at once, and an http or https origin
// ("http://127.0.0.1:9000", no path) takes its requests. False with `error`
// naming the problem when the choice or the file is bad; nothing is routed then.
bool RoutePublisher(WebClient& client, const std::string& assetsDir, const std::string& choice, std::string& error);

}  // namespace korveld
