/*
 * Maps each request outcome to its enumerator's name as a string literal; a value outside the enum
 * leaves the switch and gives "Unknown".
 */
#include "engine/net/WebResult.h"

namespace korveld {

const char* ToString(WebResult::Result result) {
    switch (result) {
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::ProtocolError: return "ProtocolError";
        case WebResult::DataProcessingError: return "DataProcessingError";
    }
    return "Unknown";
}

}  // namespace korveld
