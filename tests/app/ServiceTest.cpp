/*
 * Checks that Service reads a file of the app's folder, or turns a refusal into an error event,
 * and reports it through events only. The fixture's load() creates a Service and copies its events
 * into received. Nothing arrives until the runtime is run with settle() or advance(), so tests
 * create the loader, run the runtime, then inspect received. The caller must hold the returned
 * pointer until then, because a dropped loader reports nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/service/Service.h"
#include "support/TestRuntime.h"

namespace {

// Plain copies of an event's values, so they can be compared after its dispatch has ended.
struct Received {
    std::string type;
    std::string data;
    bool bubbles;
    bool cancelable;
};

class ServiceTest : public ::testing::Test {
  protected:
    // Constructing the Service is all it takes to start the load. Listeners added afterwards still
    // miss nothing, since the event comes later through the event loop.
    std::shared_ptr<Service> load(const std::string& url, Service::Variables variables = {}) {
        auto service = std::make_shared<Service>(url, std::move(variables));
        for (const char* type : {Service::LOADED, Service::SERVICE_ERROR}) {
            // The fixture is captured as a bare pointer, which holds because the tests keep their
            // services as locals that go before it.
            service->addEventListener(type, [this](rt::Event& e) {
                received.push_back({e.type(), e.data, e.bubbles(), e.cancelable()});
            });
        }
        return service;
    }

    TestRuntime runtime;
    std::vector<Received> received;
};

TEST_F(ServiceTest, LoadedCarriesTheWholeFileLater) {
    const std::string path = "tests/fixtures/model/english.xml";
    auto service = load(path);
    EXPECT_TRUE(received.empty()) << "a load always completes through the event loop";
    runtime.settle();

    std::ifstream in(std::string(ABCPLAY_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, "loaded");
    EXPECT_EQ(received[0].data, expected.str());
    EXPECT_TRUE(received[0].bubbles);
    EXPECT_TRUE(received[0].cancelable);
    EXPECT_EQ(service->method(), "GET");
}

TEST_F(ServiceTest, UnreadablePathsGiveOneIoErrorWithThePathAsPassed) {
    // A missing file, a climb out of the folder, an absolute path and an untidy path with a space.
    // The message must repeat even the last one unchanged, with its double slash and dot.
    const char* paths[] = {"Assets/xml/missing.xml", "../outside.xml", "/etc/hostname",
                           "Assets//xml/./nothing here.xml"};
    for (const char* path : paths) {
        received.clear();
        auto service = load(path);
        runtime.advance(100);
        ASSERT_EQ(received.size(), 1u) << path;
        EXPECT_EQ(received[0].type, "ioErrors");
        EXPECT_EQ(received[0].data, std::string("URL not found: ") + path);
        EXPECT_TRUE(received[0].bubbles);
        EXPECT_TRUE(received[0].cancelable);
    }
}

// A file that is there but refused keeps the line a missing one gives and adds why.
TEST(ServiceRefusal, ARefusedFileSaysWhyAfterTheMissingLine) {
    namespace fs = std::filesystem;
    const fs::path app = fs::temp_directory_path() / ("abcplay-service-" + std::to_string(::getpid()));
    fs::remove_all(app);
    fs::create_directories(app / "Assets/xml");
    // Opening a fifo for reading normally waits for a writer, so it has to be refused by its kind
    // or the load would hang.
    ASSERT_EQ(::mkfifo((app / "Assets/xml/fifo.xml").c_str(), 0644), 0);
    // 3 << 20 is 3145728 bytes, over the limit of 2097152 named in the expected message.
    std::ofstream(app / "Assets/xml/big.xml") << std::string(3 << 20, ' ');
    fs::create_symlink("/etc/hostname", app / "Assets/xml/out.xml");
    // Here the link is a folder in the middle of the path and hostname itself is an ordinary file,
    // so checking only the last part would not catch it.
    fs::create_directory_symlink("/etc", app / "Assets/etc");
    TestRuntime::Options options;
    options.appDir = app.string();
    TestRuntime runtime(options);
    struct Case {
        const char* path;
        std::string why;
    };
    const Case cases[] = {
        {"Assets/xml/missing.xml", ""},
        {"Assets/xml/fifo.xml", " (Not a regular file)"},
        {"Assets/xml/big.xml", " (File too large (3145728 bytes, at most 2097152))"},
        {"Assets/xml/out.xml", " (Link leads out of the pack)"},
        {"Assets/etc/hostname", " (Link leads out of the pack)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string data;
        // Held until the end of the pass, so the loader is still alive when advance() delivers its
        // error.
        auto service = std::make_shared<Service>(c.path);
        service->addEventListener(Service::SERVICE_ERROR, [&](rt::Event& e) { data = e.data; });
        runtime.advance(100);
        EXPECT_EQ(data, std::string("URL not found: ") + c.path + c.why);
    }
    // remove_all deletes the links themselves and does not follow them, so /etc stays untouched.
    fs::remove_all(app);
}

TEST_F(ServiceTest, LoadersReportOnlyToTheirOwnListeners) {
    auto first = load("tests/fixtures/model/bare.xml");
    auto second = load("Assets/xml/missing.xml");
    int firstCount = 0;
    first->addEventListener(Service::LOADED, [&](rt::Event&) { ++firstCount; });
    runtime.settle();
    EXPECT_EQ(firstCount, 1);
    ASSERT_EQ(received.size(), 2u);
}

TEST_F(ServiceTest, ALoaderDroppedBeforeItsEventStaysSilent) {
    // This releases the only pointer the test has; the listeners hold the fixture, not the
    // service. The pending load must neither keep the loader alive nor fire later.
    load("tests/fixtures/model/english.xml").reset();
    runtime.settle();
    runtime.advance(100);
    EXPECT_TRUE(received.empty());
}

TEST_F(ServiceTest, VariablesMakeAFormEncodedPost) {
    // Passing variables switches GET to POST. A space becomes +, and the & and = inside a value
    // become %26 and %3D, so they can't be taken for separators between pairs.
    auto service = load("tests/fixtures/model/bare.xml", {{"name", "A b"}, {"q", "x&y=1"}});
    EXPECT_EQ(service->method(), "POST");
    EXPECT_EQ(service->body(), "name=A+b&q=x%26y%3D1");
    runtime.settle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, "loaded");
}

}  // namespace
