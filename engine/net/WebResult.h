// The outcome of one web request, as its callback receives it on the main thread.
#pragma once

#include <string>

namespace korveld {

struct WebResult {
    enum Result {
        InProgress,           // never delivered; the value before the transfer ends
        Success,              // transfer done, HTTP status below 400 (0 for file://)
        ConnectionError,      // refused address or transport failure; error holds curl's text
        ProtocolError,        // HTTP status 400 or above; error names the status, body is kept
        DataProcessingError,  // body over its limit, or the body's processing failed (e.g. an image)
    };

    Result result = InProgress;
    long responseCode = 0;  // final HTTP status after redirects; 0 when none was received
    std::string error;      // empty on Success
    std::string body;       // bytes as received (decompressed when the server compressed them)
};

const char* ToString(WebResult::Result result);

}  // namespace korveld
