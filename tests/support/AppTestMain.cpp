#include <gtest/gtest.h>

#include "app/shell/AppInfo.h"
#include "support/TestRuntime.h"

// The app's tests run the runtime with the app's own fonts, as the app does.
int main(int argc, char** argv) {
    TestRuntime::setDefaultApp(appDescription());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
