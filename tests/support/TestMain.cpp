// Test entry point: every test program runs with its own temporary ECSTUDIO_HOME, so no test
// ever reads or writes the user's profile or settings, and with its own COM ports, so that no
// test reaches a serial device of the machine (or contends for it with a test running beside it):
// COM1 is a pseudo-terminal whose far end never answers, COM2..COM12 name no device. A test maps
// a port of its own (the virtual instrument, a scripted peer) over these.
#include "support/PtyPair.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    ectest::TempHome home;
    ectest::PtyPair com1;
    for (int n = 1; n <= 12; ++n) {
        const std::string device =
            n == 1 && com1.Ok() ? com1.SlavePath() : "/nonexistent/ecstudio-com" + std::to_string(n);
        setenv(("ECSTUDIO_COM" + std::to_string(n)).c_str(), device.c_str(), 0);
    }
    return RUN_ALL_TESTS();
}
