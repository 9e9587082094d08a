#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char **argv)
{
    // Test discovery runs the executable without the tests' environment: GUI tests always draw
    // off screen, so they never depend on a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
