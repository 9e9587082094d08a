#include <gtest/gtest.h>

#include "framework/devices/SerialLine.h"

using namespace qv;

TEST(SerialLine, PortNumbersMapToDevicesUnlessANameIsGiven)
{
    struct Case {
        int comPort;
        const char *portName;
        const char *device;
    } cases[] = {
        {1, "", "/dev/ttyS0"},
        {3, "", "/dev/ttyS2"},
        {1, "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {0, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SerialDeviceName(c.comPort, c.portName), c.device) << c.comPort << c.portName;
}

TEST(SerialLine, SettingsTheSystemCannotHonourAreNamed)
{
    struct Case {
        SerialLineSettings line;
        bool usable;
    } cases[] = {
        {{9600, 8, 0, 0}, true},  {{1200, 7, 2, 2}, true},  {{9600, 5, 0, 4}, true},
        {{9600, 8, 1, 0}, false}, {{9600, 8, 3, 0}, false}, {{9600, 9, 0, 0}, false},
        {{9600, 4, 0, 0}, false}, {{9600, 8, 0, 5}, false}, {{0, 8, 0, 0}, false},
    };
    for (const Case &c : cases) {
        const SerialLineSettings &l = c.line;
        EXPECT_EQ(SerialLineProblem(l).isEmpty(), c.usable)
            << l.BaudRate << " " << l.DataBits << " " << l.StopBits << " " << l.Parity;
    }
    EXPECT_EQ(SerialLineProblem({9600, 8, 1, 0}),
              "One and a half stop bits are not supported on this system.");
}
