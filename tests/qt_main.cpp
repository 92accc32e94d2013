// Runs GoogleTest inside the program's own application object, on whatever platform
// QT_QPA_PLATFORM names, offscreen unless told otherwise.
#include "Forms.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Also when ctest lists the tests, which it does without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
