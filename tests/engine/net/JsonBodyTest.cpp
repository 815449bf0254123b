/*
 * Checks how a downloaded body becomes a JSON document or a refusal. One test carries a
 * well-formed and a truncated body from a loopback server through the client and the drained queue
 * before parsing them; the others hand text straight to ParseJsonBody. A refused body gives a
 * result that tests false and an error naming the source passed as the second argument.
 */
#include "engine/base/JsonFile.h"
#include "engine/base/Log.h"
#include "engine/net/JsonBody.h"
#include "engine/net/WebRequest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::test::LoopbackServer;
using korveld::test::ScopedQueue;

TEST(JsonBody, ADownloadedDocumentParsesAndAMalformedOneReportsWhereAndWhy) {
    ScopedQueue queue;
    LoopbackServer server([](httplib::Server& s, LoopbackServer&) {
        s.Get("/policy.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"fillRate": 0.5, "networks": ["a", "b"]})", "application/json");
        });
        s.Get("/broken.json", [](const httplib::Request&, httplib::Response& res) {
            // The text ends just after the opening bracket, so the transfer itself succeeds and
            // only the parser can notice the damage.
            res.set_content(R"({"fillRate": 0.5, "networks": [)", "application/json");
        });
    });
    WebClient client;
    std::string good, bad;
    int done = 0;
    client.Get(server.Url("/policy.json"), [&](WebResult r) { good = r.body, ++done; });
    client.Get(server.Url("/broken.json"), [&](WebResult r) { bad = r.body, ++done; });
    // Both callbacks write to locals by reference, so parsing waits until the count reaches 2,
    // whichever answer comes first.
    ASSERT_TRUE(queue.DrainUntil([&] { return done == 2; }));

    const JsonBody parsed = ParseJsonBody(good, server.Url("/policy.json"));
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_DOUBLE_EQ(parsed.value->at("fillRate").get<double>(), 0.5);
    EXPECT_EQ(parsed.value->at("networks").size(), 2u);

    LogCapture log;
    const JsonBody broken = ParseJsonBody(bad, server.Url("/broken.json"));
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.error.find(server.Url("/broken.json")), std::string::npos) << broken.error;
    EXPECT_NE(broken.error.find("parse error"), std::string::npos) << broken.error;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/broken.json"));
}

TEST(JsonBody, BodiesThatAreNotOneDocumentAreRefused) {
    // The third body starts with a complete object, so a parser that stopped after the first value
    // would accept it.
    const char* const bodies[] = {"", "   ", "{\"a\": 1} trailing", "<html>502</html>", "{'single': 1}"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        const JsonBody parsed = ParseJsonBody(body, "test-source");
        EXPECT_FALSE(parsed);
        EXPECT_NE(parsed.error.find("test-source"), std::string::npos);
    }
}

TEST(JsonBody, ABodyNestedPastTheBoundIsRefusedBeforeAnyoneWalksIt) {
    // The first body is one level over the bound, the smallest that must fail; the second hides a
    // million levels under a key.
    const std::string bodies[] = {korveld::testing::NestedList(kMaxJsonDepth + 1),
                                  "{\"promotions\": " + korveld::testing::NestedList(1'000'000) + "}"};
    for (const std::string& body : bodies) {
        LogCapture log;
        const JsonBody parsed = ParseJsonBody(body, "http://publisher.test/promotions.json");
        EXPECT_FALSE(parsed);
        EXPECT_NE(parsed.error.find("http://publisher.test/promotions.json: "), std::string::npos) << parsed.error;
        EXPECT_NE(parsed.error.find("nested more than 64"), std::string::npos) << parsed.error;
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}
