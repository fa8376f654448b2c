/*
 * Runs web requests against a loopback HTTP server and files on disk, and checks what a request
 * reports once it ends. Requests make progress only while the tests run frames, either one by one
 * or through the fixture's loop that stops on a condition or after its time limit. A table of
 * faults feeds one parameterised test, which sets up the route, asks for the address and looks for
 * the expected reason in the error. Separate tests cover the timing of results, the loading of
 * libcurl and a request dropped before its answer.
 */
#include <dlfcn.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "NetFixture.h"
#include "platform/net/WebRequest.h"

namespace engine::testing {
namespace {

using Reply = LoopbackServer::Reply;
using Fault = LoopbackServer::Fault;

TEST_F(NetFixture, ATextArrivesAtAFrameBoundaryNeverInTheCall) {
    server.route("/settings", Reply{200, "  300\n", false, ""});
    bool reported = false;
    // The callback writes to a local of this test through a reference, so the test has to keep
    // running frames until it has been called.
    WebRequest::fetch(server.url("/settings"), WebRequest::kTextLimit,
                      [&](const WebRequest& request) {
                          reported = true;
                          EXPECT_TRUE(request.succeeded());
                          // The spaces and the line break are part of the expected text: a body is
                          // handed over untrimmed.
                          EXPECT_EQ(request.text(), "  300\n");
                          EXPECT_EQ(request.status(), 200);
                      });
    EXPECT_FALSE(reported);
    EXPECT_TRUE(runUntil([&] { return reported; }));
}

TEST_F(NetFixture, FileAddressesAbsoluteAndInTheContentFolder) {
    // With no slashes after the scheme, the path is taken from the content folder the fixture
    // gives its engine, so both requests read the same file.
    const auto relative = WebRequest::get("file:promo/hello.txt");
    const auto absolute = WebRequest::get("file://" + std::string(GRAVELIGHT_TEST_DATA) +
                                          "/fixtures/promo/hello.txt");
    // A file could be read at once, yet its result also waits for the next frame.
    EXPECT_FALSE(relative->done());
    frame();
    EXPECT_TRUE(relative->succeeded()) << relative->error();
    EXPECT_TRUE(absolute->succeeded()) << absolute->error();
    EXPECT_EQ(relative->text(), "a line of text\n");
    EXPECT_EQ(absolute->text(), relative->text());
}

bool curlIsLoaded() {
    // RTLD_NOLOAD only finds a library that is already in the process, so asking does not load it
    // and spoil the answer.
    return dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

// A run that reads only file addresses (the shipped promotion, every scenario) never loads
// libcurl, whose binding used to cost every start; the first web address loads it. In a fresh
// process of its own, since another test here may have loaded it already.
TEST_F(NetFixture, OnlyAWebAddressLoadsTheNetworkLibrary) {
    // This style starts the test program again for the child instead of only forking, so the child
    // has a fixture and server thread of its own and no library left loaded by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the exit code reaches the parent, so the child folds its checks into one bool. It looks
    // for libcurl after the file request and before the web request, the order that tells the two
    // apart.
    EXPECT_EXIT(
        {
            const auto file = WebRequest::get("file:promo/hello.txt");
            frame();
            const bool loadedForAFile = curlIsLoaded();
            server.route("/settings", Reply{200, "300", false, ""});
            const auto web = WebRequest::get(server.url("/settings"));
            runUntil([&] { return web->done(); });
            const bool fine = file->succeeded() && !loadedForAFile && web->succeeded() &&
                              web->text() == "300" && curlIsLoaded();
            std::exit(fine ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

struct FailureCase {
    const char* name;
    Reply reply;
    Fault fault;
    const char* path;  // what is asked for: a path on the server, or a whole address
    const char* why;   // in the error
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class WebRequestFailureTest : public NetFixture,
                              public ::testing::WithParamInterface<FailureCase> {};

// Every failure names the address and the reason, and leaves no body.
TEST_P(WebRequestFailureTest, FailsWithTheReasonAndNoBody) {
    const FailureCase& failure = GetParam();
    // Short enough that the stalled and dripping answers time out long before runUntil gives up at
    // five seconds.
    WebRequests::current().setTimeoutSeconds(0.3);
    server.route("/it", failure.reply, failure.fault);
    // A path gets the server's address in front; anything else, such as the ftp and file rows, is
    // asked for as it stands and never touches the route.
    const std::string url =
        std::string(failure.path).starts_with("/") ? server.url(failure.path) : failure.path;
    const auto request = WebRequest::get(url);
    // Nothing below means anything until the request is done, so this ends the test at once.
    ASSERT_TRUE(runUntil([&] { return request->done(); }));
    EXPECT_FALSE(request->succeeded());
    // Holds even where bytes did arrive, such as the 404's "gone" or the 100 bytes sent before a
    // cut.
    EXPECT_EQ(request->text(), "");
    EXPECT_NE(request->error().find(url), std::string::npos) << request->error();
    EXPECT_NE(request->error().find(failure.why), std::string::npos) << request->error();
}

// Each expected reason is only a part of the error text. The case names become test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, WebRequestFailureTest,
    ::testing::Values(
        FailureCase{"NotFound", Reply{404, "gone", false, ""}, {}, "/it", "HTTP status 404"},
        FailureCase{"ServerError", Reply{500, "oops", false, ""}, {}, "/it", "HTTP status 500"},
        FailureCase{"Stalled", Reply{200, "", true, ""}, {}, "/it", "Timeout"},
        // A byte every 20 ms keeps the connection busy for 8 s: only the whole transfer's
        // timeout ends it, well before the fixture gives up.
        FailureCase{"SlowDrip", Reply{200, std::string(400, 'x'), false, ""}, Fault::drip(20),
                    "/it", "Timeout"},
        FailureCase{"ClosedMidBody", Reply{200, std::string(1000, 'x'), false, ""},
                    Fault::closedAfter(100), "/it", "partial file"},
        FailureCase{"ResetMidBody", Reply{200, std::string(1000, 'x'), false, ""},
                    Fault::resetAfter(100), "/it", "Connection reset by peer"},
        FailureCase{"Garbage", Reply{},
                    Fault::bytes("\x7f"
                                 "ELF\x02\x01 not an answer\r\n\r\n"),
                    "/it", "HTTP/0.9"},
        FailureCase{"OverTheTextLimit",
                    Reply{200, std::string(WebRequest::kTextLimit + 1, 'x'), false, ""},
                    {},
                    "/it",
                    "over 1048576 bytes"},
        // With no length announced, the limit is only met while the body arrives.
        FailureCase{"OverTheTextLimitUnannounced", Reply{},
                    Fault::bytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                 std::string(WebRequest::kTextLimit + 1, 'x')),
                    "/it", "over 1048576 bytes"},
        FailureCase{
            "RedirectLoop", Reply{302, "", false, "/it"}, {}, "/it", "redirects hit maximum"},
        FailureCase{"RedirectedToAFile",
                    Reply{302, "", false, "file:///etc/hostname"},
                    {},
                    "/it",
                    "refused a redirect to another scheme"},
        FailureCase{"RedirectedToHttps",
                    Reply{302, "", false, "https://127.0.0.1:1/it"},
                    {},
                    "/it",
                    "refused a redirect to another scheme"},
        FailureCase{
            "AnotherScheme", Reply{}, {}, "ftp://127.0.0.1/it", "only http, https and file"},
        FailureCase{"NoSuchFile", Reply{}, {}, "file:promo/none.txt", "Couldn't read a file"},
        FailureCase{
            "NotARegularFile", Reply{}, {}, "file:///dev/null", "it is not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetFixture, ARequestDroppedInFlightReportsNothing) {
    // A stalled route never answers, so the request cannot finish before it is dropped.
    server.route("/slow", Reply{200, "", true, ""});
    auto request = WebRequest::get(server.url("/slow"));
    frame();
    request.reset();
    // Checked before another frame runs: letting go of the handle is enough to take the request
    // out of flight. The frame after it shows that the engine carries on without it.
    EXPECT_EQ(WebRequests::current().inFlight(), 0u);
    frame();
}

}  // namespace
}  // namespace engine::testing
