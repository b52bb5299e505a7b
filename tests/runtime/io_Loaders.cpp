/*
 * Drives the text and picture loaders through a TestRuntime and checks which events they send,
 * when, and what they then hold. A test attaches a Recorder, calls load, and lets settle run the
 * pending work, because results arrive only after load has returned. Failures arrive as events
 * too, not as return values. The size test differs: it calls the static decodeFor directly, with
 * no runtime or events.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/io/ImageLoader.h"
#include "runtime/io/TextLoader.h"
#include "runtime/render/Image.h"
#include "support/TestRuntime.h"

namespace {

TestRuntime::Options fixtures() {
    TestRuntime::Options o;
    o.appDir = std::string(ABCPLAY_FIXTURES) + "/render";
    return o;
}

// Keeps each event as its type, a space and its data, so a picture's completion, which carries no
// data, reads "complete " with the trailing space. The listeners capture this, so a Recorder must
// stay where it is for as long as events can reach it.
struct Recorder {
    std::vector<std::string> events;
    void listen(rt::EventDispatcher& d) {
        for (const char* type : {rt::Event::COMPLETE, rt::Event::IO_ERROR}) {
            d.addEventListener(type, [this](rt::Event& e) { events.push_back(e.type() + " " + e.data); });
        }
    }
};

TEST(TextLoader, DeliversTheTextLater) {
    TestRuntime t(fixtures());
    auto loader = std::make_shared<rt::TextLoader>();
    Recorder r;
    r.listen(*loader);
    loader->load("hello.txt");
    EXPECT_TRUE(r.events.empty());
    t.settle();
    EXPECT_EQ(r.events, std::vector<std::string>{"complete hello\nworld\n"});
    EXPECT_EQ(loader->path(), "hello.txt");
}

TEST(TextLoader, MissingOrRefusedFileGivesOneIoError) {
    TestRuntime t(fixtures());
    for (const char* path : {"missing.txt", "../render/hello.txt", "/etc/hostname", "Assets"}) {
        auto loader = std::make_shared<rt::TextLoader>();
        Recorder r;
        r.listen(*loader);
        loader->load(path);
        t.settle();
        ASSERT_EQ(r.events.size(), 1u) << path;
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // prefix is 8 characters long, so a size above 8 means some error text follows it.
        EXPECT_EQ(r.events[0].rfind("ioError ", 0), 0u) << r.events[0];
        EXPECT_GT(r.events[0].size(), 8u) << "carries the error text";
    }
}

TEST(TextLoader, CloseAndReloadCancelEarlierDeliveries) {
    TestRuntime t(fixtures());
    auto loader = std::make_shared<rt::TextLoader>();
    Recorder r;
    r.listen(*loader);
    loader->load("hello.txt");
    loader->close();
    t.settle();
    EXPECT_TRUE(r.events.empty());
    // The second load replaces the first, so no ioError for the missing file may show up before
    // the text.
    loader->load("missing.txt");
    loader->load("hello.txt");
    t.settle();
    EXPECT_EQ(r.events, std::vector<std::string>{"complete hello\nworld\n"});

    loader->load("hello.txt");
    loader.reset();
    t.settle();  // a loader dropped mid-load is not called back
}

TEST(ImageLoader, DecodesAPngToStraightRgba) {
    TestRuntime t(fixtures());
    auto loader = std::make_shared<rt::ImageLoader>();
    Recorder r;
    r.listen(*loader);
    loader->load("rgba-4x3.png");
    t.settle();
    ASSERT_EQ(r.events, std::vector<std::string>{"complete "});
    const auto& image = loader->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 4);
    EXPECT_EQ(image->height(), 3);
    auto* px = static_cast<const Uint8*>(image->surface()->pixels);
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{0, 0, 255, 255}));
    // The last pixel of the 4x3 picture is row 2, column 3, at 4 bytes a pixel. Rows are stepped
    // by pitch because a surface may pad them. Red at 255 beside an alpha of about 128 shows the
    // colour is not premultiplied, which would have halved it.
    const Uint8* last = px + 2 * image->surface()->pitch + 3 * 4;
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[1], 0);
    EXPECT_NEAR(last[3], 128, 1);
}

TEST(ImageLoader, MissingOrBrokenPictureGivesOneIoError) {
    TestRuntime t(fixtures());
    for (const char* path : {"missing.png", "broken.png", "../x.png"}) {
        auto loader = std::make_shared<rt::ImageLoader>();
        Recorder r;
        r.listen(*loader);
        loader->load(path);
        t.settle();
        ASSERT_EQ(r.events.size(), 1u) << path;
        EXPECT_EQ(r.events[0].rfind("ioError ", 0), 0u) << r.events[0];
        EXPECT_FALSE(loader->image());
    }
}

// A file with more pixels than a screen shows at its natural size comes at the shown size (whole
// pixels covering it), never larger than the file, its natural size that of the file.
TEST(ImageLoader, AFileLargerThanTheScreenShowsItComesAtTheShownSize) {
    struct Case {
        const char* file;
        int density;
        double scale;
        int width, height;
    };
    // The files are 19x13 pixels. At density 2 the natural size is 9.5x6.5, so scale 1.765 gives
    // 16.77x11.47, rounded up to 17x12. Scale 3 would give 28.5x19.5 and is held at 19x13.
    const Case cases[] = {
        {"baseline.jpg", 2, 1.765, 17, 12},  // an "@2x" file on a 1059-wide window
        {"rgba.png", 2, 1.5, 15, 10},
        {"rgba.png", 2, 3, 19, 13},  // shown larger than the file has: the file's pixels
        {"rgba.png", 1, 0.5, 10, 7},
        {"rgba.png", 1, 0, 19, 13},  // no screen given
    };
    for (const Case& c : cases) {
        std::string error;
        auto image = rt::ImageLoader::decodeFor(std::string(ABCPLAY_FIXTURES) + "/pictures/" + c.file,
                                                c.density, c.scale, error);
        const std::string at = std::string(c.file) + " at " + std::to_string(c.scale);
        ASSERT_TRUE(image) << at << ": " << error;
        EXPECT_EQ(image->width(), c.width) << at;
        EXPECT_EQ(image->height(), c.height) << at;
        // The natural size depends on the file and density alone, whatever number of pixels was
        // decoded.
        EXPECT_DOUBLE_EQ(image->naturalWidth(), 19.0 / c.density) << at;
        EXPECT_DOUBLE_EQ(image->naturalHeight(), 13.0 / c.density) << at;
    }
}

// Every screen loads the same background: while one shows it, the others share its pixels; a file
// changed on disk is read again, and a loader not asked to share decodes its own.
TEST(ImageLoader, APictureShownIsSharedUntilItsFileChanges) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("abcplay-shared-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path fixtures = fs::path(ABCPLAY_FIXTURES) / "render";
    fs::copy_file(fixtures / "rgba-4x3.png", dir / "pic.png", fs::copy_options::overwrite_existing);
    {
        // The inner block destroys the loaders and the runtime before the folder is removed.
        TestRuntime::Options o;
        o.appDir = dir.string();
        TestRuntime t(o);
        auto first = std::make_shared<rt::ImageLoader>(), second = std::make_shared<rt::ImageLoader>();
        Recorder r;
        r.listen(*second);
        first->load("pic.png", true);
        t.settle();
        second->load("pic.png", true);
        EXPECT_TRUE(r.events.empty()) << "delivered later, as a decode is";
        t.settle();
        ASSERT_EQ(r.events, std::vector<std::string>{"complete "});
        // This compares identity, not content: own below loads the same file and must still
        // differ.
        EXPECT_EQ(second->image(), first->image());
        auto own = std::make_shared<rt::ImageLoader>();
        own->load("pic.png");
        t.settle();
        ASSERT_TRUE(own->image());
        EXPECT_NE(own->image(), first->image()) << "not asked to share: a picture of its own";

        // first still holds the old picture here, so a lookup by path alone would complete.
        // Putting a broken file in its place makes a fresh read visible as an ioError.
        fs::copy_file(fixtures / "broken.png", dir / "pic.png", fs::copy_options::overwrite_existing);
        auto third = std::make_shared<rt::ImageLoader>();
        Recorder changed;
        changed.listen(*third);
        third->load("pic.png", true);
        t.settle();
        ASSERT_EQ(changed.events.size(), 1u);
        EXPECT_EQ(changed.events[0].rfind("ioError ", 0), 0u)
            << "the changed file is read, not the shown picture";
    }
    fs::remove_all(dir);
}

}  // namespace
