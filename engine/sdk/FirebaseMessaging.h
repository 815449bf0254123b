// Stand-in for Firebase Cloud Messaging: listeners for the registration token
// and for messages. The first token listener gets the configured token during
// the next frame (through the main-thread queue, as the SDK's own thread
// would deliver it); messages are delivered the same way by SendTestMessage.
#pragma once

#include "engine/base/Event.h"

#include <functional>
#include <string>

namespace korveld {

struct TokenReceivedEventArgs {
    std::string token;
};
struct MessageReceivedEventArgs {
    std::string from;  // the sender
    std::string messageId;
};

class FirebaseMessaging {
public:
    static ScopedConnection OnTokenReceived(std::function<void(const TokenReceivedEventArgs&)> listener);
    static ScopedConnection OnMessageReceived(std::function<void(const MessageReceivedEventArgs&)> listener);

    // [SECTION] the stand-in's configuration
    static void SetToken(const std::string& token);
    static void SendTestMessage(const std::string& from, const std::string& messageId);
};

}  // namespace korveld
