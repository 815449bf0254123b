#include "engine/sdk/FirebaseMessaging.h"

#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/World.h"
#include "engine/sdk/ServiceEventLog.h"

namespace korveld {
namespace {

struct State : Service {
    std::string token = "stand-in-registration-token";
    bool tokenSent = false;
    Event<const TokenReceivedEventArgs&> tokenReceived;
    Event<const MessageReceivedEventArgs&> messageReceived;
};
State& S() { return WorldService<State>(); }

}  // namespace

ScopedConnection FirebaseMessaging::OnTokenReceived(std::function<void(const TokenReceivedEventArgs&)> listener) {
    State& s = S();
    ScopedConnection connection = s.tokenReceived.Connect(std::move(listener));
    if (!s.tokenSent) {
        s.tokenSent = true;
        World::Current().Actions()->Enqueue([] {
            RecordServiceEvent("FirebaseMessaging", "token_received");
            S().tokenReceived.Invoke(TokenReceivedEventArgs{S().token});
        });
    }
    return connection;
}

ScopedConnection FirebaseMessaging::OnMessageReceived(std::function<void(const MessageReceivedEventArgs&)> listener) {
    return S().messageReceived.Connect(std::move(listener));
}

void FirebaseMessaging::SetToken(const std::string& token) { S().token = token; }

void FirebaseMessaging::SendTestMessage(const std::string& from, const std::string& messageId) {
    World::Current().Actions()->Enqueue([from, messageId] {
        RecordServiceEvent("FirebaseMessaging", "message_received", {{"from", from}, {"messageId", messageId}});
        S().messageReceived.Invoke(MessageReceivedEventArgs{from, messageId});
    });
}

}  // namespace korveld
