// Runs GoogleTest inside the program's own application object, on whatever platform
// QT_QPA_PLATFORM names, offscreen unless told otherwise, at a fixed scale.
#include "Forms.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Set here rather than by ctest, which lists the tests without their environment. The
    // offscreen screen is made large enough to hold the whole window at twice the scale,
    // so that what the window put in its backing store can be read back whole.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OFFSCREEN_CONFIG);
#ifdef TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", TEST_SCALE_FACTOR);
#else
    qputenv("QT_SCALE_FACTOR", "1");
#endif
    TApplication application(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
