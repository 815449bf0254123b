/*
 * Turns downloaded text into a JsonBody through ParseJson; a failed parse leaves value unset, so
 * the result tests false.
 */
#include "engine/net/JsonBody.h"

#include "engine/base/JsonFile.h"
#include "engine/base/Log.h"
#include "engine/net/Url.h"

namespace korveld {

JsonBody ParseJsonBody(std::string_view body, std::string_view source) {
    JsonBody parsed;
    nlohmann::json value;
    if (ParseJson(body, PrintableUrl(source), value, parsed.error))
        parsed.value = std::move(value);
    else
        Log::Error(parsed.error);
    return parsed;
}

}  // namespace korveld
