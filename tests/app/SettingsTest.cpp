#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/service/SO.h"
#include "app/service/Settings.h"
#include "support/TestRuntime.h"

// The parents' settings as the store keeps them: what a damaged record holds is said and left at
// the default, the rest is read.
TEST(Settings, ValuesOfTheWrongKindAreLoggedAndLeftAtTheirDefaults) {
    TestRuntime t;
    std::ofstream(std::filesystem::path(t.dataDir()) / "flash.json")
        << R"({"speechVolume": 0.3, "musicVolume": 7, "effectsVolume": "loud", "muted": 1,
              "captions": true, "fullscreen": null, "pack": 5})";
    Settings::load();
    EXPECT_EQ(Settings::speechVolume, 0.3);
    EXPECT_EQ(Settings::musicVolume, 1);
    EXPECT_EQ(Settings::effectsVolume, 1);
    EXPECT_FALSE(Settings::muted);
    EXPECT_TRUE(Settings::captions);
    EXPECT_FALSE(Settings::fullscreen);
    EXPECT_EQ(Settings::pack, "");
    for (const char* line :
         {"settings: musicVolume ignored (7)", "settings: effectsVolume ignored (\"loud\")",
          "settings: muted ignored (1)", "settings: pack ignored (5)"})
        EXPECT_TRUE(t.logged(line)) << line;
    EXPECT_FALSE(t.logged("settings: fullscreen ignored (null)")) << "an absent value is no damage";

    // Saved beside the progress, which stays as it was.
    SO::letterId = 4;
    SO::saveData();
    Settings::speechVolume = 0.6;
    Settings::save();
    SO::so.reset();
    SO::getData();
    EXPECT_EQ(SO::letterId, 4);
    Settings::speechVolume = 1;
    Settings::load();
    EXPECT_EQ(Settings::speechVolume, 0.6);
}
