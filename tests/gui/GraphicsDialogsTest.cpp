// Graphics > Graph Options and Graphics > Font through the Qt front end: the rendered dialogs,
// the plot type chosen in the Data list, the font chosen in Qt's font chooser; and a plot type
// chosen in Graph Options drawn by ecrender render. With EC_SCREENSHOT_DIR=DIR the dialogs' pictures
// are kept there.
#include "datafile/CExpData.h"
#include "datafile/techniqueids.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/QtUiHost.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using ectest::Keep;
using ectest::Control;
using ectest::IsDialog;

// Works on a bare document, without application or main window: the Qt host renders the dialogs,
// and each document command blocks until the handler set up before it presses OK. What the widgets
// show is copied into locals inside the handlers, because the widgets are gone when the command
// returns.
TEST(GraphicsDialogs, GraphOptionsAndFontThroughTheFrontEnd)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    {
        CEcDoc doc;
        engine::SetDocumentTechnique(doc, tech::IMP, 0, 0);
        doc.m_setup.m_iPointCount = 40;
        // The y array holds two runs of 40 values one after the other: 100 to 139 from index 0,
        // and -10 to -400 from index 40. The x values fall from 100000 to 2500.
        for (int i = 0; i < 40; ++i) {
            doc.m_pRawX[i] = 1e5f / static_cast<float>(i + 1);
            doc.m_pRawY[i] = 100.0f + static_cast<float>(i);
            doc.m_pRawY[40 + i] = -10.0f * static_cast<float>(i + 1);
        }
        // Setup and raw arrays are filled before these two calls, which make the present data and
        // the display from them.
        doc.CopySetupToData();
        doc.PrepareDisplayData();

        // Graph Options: the impedance plots in the Data list; the third is chosen.
        int entries = 0;
        ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Graph Options"); },
                            [&](QWidget* w) {
                                auto* data = Control<QComboBox>(w, 266);
                                ASSERT_NE(data, nullptr);
                                entries = data->count();
                                // The index is counted from 0, and the checks below expect the
                                // same number as plot type, in the document and in its data.
                                data->setCurrentIndex(2);
                                Keep(w, "graph-options");
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });
        doc.OnGraphOptions();
        EXPECT_EQ(entries, 15);
        EXPECT_EQ(doc.m_iPlotType, 2);
        EXPECT_EQ(doc.m_data.m_iPlotData, 2);

        // Font: the axis-label row's Change opens Qt's font chooser.
        QString family;
        // Installed fonts differ between machines, so the first suitable family is taken instead
        // of a fixed name. It must be scalable to give 12 points and have a bold style to give the
        // weight checked below.
        for (const QString& f : QFontDatabase::families()) {
            if (QFontDatabase::isScalable(f) && QFontDatabase::styles(f).contains("Bold")) {
                family = f;
                break;
            }
        }
        ASSERT_FALSE(family.isEmpty()) << "no scalable font with a bold style installed";
        QString chosen;
        std::string sizeShown;
        std::string styleShown;
        ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Font Selection"); },
                            [&](QWidget* w) {
                                Keep(w, "font-selection");
                                // The second handler is set up from within the first, before the
                                // click that opens the chooser. That click returns only when the
                                // chooser has closed, so the labels read after it already show the
                                // new font.
                                ectest::OnNextModal([](QWidget* c) { return c->objectName() == "fontChooser"; },
                                                    [&](QWidget* c) {
                                                        auto* fonts = c->findChild<QFontDialog*>();
                                                        ASSERT_NE(fonts, nullptr);
                                                        QFont f(family);
                                                        f.setPointSize(12);
                                                        f.setWeight(QFont::Bold);
                                                        fonts->setCurrentFont(f);
                                                        // The family is read back from the chooser, which
                                                        // may settle on another name than the one asked for.
                                                        chosen = fonts->currentFont().family();
                                                        Keep(c, "font-chooser");
                                                        static_cast<QDialog*>(c)->accept();
                                                    });
                                Control<QPushButton>(w, 212)->click();
                                sizeShown = Control<QLabel>(w, 211)->text().toStdString();
                                styleShown = Control<QLabel>(w, 210)->text().toStdString();
                                Control<QPushButton>(w, plat::kIdOk)->click();
                            });
        doc.OnGraphicsFont();
        EXPECT_EQ(sizeShown, "12");
        EXPECT_EQ(styleShown, "Bold");
        EXPECT_EQ(g_iFontSize[0], 12);
        // 700 is the usual numeric weight of bold, and index 0 is the axis-label row changed
        // above.
        EXPECT_EQ(g_fontItem[0].m_iWeight, 700);
        EXPECT_EQ(g_fontItem[0].m_strFaceName, chosen.toStdString());
    }
    plat::SetUi(nullptr);
}

// Checks through the command-line programs that a plot type chosen in the dialog is kept in the
// saved file. One file is rendered three ways: as written, with plot type 2 asked for on the
// command line, and as saved after the choice. The last two pictures must be equal and differ from
// the first.
TEST(GraphicsDialogs, PlotTypeChosenInGraphOptionsIsDrawn)
{
    ectest::TempHome home;
    const std::string dir = home.Path();
    const std::string imp = ectest::WriteDataFile(dir, "imp.bin", [](CExpData& d) {
        d.m_iTechnique = tech::IMP;
        d.m_iPointCount = d.m_iWindowLast = 40;
        for (int i = 0; i < 40; ++i) {
            d.m_pX[i] = 1e5f / static_cast<float>(i + 1);
            d.m_pY[i] = 100.0f + static_cast<float>(i);
            d.m_pY[40 + i] = -10.0f * static_cast<float>(i + 1);
        }
    });
    ASSERT_FALSE(imp.empty());
    // The script picks the list entry by its text, including the double spaces around the dash,
    // and saves to a new file, so imp.bin stays as written for the comparison.
    const auto changed =
        ectest::RunEcctl("dialog --graphics options --file '" + imp
                         + "' --script 'select Data=log Z  -  log freq; ok' --save '" + dir + "/logz.bin'");
    ASSERT_EQ(changed.status, 0) << changed.out;

    // All pictures get the same 600 by 400 size, as images of different sizes would never compare
    // equal. Error output is merged into the captured text so that a failed run explains itself.
    auto render = [&](const std::string& args, const std::string& out) {
        const auto run = ectest::RunCommand(std::string(EC_BIN_DIR) + "/ecrender render " + args
                                            + " --width 600 "
                                              "--height 400 '"
                                            + dir + "/" + out + "' 2>&1");
        EXPECT_EQ(run.status, 0) << run.out;
        return QImage(QString::fromStdString(dir + "/" + out));
    };
    // The same file under the same name, drawn with the plot type asked for.
    std::filesystem::create_directory(dir + "/asked");
    std::filesystem::copy_file(imp, dir + "/asked/logz.bin");
    const QImage nyquist = render("'" + dir + "/asked/logz.bin'", "nyquist.png");
    const QImage logZ = render("--plot 2 '" + dir + "/asked/logz.bin'", "logz-asked.png");
    const QImage after = render("'" + dir + "/logz.bin'", "logz-chosen.png");
    // A null image would differ from any real one and let the next check pass for the wrong
    // reason.
    ASSERT_FALSE(nyquist.isNull());
    EXPECT_NE(after, nyquist);
    EXPECT_EQ(after, logZ) << "the chosen plot type is drawn as the plot type asked for";
}

} // namespace
