// The publisher's cross-promotion documents: a links document (Credentials:
// "Gameurl1" to "Gameurl4"), a names document (NamesAndDescription:
// "GameName1"/"GameDesc1" to 4) and the full-screen promotion document
// (ChartBoostCredentials: "FirstGameBundleID", "Gameurl1", "Gameurl2"). Keys
// are matched exactly; a missing key leaves its field empty; a key whose
// value is not a text is refused with a message naming it, and the field stays
// empty. Never throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korveld {

struct Credentials {
    std::string Gameurl1, Gameurl2, Gameurl3, Gameurl4;
};
struct NamesAndDescription {
    std::string GameName1, GameDesc1, GameName2, GameDesc2, GameName3, GameDesc3, GameName4, GameDesc4;
};
struct ChartBoostCredentials {
    std::string FirstGameBundleID, Gameurl1, Gameurl2;
};

template <class D>
struct ParsedDocument {
    bool ok = false;
    D value;
    std::string error;                  // names the source when !ok
    std::vector<std::string> problems;  // keys refused in a document that parsed
};

ParsedDocument<Credentials> ParseCredentials(std::string_view body, std::string_view source);
ParsedDocument<NamesAndDescription> ParseNamesAndDescription(std::string_view body, std::string_view source);
ParsedDocument<ChartBoostCredentials> ParseChartBoostCredentials(std::string_view body, std::string_view source);

}  // namespace korveld
