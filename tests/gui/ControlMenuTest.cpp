// The Control menu and the firmware update in the running application against the virtual
// instrument: Cell Control's stir with purge, followed in the "Stir Prompt" until it ends, then
// OK; and File > Update Instrument Program sending an image to the loader. The dialogs are kept
// as pictures in $EC_SCREENSHOT_DIR when it is set.
#include "app/CMainFrame.h"
#include "control/CCell.h"
#include "control/CDownld.h"
#include "doc/Globals.h"
#include "gui/AppOnInstrument.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/QtUiHost.h"
#include "link/comport.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/VirtualInstrument.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ectest::Keep;
using ectest::Control;
using ectest::IsDialog;

constexpr int kCmdCell = 32803;
constexpr int kCmdUpdateInstrumentProgram = 32970;

// The application against an instrument that keeps the image it is sent in the home folder. Of
// the run globals only the port, its rate and the run flag are set: the question about unsaved
// data and the connection check stay as the program has them. Stir and purge together is turned
// off again after the test.
class QtControlMenu : public ectest::AppOnInstrument
{
protected:
    QtControlMenu()
        : AppOnInstrument([](const std::string& home) {
            return std::vector<std::string>{ "--image-out", home + "/image.out" };
        })
    { }

    void SetUp() override
    {
        ectest::EnsureApp();
        ASSERT_TRUE(m_vi.Started()) << m_vi.Stderr();
        g_iRunning = 0;
        g_iComPort = 1;
        g_iBaud = 0;
        m_ui.OnDialog([](plat::Dialog&) { return plat::kIdOk; });
        plat::SetUi(&m_ui);
        ASSERT_NO_FATAL_FAILURE(StartApp());
        plat::SetUi(&m_host);
        ASSERT_TRUE(OpenPort());
    }

    void TearDown() override
    {
        CloseApp();
        g_hComPort.Close();
        g_iLinkOk = 0;
        g_iStirPurgeTogether = 0;
        plat::SetUi(nullptr);
    }

    gui::QtUiHost m_host;
};

TEST_F(QtControlMenu, CellStirsAndPurgesUntilThePromptEnds)
{
    bool prompted = false;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Cell Control"); },
                        [&](QWidget* w) {
                            Control<QLineEdit>(w, CCell::kIdStirTime)->setText("1");
                            Control<QCheckBox>(w, CCell::kIdStirPurgeTogether)->click();
                            Keep(w, "cell-control");
                            // The prompt counts the second down and ends by itself.
                            ectest::OnNextModal([](QWidget* p) { return IsDialog(p, "Stir Prompt"); },
                                                [&](QWidget* p) {
                                                    prompted = true;
                                                    Keep(p, "stir-prompt");
                                                });
                            Control<QPushButton>(w, CCell::kIdStir)->click();
                            Control<QCheckBox>(w, CCell::kIdStirPurgeTogether)->click();
                            Control<QPushButton>(w, plat::kIdOk)->click();
                        });
    m_app->GetMainFrame()->RouteCommand(kCmdCell);
    EXPECT_TRUE(prompted);
    // Stir and purge on for the prompt and off after it; OK leaves both off between runs.
    EXPECT_EQ(ectest::FrameCodes(m_vi), (std::vector<int>{ 33, 31, 34, 32, 34, 32 }));
}

TEST_F(QtControlMenu, UpdateInstrumentProgramSendsTheImage)
{
    const std::string text = ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                             ":10001000101112131415161718191A1B1C1D1E1F68\r\n"
                             ":00000001FF\r\n";
    const std::string file = m_home.Path() + "/fw.hex";
    std::ofstream(file, std::ios::binary) << text;
    std::string result;
    int progress = -1;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Update Flash Memory in the Instrument"); },
                        [&](QWidget* w) {
                            Control<QLineEdit>(w, CDownld::kIdFileName)->setText(QString::fromStdString(file));
                            ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                                                [&](QWidget* m) {
                                                    auto* box = static_cast<QMessageBox*>(m);
                                                    result = box->text().toStdString();
                                                    // The dialog behind the box shows the whole image sent.
                                                    progress = Control<QProgressBar>(w, CDownld::kIdProgress)->value();
                                                    Keep(w, "firmware-update");
                                                    box->button(QMessageBox::Ok)->click();
                                                });
                            Control<QPushButton>(w, CDownld::kIdUpdate)->click();
                            Control<QPushButton>(w, plat::kIdOk)->click();
                        });
    m_app->GetMainFrame()->RouteCommand(kCmdUpdateInstrumentProgram);
    EXPECT_EQ(result, "Upload successful.");
    EXPECT_EQ(progress, 100);
    ASSERT_TRUE(m_vi.WaitForEvent([](const auto& e) { return e["event"] == "loader" && e["step"] == "image"; }, 20000));
    std::ifstream in(m_home.Path() + "/image.out", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text);
    EXPECT_EQ(g_strFirmwareFile, file);
}

} // namespace
