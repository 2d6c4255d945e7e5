// Test entry point: every test program runs with its own temporary ECSTUDIO_HOME, so no test
// ever reads or writes the user's profile or settings.
#include "support/TempHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    ectest::TempHome home;
    return RUN_ALL_TESTS();
}
