// COM port n to device: the environment first, then the profile's port table, then the scan list.
#include "platform/portmap.h"

#include "platform/basepath.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(PortMap, EnvironmentThenPortTable)
{
    // The profile path below is taken from BasePath only after home is in place, and the port
    // table is written to that file.
    ectest::TempHome home;
    const std::string ini = plat::BasePath() + ".ini";
    ASSERT_TRUE(plat::WriteProfileString(ini, "PortTable", "COM4", "/dev/ttyTable4"));
    ASSERT_TRUE(plat::WriteProfileString(ini, "PortTable", "COM5", "/dev/ttyTable5"));
    setenv("ECSTUDIO_COM4", "/tmp/link4", 1);
    setenv("ECSTUDIO_COM5", "", 1); // an empty variable does not count
    EXPECT_EQ(plat::ComPortDevice(4), "/tmp/link4");
    EXPECT_EQ(plat::ComPortDevice(5), "/dev/ttyTable5");
    // With the variables gone, COM4 moves from /tmp/link4 to /dev/ttyTable4, so each call looks at
    // the environment afresh.
    unsetenv("ECSTUDIO_COM4");
    unsetenv("ECSTUDIO_COM5");
    EXPECT_EQ(plat::ComPortDevice(4), "/dev/ttyTable4");
    EXPECT_EQ(plat::ComPortDevice(0), "");
    EXPECT_EQ(plat::ComPortDevice(-1), "");

    // Without either, the n-th device of the scan list.
    const std::string com1 = std::getenv("ECSTUDIO_COM1") ? std::getenv("ECSTUDIO_COM1") : "";
    // COM1 has no entry in the table written above, so removing its variable leaves only the scan
    // list. The old value is copied into com1 first, because the pointer from getenv need not
    // outlive unsetenv.
    unsetenv("ECSTUDIO_COM1");
    const std::vector<std::string> scan = plat::SerialScanList();
    EXPECT_EQ(plat::ComPortDevice(1), scan.empty() ? std::string() : scan[0]);
    setenv("ECSTUDIO_COM1", com1.c_str(), 1);
    // A number past the end of the scan list gives an empty name, as ports 0 and -1 do.
    EXPECT_EQ(plat::ComPortDevice(100000), "");
}

TEST(PortMap, ScanListOrder)
{
    const std::string dev = ectest::MakeTempDir("dev");
    for (const char* name :
         { "ttyS1", "ttyUSB10", "ttyACM0", "ttyS0", "ttyUSB2", "ttyUSBx", "ttyS", "tty0", "ttyACM1a" })
        ASSERT_TRUE(plat::WriteFileAtomic(dev + "/" + name, "", 0));
    // USB adapters come first, then ACM, then the built-in ports, each by number: ttyUSB2 precedes
    // ttyUSB10, which plain text order would reverse. Names without a number or with letters after
    // the prefix or number (ttyS, ttyUSBx, ttyACM1a) and tty0 are left out.
    const std::vector<std::string> expected = {
        dev + "/ttyUSB2", dev + "/ttyUSB10", dev + "/ttyACM0", dev + "/ttyS0", dev + "/ttyS1",
    };
    EXPECT_EQ(plat::SerialScanList(dev), expected);
    EXPECT_TRUE(plat::SerialScanList(dev + "/missing").empty());
}

} // namespace
