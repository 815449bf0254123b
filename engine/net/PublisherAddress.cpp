/*
 * Validates the content's origin from the JSON config and turns a run's choice into a route on the
 * WebClient. RoutePublisher checks the choice first, then reads the file, and calls RouteOrigin
 * last, so either failure returns before the client is touched.
 */
#include "engine/net/PublisherAddress.h"

#include "engine/base/JsonFile.h"
#include "engine/net/Url.h"
#include "engine/net/WebRequest.h"

#include <nlohmann/json.hpp>

namespace korveld {
namespace {

// An origin is a scheme, "://" and an authority, with nothing after but an optional "/".
bool IsOrigin(std::string value) {
    if (!value.empty() && value.back() == '/') value.pop_back();
    const std::string scheme = UrlScheme(value);
    if (scheme != "http" && scheme != "https") return false;
    const size_t start = value.find("://");
    if (start == std::string::npos || start + 3 >= value.size()) return false;
    if (HasSpaceOrControl(value)) return false;
    return value.find_first_of("/?#", start + 3) == std::string::npos;
}

}  // namespace

std::string ContentPublisherOrigin(const std::string& assetsDir, std::string& error) {
    const std::string file = assetsDir + "/config/publisher.json";
    nlohmann::json doc;
    if (!ReadJsonFile(file, doc, error)) return {};
    const auto address = doc.find("address");
    if (!doc.is_object() || address == doc.end() || !address->is_string() || !IsOrigin(*address)) {
        error = file + ": \"address\" must be an http or https origin such as \"http://127.0.0.1:8765\"";
        return {};
    }
    // May still end in '/', which RouteOrigin strips before storing the route.
    return address->get<std::string>();
}

bool RoutePublisher(WebClient& client, const std::string& assetsDir, const std::string& choice, std::string& error) {
    if (choice.empty()) return true;
    if (choice != "off" && !IsOrigin(choice)) {
        error = "--publisher " + PrintableUrl(choice) +
                ": give \"off\" or an http or https origin with no path, such as http://127.0.0.1:9000";
        return false;
    }
    const std::string origin = ContentPublisherOrigin(assetsDir, error);
    if (origin.empty()) return false;
    // An empty target is how Routed recognises an origin that is switched off.
    client.RouteOrigin(origin, choice == "off" ? std::string() : choice);
    return true;
}

}  // namespace korveld
