// The positioner panels in the Qt front end, opened from the Hardware Test panel against the
// virtual stage: the closed-loop panel tracks X at 100 um, the stepper panel sets its DACs. The
// pictures are kept in $EC_SCREENSHOT_DIR when it is set.
#include "control/CTest19F.h"
#include "doc/Globals.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/QtUiHost.h"
#include "link/CComLink.h"
#include "link/comport.h"
#include "platform/ui.h"
#include "secm/CCloseLp.h"
#include "secm/CStepper2.h"
#include "support/GuiTestSupport.h"
#include "support/VirtualInstrument.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ectest::Keep;
using ectest::IsDialog;

// Finds a control by the object name DialogRenderer derives from its id. A miss is recorded with
// that id as a non-fatal failure, and the null pointer is still returned.
template <class T>
T* ChildPositionerPanels(QWidget* window, int id)
{
    T* w = window->findChild<T*>(gui::DialogRenderer::ObjectName(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

TEST(QtPositionerPanels, OpenedFromTheHardwareTest)
{
    ectest::EnsureApp();
    ectest::VirtualInstrument vi({ "--stage", "stepper+piezo" });
    ASSERT_TRUE(vi.Started()) << vi.Stderr();
    gui::QtUiHost host;
    plat::SetUi(&host);
    g_iComPort = 1;
    g_iBaud = 0;
    CComLink opener;
    ASSERT_EQ(opener.OpenPort(), 1);

    // The answers are nested because a modal dialog blocks its opener: each handler has to be in
    // place before the click, or the DoModal below, that brings its dialog up.
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Hardware Test"); }, [&](QWidget* w) {
        ectest::OnNextModal([](QWidget* c) { return IsDialog(c, "Closed Loop Controller"); }, [&](QWidget* c) {
            ChildPositionerPanels<QLineEdit>(c, CCloseLp::kIdTrackX)->setText("100");
            ChildPositionerPanels<QPushButton>(c, CCloseLp::kIdTrack)->click();
            Keep(c, "closed-loop-panel");
            ChildPositionerPanels<QPushButton>(c, plat::kIdOk)->click();
        });
        ChildPositionerPanels<QPushButton>(w, 1374)->click();
        // Registered only after the click that opens the closed-loop panel, so the two handlers
        // are not waiting at once.
        ectest::OnNextModal([](QWidget* s) { return IsDialog(s, "6V Stepper Motor Control"); }, [&](QWidget* s) {
            ChildPositionerPanels<QLineEdit>(s, CStepper2::kIdDac1)->setText("5");
            ChildPositionerPanels<QPushButton>(s, CStepper2::kIdSetDacs)->click();
            Keep(s, "stepper-panel");
            ChildPositionerPanels<QPushButton>(s, plat::kIdOk)->click();
        });
        ChildPositionerPanels<QPushButton>(w, 1334)->click();
        ChildPositionerPanels<QPushButton>(w, plat::kIdOk)->click();
    });
    CTest19F panel;
    panel.m_iInstrumentModel = 2220;
    EXPECT_EQ(panel.DoModal(), plat::kIdOk);
    // The stepper panel is worked last, so once its frame 140 has been reported the closed-loop
    // frames sent earlier can be read.
    EXPECT_TRUE(vi.WaitForEvent([](const auto& e) { return e["event"] == "frame" && e["code"] == 140; }));
    const auto loop = ectest::FrameWords(vi, 90);
    ASSERT_GE(loop.size(), 2u);
    // Index 1 is the second frame of code 90, hence the size check first.
    EXPECT_EQ(loop[1], (std::vector<int>{ 1, 1, 50000, 0, 0 }));
    // The 5 typed for the DAC goes out as 65535, the largest 16-bit value.
    EXPECT_EQ(ectest::FrameWords(vi, 140).back()[0], 65535);
    // The port and link flag are globals that outlive this test.
    g_hComPort.Close();
    g_iLinkOk = 0;
    // The host is a local, so it is unregistered before it is destroyed.
    plat::SetUi(nullptr);
}

} // namespace
