/*
 * Turns service events into compact JSON text entries in the EventStore.
 */
#include "engine/sdk/ServiceEventLog.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/telemetry/EventStore.h"

namespace korveld {

void RecordServiceEvent(std::string_view service, std::string_view name, const nlohmann::json& parameters) {
    EventStore* store = FindWorldService<EventStore>();
    if (!store) return;
    // The replace handler puts U+FFFD in place of invalid UTF-8, on which the default handler
    // would throw.
    store->Add(service, name, parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), Time::time());
}

}  // namespace korveld
