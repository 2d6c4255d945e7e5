// The document's port opener, the COM port detection and the direct commands, against scripted
// ports and the virtual instrument.
#include "LinkPeer.h"
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "doc/CProfileSection.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "link/directcmd.h"
#include "platform/HeadlessShell.h"
#include "platform/clock.h"
#include "support/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::VirtualInstrument;

constexpr const char* kOpenError = "Cannot open com port.\n\nMake sure the instrument is connected and powered on.";

class DocComPort : public linktest::LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The document's construction opens a port of its own: start each test from a closed
        // port, a fresh scan state and no boxes.
        m_doc = std::make_unique<CEcDoc>();
        g_hComPort.Close();
        g_iLinkOk = 0;
        g_iSkipPortOpen = 0;
        g_bPortScanned = 0;
        g_bShowOpenFailureBox = 1;
        g_iComPort = 1;
        SetAutoscanSetting(1);
        m_ui.Reset();
    }

    void TearDown() override
    {
        m_doc.reset();
        g_bPortScanned = 0;
        g_bShowOpenFailureBox = 1;
        LinkTest::TearDown();
    }

    // The profile's start-up port scan setting, as read without an application object.
    static void SetAutoscanSetting(int on)
    {
        CProfileSection("CEcApp").WriteInt("AutoscanDisabledOnStartup", on ? 0 : 1);
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& b : m_ui.Boxes())
            texts.push_back(b.text);
        return texts;
    }

    std::unique_ptr<CEcDoc> m_doc;
};

TEST_F(DocComPort, OpenerSkipsOnceAndKeepsAnOpenLink)
{
    VirtualInstrument vi;
    ASSERT_TRUE(vi.Started());
    g_iSkipPortOpen = 1;
    EXPECT_EQ(m_doc->OpenComPort(), 0);
    EXPECT_FALSE(g_hComPort.IsOpen());
    EXPECT_EQ(g_iSkipPortOpen, 0);

    const std::int64_t start = plat::MonotonicMs();
    EXPECT_EQ(m_doc->OpenComPort(), 1);
    EXPECT_GE(plat::MonotonicMs() - start, 60);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(m_doc->m_bPortOpen, 1);
    EXPECT_EQ(g_hComPort.Device(), vi.LinkPath());

    // While the link is good the port is not opened again.
    g_iComPort = 2;
    EXPECT_EQ(m_doc->OpenComPort(), 0);
    EXPECT_EQ(g_hComPort.Device(), vi.LinkPath());
    EXPECT_TRUE(m_ui.Boxes().empty());

    // An explicit opening passes a pending skip and leaves it for the next routine opening.
    VirtualInstrument other({}, 2);
    ASSERT_TRUE(other.Started());
    g_iLinkOk = 0;
    g_iSkipPortOpen = 1;
    EXPECT_EQ(m_doc->OpenComPortNow(), 1);
    EXPECT_EQ(g_hComPort.Device(), other.LinkPath());
    EXPECT_EQ(g_iSkipPortOpen, 1);
    g_iLinkOk = 0;
    g_iComPort = 1;
    EXPECT_EQ(m_doc->OpenComPort(), 0);
    EXPECT_EQ(g_hComPort.Device(), other.LinkPath());
    EXPECT_EQ(g_iSkipPortOpen, 0);
}

