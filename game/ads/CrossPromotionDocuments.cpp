/*
 * Turns JSON text into plain structs of strings. One template does the checking and copying,
 * driven by a table that pairs each key with a member pointer; the public functions only supply
 * the table for their document.
 */
#include "game/ads/CrossPromotionDocuments.h"

#include "engine/base/JsonFile.h"
#include "engine/net/JsonBody.h"

#include <utility>

namespace korveld {

namespace {

// Fails as a whole, with ok false and all fields empty, only when the body does not parse or is
// not an object.
template <class D>
ParsedDocument<D> Parse(std::string_view body, std::string_view source,
                        std::initializer_list<std::pair<const char*, std::string D::*>> keys) {
    ParsedDocument<D> parsed;
    JsonBody json = ParseJsonBody(body, source);
    if (!json) {
        parsed.error = json.error;
        return parsed;
    }
    if (!json.value->is_object()) {
        parsed.error = std::string(source) + ": expected an object, got " + JsonExcerpt(*json.value);
        return parsed;
    }
    // Walks the expected keys rather than the document's, so extra keys are never looked at.
    for (auto [key, field] : keys) {
        auto it = json.value->find(key);
        if (it == json.value->end()) continue;
        // A JSON null is present but not a string, so it counts as a problem, not as a missing
        // key. For {"Gameurl1": 5} one problem is added, the loop goes on and ok still becomes
        // true.
        if (it->is_string())
            parsed.value.*field = it->template get<std::string>();
        else
            parsed.problems.push_back(std::string(source) + ": \"" + key + "\" must be a text, got " +
                                      JsonExcerpt(*it));
    }
    parsed.ok = true;
    return parsed;
}

}  // namespace

ParsedDocument<Credentials> ParseCredentials(std::string_view body, std::string_view source) {
    return Parse<Credentials>(body, source,
                              {{"Gameurl1", &Credentials::Gameurl1},
                               {"Gameurl2", &Credentials::Gameurl2},
                               {"Gameurl3", &Credentials::Gameurl3},
                               {"Gameurl4", &Credentials::Gameurl4}});
}

ParsedDocument<NamesAndDescription> ParseNamesAndDescription(std::string_view body, std::string_view source) {
    using N = NamesAndDescription;
    return Parse<N>(body, source,
                    {{"GameName1", &N::GameName1},
                     {"GameDesc1", &N::GameDesc1},
                     {"GameName2", &N::GameName2},
                     {"GameDesc2", &N::GameDesc2},
                     {"GameName3", &N::GameName3},
                     {"GameDesc3", &N::GameDesc3},
                     {"GameName4", &N::GameName4},
                     {"GameDesc4", &N::GameDesc4}});
}

// Two of these keys also occur in the links document, which would parse here with
// FirstGameBundleID empty, so success does not prove that the right document was passed.
ParsedDocument<ChartBoostCredentials> ParseChartBoostCredentials(std::string_view body, std::string_view source) {
    using C = ChartBoostCredentials;
    return Parse<C>(
        body, source,
        {{"FirstGameBundleID", &C::FirstGameBundleID}, {"Gameurl1", &C::Gameurl1}, {"Gameurl2", &C::Gameurl2}});
}

}  // namespace korveld
