#include "engine/net/JsonBody.h"

#include "engine/base/Log.h"
#include "engine/net/Url.h"

namespace korveld {

JsonBody ParseJsonBody(std::string_view body, std::string_view source) {
    JsonBody parsed;
    try {
        parsed.value = nlohmann::json::parse(body.begin(), body.end());
    } catch (const nlohmann::json::exception& e) {
        parsed.error = PrintableUrl(source) + ": body is not valid JSON: " + e.what();
        Log::Error(parsed.error);
    }
    return parsed;
}

}  // namespace korveld