TEST_F(DocComPort, OpenFailureBoxes)
{
    // With the start-up scan off, the extra box comes once per process.
    SetAutoscanSetting(0);
    EXPECT_EQ(m_doc->OpenComPort(), 0);
    EXPECT_EQ(m_doc->OpenComPort(), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{ kOpenError, "Can not open COM port.", kOpenError }));
    EXPECT_EQ(m_ui.Boxes()[1].caption, "Error");
    EXPECT_EQ(m_ui.Boxes()[1].icon, plat::MsgIcon::Warning);

    // With it on, never; silenced documents show nothing at all.
    g_bShowOpenFailureBox = 1;
    SetAutoscanSetting(1);
    m_ui.Reset();
    EXPECT_EQ(m_doc->OpenComPort(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{ kOpenError });
    EXPECT_EQ(g_bShowOpenFailureBox, 0);
    m_ui.Reset();
    m_doc->m_iShowErrors = 0;
    EXPECT_EQ(m_doc->OpenComPort(), 0);
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(DocComPort, DetectionLeavesThePortOnTheChosenInstrument)
{
    // Two instruments answer and the remembered port is the first of them: the scan used to
    // leave the handle, and the link marked good, on the last port it probed (COM12) while the
    // settings named COM2.
    VirtualInstrument first({}, 2);
    VirtualInstrument second({}, 12);
    ASSERT_TRUE(first.Started() && second.Started());
    g_iComPort = 2;
    m_doc->AutoDetectComPort();
    EXPECT_EQ(g_iComPort, 2);
    EXPECT_EQ(g_bPortScanned, 1);
    EXPECT_EQ(m_doc->m_iLinkResult, 1);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(g_hComPort.Device(), first.LinkPath());
    EXPECT_TRUE(m_ui.Boxes().empty());

    // The port in use answers the next command.
    CComLink link;
    EXPECT_EQ(link.Handshake(), 1);
}

TEST_F(DocComPort, DetectionChoices)
{
    struct Case
    {
        const char* what;
        std::vector<int> instruments;
        int remembered;
        int chosen;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        { "none answers: the old port stays", {}, 3, 3, { kOpenError } },
        { "one answers: taken without a word", { 4 }, 1, 4, {} },
        { "several, the old one not among them: the lowest, named",
          { 6, 9 },
          1,
          6,
          { "Instrument detected on COM 6.\n\nTo change COM ports, use the Setup > System command." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<VirtualInstrument>> vis;
        for (const int port : c.instruments)
            vis.push_back(std::make_unique<VirtualInstrument>(std::vector<std::string>{}, port));
        g_hComPort.Close();
        g_iLinkOk = 0;
        g_bPortScanned = 0;
        g_iComPort = c.remembered;
        m_ui.Reset();
        m_doc->AutoDetectComPort();
        EXPECT_EQ(g_iComPort, c.chosen);
        EXPECT_EQ(g_bPortScanned, c.instruments.empty() ? 0 : 1);
        EXPECT_EQ(m_doc->m_iLinkResult, c.instruments.empty() ? 0 : 1);
        EXPECT_EQ(Texts(), c.boxes);
    }
}

TEST_F(DocComPort, ConnectInstrumentRules)
{
    VirtualInstrument vi({}, 3);
    ASSERT_TRUE(vi.Started());

    // Without an application object nothing happens.
    m_doc->ConnectInstrument(1, 1);
    EXPECT_EQ(vi.Events("handshake").size(), 0u);

    CEcApp app;
    m_doc->ConnectInstrument(0, 0);
    EXPECT_EQ(g_iComPort, 3);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(app.IsAutoscanOnStartup(), 1);
    EXPECT_EQ(CProfileSection("CEcApp").GetInt("AutoscanDisabledOnStartup", -1), 0);
    EXPECT_EQ(m_doc->m_iShowErrors, 1);

    // After a scan, (0, 0) does nothing even with the link down; (1, 1) scans again.
    g_iLinkOk = 0;
    g_hComPort.Close();
    m_doc->ConnectInstrument(0, 0);
    EXPECT_FALSE(g_hComPort.IsOpen());
    m_doc->ConnectInstrument(1, 1);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(vi.Events("handshake").size(), 2u);
}

TEST_F(DocComPort, SetComPortDetectsThroughTheActiveDocument)
{
    VirtualInstrument vi({}, 3);
    ASSERT_TRUE(vi.Started());
    m_doc.reset();
    CEcApp app;
    plat::HeadlessShell shell;
    ASSERT_TRUE(shell.Start(app));
    ASSERT_NE(app.GetActiveEcDoc(), nullptr);

    // Setup > System runs it even with the start-up scan off, and leaves the setting off.
    app.SetAutoscanOnStartup(0);
    // The document window's skip of the next port opening does not stop the opening after the
    // search.
    g_iLinkOk = 0;
    EXPECT_EQ(g_iSkipPortOpen, 1);
    g_hComPort.Close();
    g_iComPort = 1;
    app.AutoDetectComPort(1, 0);
    EXPECT_EQ(g_iComPort, 3);
    EXPECT_EQ(g_iLinkOk, 1);
    EXPECT_EQ(g_hComPort.Device(), vi.LinkPath());
    EXPECT_EQ(app.IsAutoscanOnStartup(), 0);
    shell.Exit();
}

TEST_F(DocComPort, DirectCommandsReportTheirFailures)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> options;
        unsigned code;
        int result;
        int linkResult;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        { "channel 9", {}, 109, 1, 1, {} },
        { "no multiplexer", { "--no-mux" }, 109, 0, 1, { "No multiplexer found." } },
        { "relay switch", {}, 108, 1, 1, {} },
        { "output line", {}, 114, 1, 1, {} },
        { "dead link", { "--silent" }, 109, 0, 0, { "Link failed." } },
        { "taken but never answered", { "--stall-after", "8" }, 109, 0, 0, { "Link failed." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualInstrument vi(c.options);
        ASSERT_TRUE(vi.Started());
        g_hComPort.Close();
        g_iLinkOk = 0;
        ASSERT_EQ(m_doc->OpenComPort(), 1);
        m_ui.Reset();
        m_doc->m_pComLink->m_iReplyTimeoutMs = 300;
        m_doc->m_iSwitch108 = 0x101;
        m_doc->m_iMuxChannelWord = MuxChannelWord(8);
        m_doc->m_iOutputSelector = 2;
        m_doc->m_iOutputValue = 1;
        m_doc->m_iMuxReply = -1;
        const std::int64_t start = plat::MonotonicMs();
        EXPECT_EQ(m_doc->SendDirectCommandReported(c.code), c.result);
        EXPECT_LT(plat::MonotonicMs() - start, 2000);
        EXPECT_EQ(m_doc->m_iLinkResult, c.linkResult);
        EXPECT_EQ(Texts(), c.boxes);
        if (c.code == 109 && c.linkResult) {
            EXPECT_EQ(m_doc->m_iMuxReply, c.options.empty() ? 9 : 0);
        }
    }
}

TEST_F(DocComPort, EmptyData)
{
    EXPECT_EQ(m_doc->IsDataEmpty(), 1);
    m_doc->m_setup.m_iImageRows = 3;
    EXPECT_EQ(m_doc->IsDataEmpty(), 0);
    m_doc->m_setup.m_iImageRows = 0;
    m_doc->m_setup.m_iPointCount = 1;
    EXPECT_EQ(m_doc->IsDataEmpty(), 0);
    // Points shown in place of the measured data (an X-Y plot) leave the document empty.
    m_doc->m_setup.m_iPointCount = 0;
    m_doc->m_data.m_iPointCount = 4;
    EXPECT_EQ(m_doc->IsDataEmpty(), 1);
    EXPECT_FALSE(m_doc->GetProgramDir().empty());
}

} // namespace
