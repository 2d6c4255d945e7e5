// Setup > Hardware Test: the instrument is found and its port opened before the self test when
// the link is down; nothing happens during a run or in an editor.
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "link/comport.h"
#include "platform/ui.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

TEST(HardwareTest, FindsTheInstrumentWhenTheLinkIsDown)
{
    ectest::TempHome home;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    for (int n = 1; n <= 12; ++n)
        setenv(("ECSTUDIO_COM" + std::to_string(n)).c_str(), ("/nonexistent/com" + std::to_string(n)).c_str(), 1);
    ectest::VirtualInstrument vi({}, 3);
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    CEcApp app;
    // A document that leaves the port alone: only the first document of a process scans for the
    // instrument, so one made by default would find it or not by the tests run before this one.
    std::unique_ptr<CEcDoc> made(CEcDoc::CreateWithoutPort());
    CEcDoc& doc = *made;
    g_hComPort.Close();
    g_iLinkOk = 0;
    g_iComPort = 1;
    const std::size_t handshakes = vi.Events("handshake").size();

    for (int* flag : { &doc.m_iRunning, &g_iEditorMode }) {
        *flag = 1;
        doc.OnHardwareTest();
        *flag = 0;
    }
    EXPECT_EQ(vi.Events("handshake").size(), handshakes);

    doc.OnHardwareTest();
    EXPECT_EQ(g_iComPort, 3);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(g_hComPort.Device(), vi.LinkPath());

    g_hComPort.Close();
    g_iLinkOk = 0;
    g_iComPort = 1;
    plat::SetUi(nullptr);
}

} // namespace
