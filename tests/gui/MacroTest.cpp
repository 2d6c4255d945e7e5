// The macro language in the running application: Control > Macro Command's editor in the Qt
// front end (typed into, run from Run Macro; its picture saved, also into $EC_SCREENSHOT_DIR),
// a start-up macro that fails its check (the box, and nothing runs) and one that quits.
#include "app/CEcApp.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "platform/MainFrame.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::kCmdMacroCommand;

// Macros reach the application here by three roads: typed into the modal editor, named by a
// start-up option in this process, and named the same way to a separate ecstudio process. What a
// macro did is read from its debug messages, which the fixture gathers in trace, or from the
// standard error of the separate process. A modal box blocks the call that opens it, so each test
// queues its answer with OnNextModal before making that call.
class QtMacro : public testing::Test
{
protected:
    void SetUp() override
    {
        ectest::EnsureApp();
        plat::SetUi(&ui);
        // The run flag is a global that outlives a test, so a value left by an earlier one is
        // cleared.
        g_iRunning = 0;
        plat::SetLogTap([this](plat::LogLevel level, const std::string& message) {
            if (level == plat::LogLevel::Debug)
                trace.push_back(message);
        });
    }
    // The log tap captures this fixture and the UI pointer refers to its member, so both are
    // withdrawn before the members are destroyed.
    void TearDown() override
    {
        plat::SetLogTap({});
        plat::SetUi(nullptr);
    }

    // Writes a four-byte header and then the text. Only the first header byte is filled, with the
    // text's length, so the text must stay under 256 bytes: "disp:ran\r\nei:12\r\n" gives 17, 0,
    // 0, 0. A second call in one test overwrites the first file.
    std::string WriteMcr(const std::string& text) const
    {
        const std::string path = home.Path() + "/m.mcr";
        std::string bytes(4, '\0');
        bytes[0] = static_cast<char>(text.size());
        std::ofstream(path, std::ios::binary) << bytes + text;
        return path;
    }

    ectest::TempHome home;
    gui::QtUiHost ui;
    std::vector<std::string> trace;
};

TEST_F(QtMacro, EditorRunsWhatIsTyped)
{
    auto frontEnd = std::make_unique<gui::QtFrontEnd>();
    auto app = std::make_unique<CEcApp>();
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(ectest::WaitFor([&] { return app->GetMainFrame()->MDIGetActive() != nullptr; }));

    QImage picture;
    ectest::OnNextModal([](QWidget* m) { return m->findChild<QPlainTextEdit*>(gui::DialogRenderer::ObjectName(308)); },
                        [&](QWidget* m) {
                            auto* editor = m->findChild<QPlainTextEdit*>(gui::DialogRenderer::ObjectName(308));
                            editor->setPlainText("# Two passes\nfor:2\n  disp:pass\nnext\n");
                            // The editor's label has no room at its left: it stands above it; the
                            // box shows its whole text.
                            auto* label = m->findChild<QLabel*>(QStringLiteral("label_308"));
                            auto* box = m->findChild<QCheckBox*>(gui::DialogRenderer::ObjectName(1713));
                            // An ASSERT would return from the handler here and leave the dialog
                            // open with nobody to press Run Macro, so a missing widget is recorded
                            // and the handler goes on to the click.
                            EXPECT_TRUE(label && box);
                            if (label && box) {
                                EXPECT_LT(label->geometry().bottom(), editor->geometry().top());
                                EXPECT_GE(label->geometry().left(), 0);
                                EXPECT_GE(box->width(), box->sizeHint().width());
                            }
                            picture = m->grab().toImage();
                            m->findChild<QPushButton*>(gui::DialogRenderer::ObjectName(312))->click();
                        });
    app->GetMainFrame()->RouteCommand(kCmdMacroCommand);
    // RouteCommand returns after the macro has run, so trace is complete here. The loop appends
    // the pass number to the displayed word, and the # line leaves no message.
    EXPECT_EQ(trace, (std::vector<std::string>{ "pass_1", "pass_2" }));
    // Each typed line end is kept as \r\n, with one more \n after the last.
    EXPECT_EQ(g_strMacroText, "# Two passes\r\nfor:2\r\n  disp:pass\r\nnext\r\n\n");

    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 400);
    EXPECT_GE(picture.height(), 300);
    picture.save(QString::fromStdString(home.Path() + "/macro-command.png"));
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        picture.save(QString::fromStdString(std::string(dir) + "/macro-command.png"));
    app->ExitInstance();
}

TEST_F(QtMacro, StartupMacroThatFailsItsCheckRunsNothing)
{
    // The faulty line stands second on purpose: if lines were checked only as they ran, "ran"
    // would already be in trace.
    const std::string path = WriteMcr("disp:ran\r\nei:12\r\n");
    std::string shown;
    ectest::OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                        [&](QWidget* m) {
                            auto* box = static_cast<QMessageBox*>(m);
                            shown = box->windowTitle().toStdString() + ": " + box->text().toStdString();
                            box->defaultButton()->click();
                        });
    auto frontEnd = std::make_unique<gui::QtFrontEnd>();
    auto app = std::make_unique<CEcApp>();
    // The option must be set before InitInstance, which shows the error box before it returns.
    app->SetCommandLine({ "/runmacro:" + path });
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(shown, "Macro Error: Error in line 2: ei:12\nParameter range between -10.000000 and 10.000000.");
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(g_strMacroText.find("disp:ran"), std::string::npos);
    app->ExitInstance();
}

TEST_F(QtMacro, StartupForceQuitEndsEcstudio)
{
    // A process of its own lets the macro quit the program without ending the test run.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ECSTUDIO_LOG", "1");
    program.setProcessEnvironment(env);
    program.start(
        EC_BIN_DIR "/ecstudio",
        { QString::fromStdString("/runmacro:" + WriteMcr("disp:before\r\nforcequit:bobbotbxyk\r\ndisp:after")) });
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(30000)) << "ecstudio did not quit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const std::string log = program.readAllStandardError().toStdString();
    // This message proves that the macro started; without it, the absence of "after" below would
    // prove nothing.
    EXPECT_NE(log.find(" debug before"), std::string::npos) << log;
    EXPECT_EQ(log.find(" debug after"), std::string::npos) << log;
}

} // namespace
