/*
 * Delivers tokens and messages to listeners through the world's action queue, so no listener is
 * called from inside the call that caused the delivery. The first token listener triggers one
 * token delivery per world. Messages come from SendTestMessage and can be sent any number of
 * times.
 */
#include "engine/sdk/FirebaseMessaging.h"

#include "engine/base/MainThreadDispatcher.h"
#include "engine/core/World.h"
#include "engine/sdk/ServiceEventLog.h"

namespace korveld {
namespace {

struct MessagingState : Service {
    std::string token = "stand-in-registration-token";
    bool tokenSent = false;
    Event<const TokenReceivedEventArgs&> tokenReceived;
    Event<const MessageReceivedEventArgs&> messageReceived;
};
MessagingState& TheMessaging() { return WorldService<MessagingState>(); }

}  // namespace

ScopedConnection FirebaseMessaging::OnTokenReceived(std::function<void(const TokenReceivedEventArgs&)> listener) {
    MessagingState& s = TheMessaging();
    ScopedConnection connection = s.tokenReceived.Connect(std::move(listener));
    if (!s.tokenSent) {
        // Set when the delivery is queued, not when it happens, so a second listener added in
        // between doesn't queue another one. It shares the pending delivery, being connected by
        // then.
        s.tokenSent = true;
        World::Current().Actions()->Enqueue([] {
            RecordServiceEvent("FirebaseMessaging", "token_received");
            // The token is read when the action runs, so a SetToken made after the listener was
            // added but before delivery still takes effect.
            TheMessaging().tokenReceived.Invoke(TokenReceivedEventArgs{TheMessaging().token});
        });
    }
    return connection;
}

ScopedConnection FirebaseMessaging::OnMessageReceived(std::function<void(const MessageReceivedEventArgs&)> listener) {
    return TheMessaging().messageReceived.Connect(std::move(listener));
}

void FirebaseMessaging::SetToken(const std::string& token) { TheMessaging().token = token; }

void FirebaseMessaging::SendTestMessage(const std::string& from, const std::string& messageId) {
    // Both texts are captured by copy, since the caller's strings may be gone when the action
    // runs.
    World::Current().Actions()->Enqueue([from, messageId] {
        RecordServiceEvent("FirebaseMessaging", "message_received", {{"from", from}, {"messageId", messageId}});
        TheMessaging().messageReceived.Invoke(MessageReceivedEventArgs{from, messageId});
    });
}

}  // namespace korveld
