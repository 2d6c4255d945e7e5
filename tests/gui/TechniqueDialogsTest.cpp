// The sweep, pulse and amperometric detection dialogs render in Qt: the caption, a widget for
// every control, a label beside every edit and list, the lists filled, the enable states; and a
// refused field keeps the rendered dialog open with the system's message.
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "technique/CCa20F.h"
#include "technique/CCc19C.h"
#include "technique/CCv2200d.h"
#include "technique/CCv2202D.h"
#include "technique/CDdpa19C.h"
#include "technique/CDnpv19C.h"
#include "technique/CDpa22C.h"
#include "technique/CDpv19C.h"
#include "technique/CDpv20C.h"
#include "technique/CIpad19C.h"
#include "technique/CIt20F.h"
#include "technique/CLsv19C.h"
#include "technique/CLsv2202C.h"
#include "technique/CNpv19C.h"
#include "technique/CNpv20C.h"
#include "technique/CScv19C.h"
#include "technique/CScv20C.h"
#include "technique/CSmpl.h"
#include "technique/CSsf.h"
#include "technique/CStep19E.h"
#include "technique/CSwv19C.h"
#include "technique/CSwv20C.h"
#include "technique/CTafel19C.h"
#include "technique/CTpa2202B.h"
#include "technique/acdialogs.h"
#include "technique/galvanostaticdialogs.h"
#include "technique/probedialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace {

using ectest::Make;
using gui::DialogRenderer;

// One row of a dialog table, used for every family of techniques and not for sweeps alone. A row
// holds what the dialog must show and how to build it, so a new dialog is covered by adding a row.
struct Sweep
{
    // Compared with the window title as a whole. It need not be unique: 820 and 821 share a
    // caption, and only the id tells them apart.
    const char* caption;
    // Checked against the dialog's own resource id, and used to label failures and to name the
    // picture.
    int id;
    // A factory and not a finished dialog, so each one is built when its turn comes and freed at
    // the end of its pass.
    std::function<std::unique_ptr<plat::Dialog>()> make;
};

// Each dialog opens with its caption and a widget for every control, and fits a 1024 x 768
// screen; EC_SCREENSHOT_DIR keeps a picture of each.
void ExpectRendersAndFits(std::span<const Sweep> dialogs)
{
    for (const auto& d : dialogs) {
        // Adds the id to any failure in this pass, which is needed as several rows have the same
        // caption.
        SCOPED_TRACE(d.id);
        auto dialog = d.make();
        EXPECT_EQ(dialog->ResourceId(), d.id);
        // Declared after the dialog it draws, so it is destroyed first and never outlasts it.
        DialogRenderer r(*dialog);
        r.Open();
        QDialog* w = r.Window();
        EXPECT_EQ(w->windowTitle().toStdString(), d.caption);
        for (const plat::Control& c : dialog->Controls()) {
            // Controls with the static id may share it, so an object name made from that id could
            // not single one out.
            if (c.id == plat::kIdStatic)
                continue;
            // The object name built from the control's id is the link between the dialog's
            // description and its Qt widget. A missing widget ends this function, so the rows
            // after it are not tried, but the calling test goes on.
            ASSERT_NE(w->findChild<QWidget*>(DialogRenderer::ObjectName(c.id)), nullptr) << "control " << c.id;
        }
        const QPixmap shot = w->grab();
        // A dialog of a 1024 x 768 screen.
        EXPECT_LE(shot.width(), 1024);
        // The grab leaves out the window frame, so the limit of 740 keeps 28 of the 768 rows free
        // for things such as the title bar.
        EXPECT_LE(shot.height(), 740);
        // The id keeps the pictures apart: dialog 942 goes to dialog942.png.
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            shot.save(QString::fromStdString(std::string(dir) + "/dialog" + std::to_string(d.id) + ".png"));
    }
}

// Has its own loop in place of the shared helper because it asks for more: a label with text for
// each edit and list, and a filled sensitivity list. It does not check the fit to the screen.
TEST(TechniqueDialogs, EverySweepDialogRendersEveryControlWithItsLabel)
{
    ectest::EnsureApp();
    const Sweep sweeps[] = {
        { "Cyclic Voltammetry Parameters", 820, Make<CCv2200d> },
        { "Cyclic Voltammetry Parameters", 821, Make<CCv2202D> },
        { "Linear Sweep Voltammetry Parameters", 646, Make<CLsv19C> },
        { "Linear Sweep Voltammetry Parameters", 720, Make<CLsv2202C> },
        { "Staircase Voltammetry Parameters", 649, Make<CScv19C> },
        { "Staircase Voltammetry Parameters", 658, Make<CScv20C> },
        { "Tafel Plot Parameters", 654, Make<CTafel19C> },
    };
    for (const auto& s : sweeps) {
        SCOPED_TRACE(s.id);
        auto dialog = s.make();
        EXPECT_EQ(dialog->ResourceId(), s.id);
        DialogRenderer r(*dialog);
        r.Open();
        QDialog* w = r.Window();
        EXPECT_EQ(w->windowTitle().toStdString(), s.caption);
        for (const plat::Control& c : dialog->Controls()) {
            if (c.id == plat::kIdStatic)
                continue;
            QWidget* widget = w->findChild<QWidget*>(DialogRenderer::ObjectName(c.id));
            ASSERT_NE(widget, nullptr) << "control " << c.id;
            // Edits and lists show no name of their own, so each needs a label. The label is found
            // by the control's id, as label_321 for control 321.
            if (c.kind == plat::ControlKind::Edit || c.kind == plat::ControlKind::Combo) {
                auto* label = w->findChild<QLabel*>(QStringLiteral("label_%1").arg(c.id));
                ASSERT_NE(label, nullptr) << "label of " << c.id;
                EXPECT_FALSE(label->text().isEmpty());
            }
        }
        // Every dialog in this table must have its sensitivity list under id 321, or the test
        // stops here.
        auto* sensitivity = w->findChild<QComboBox*>(DialogRenderer::ObjectName(321));
        ASSERT_NE(sensitivity, nullptr);
        // Twelve entries have the indices 0 to 11, so the text checked next is that of the last
        // one.
        EXPECT_EQ(sensitivity->count(), 12);
        EXPECT_EQ(sensitivity->itemText(11), "1.e-012");
        const QPixmap shot = w->grab();
        // Guards only against a window that was laid out empty or collapsed.
        EXPECT_GT(shot.width(), 100);
        EXPECT_GT(shot.height(), 100);
    }
}

TEST(TechniqueDialogs, EveryAmperometricDialogRendersAndFitsTheScreen)
{
    ectest::EnsureApp();
    // The captions are the dialogs' exact texts and differ in wording: 639 has no "Parameters" at
    // its end while 762 has it. Making the rows uniform would break the comparison.
    const Sweep dialogs[] = {
        { "Amperometric i-t Curve Parameters", 942, Make<CIt19F> },
        { "Amperometric i-t Curve Parameters", 943, Make<CIt20F> },
        { "Differential Pulse Amperometry", 639, Make<CDpa19C> },
        { "Differential Pulse Amperometry Parameters", 762, Make<CDpa22C> },
        { "Triple Pulse Amperometry Parameters", 655, Make<CTpa19C> },
        { "Triple Pulse Amperometry Parameters", 673, Make<CTpa2202B> },
        { "Double Differential Pulse Amperometry", 637, Make<CDdpa19C> },
        { "Integrated Pulsed Amperometric Detection Parameters", 656, Make<CIpad19C> },
        { "Sampling Scheme Parameters", 728, Make<CSmpl> },
    };
    ExpectRendersAndFits(dialogs);
}

// After the common checks the multi-step dialog is opened again to test where its fields stand,
// which the helper does not look at.
TEST(TechniqueDialogs, EveryStepDialogRendersAndFitsTheScreen)
{
    ectest::EnsureApp();
    const Sweep dialogs[] = {
        { "Chronoamperometry Parameters", 941, Make<CCa19F> },
        { "Chronoamperometry Parameters", 940, Make<CCa20F> },
        { "Chronocoulometry Parameters", 633, Make<CCc19C> },
        { "Sweep-Step Function Parameters", 343, Make<CSsf> },
        { "Multi-Potential Steps Parameters", 905, Make<CStep19E> },
    };
    ExpectRendersAndFits(dialogs);

    // The twelve blocks of a sequence: three columns of four, left to right, each column read
    // downwards, the other fields to their right.
    CStep19E step;
    DialogRenderer r(step);
    r.Open();
    QDialog* w = r.Window();
    (void)w->grab(); // laid out as shown
    // Positions are taken in window coordinates, so fields that sit in different parent widgets
    // can still be compared.
    auto position = [&](int id) {
        return w->findChild<QWidget*>(DialogRenderer::ObjectName(id))->mapTo(w, QPoint(0, 0));
    };
    // The id of the first block's field. The twelve blocks have consecutive ids, 1702 to 1713, so
    // adding k gives block k.
    const int stepE = 1702;
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const QPoint at = position(stepE + k);
        // Integer division rounds k down to the top of its column. For k = 6 it gives 4, so field
        // 1708 must line up with 1706, lie below 1707 and stand to the right of 1704.
        const QPoint top = position(stepE + k / 4 * 4);
        EXPECT_EQ(at.x(), top.x());
        // The blocks 0, 4 and 8 head their columns and have none above them to compare with.
        if (k % 4 != 0) {
            EXPECT_GT(at.y(), position(stepE + k - 1).y());
        }
        // The first column has no neighbour on its left.
        if (k >= 4) {
            EXPECT_GT(at.x(), position(stepE + k - 4).x());
        }
    }
    // Block 8 heads the third and rightmost column, so a field to the right of it is to the right
    // of all three.
    EXPECT_GT(position(321).x(), position(stepE + 8).x());
}

TEST(TechniqueDialogs, EveryGalvanostaticDialogRendersAndFitsTheScreen)
{
    ectest::EnsureApp();
    // The table is kept by hand: a dialog that is not listed here is not tested by this case.
    const Sweep dialogs[] = {
        { "Chronopotentiometry Parameters", 713, Make<CCp22C> },
        { "Chronopotentiometry with Current Ramp Parameters", 712, Make<CCpcr22C> },
        { "Multi-Current Steps Parameters", 714, Make<CCpcs22C> },
        { "Potentiometric Stripping Analysis Parameters", 517, Make<CPsa19B> },
        { "Open Circuit Potential - Time Parameters", 832, Make<COcpt19D> },
        { "Bulk Electrolysis with Coulometry Parameters", 725, Make<CBe19C> },
        { "Parameters for Electrochemical Noise Measurement", 667, Make<CEcn19C> },
        { "Linear Variable Diff Transformer Parameters", 780, Make<CLvdt> },
        { "Galvanostatic Intermittent Titration Technique Parameters", 903, Make<CGitt> },
        { "Potentiometric Intermittent Titration Technique Parameters", 904, Make<CPitt> },
    };
    ExpectRendersAndFits(dialogs);
}

TEST(TechniqueDialogs, EveryAcDialogRendersAndFitsTheScreen)
{
    ectest::EnsureApp();
    const Sweep dialogs[] = {
        { "AC Voltammetry Parameters", 631, Make<CAcv19C> },
        { "Second Harmonic A.C. Voltammetry Parameters", 650, Make<CShacv19C> },
        { "Hydrodynamic Modulation Voltammetry Parameters", 641, Make<CHmv19C> },
        { "FT AC Voltammetry Parameters", 784, Make<CFtAcv> },
        { "AC Amperometry Parameters", 888, Make<CActb> },
    };
    ExpectRendersAndFits(dialogs);
}

// Beyond the common checks this opens one two-electrode dialog with preset members and follows an
// enable state through a click.
TEST(TechniqueDialogs, EveryPulseDialogRendersAndFitsTheScreen)
{
    ectest::EnsureApp();
    const Sweep dialogs[] = {
        { "Differential Pulse Voltammetry Parameters", 640, Make<CDpv19C> },
        { "Differential Pulse Voltammetry", 659, Make<CDpv20C> },
        { "Normal Pulse Voltammetry Parameters", 648, Make<CNpv19C> },
        { "Normal Pulse Voltammetry Parameters", 657, Make<CNpv20C> },
        { "Square Wave Voltammetry Parameters", 652, Make<CSwv19C> },
        { "Square Wave Voltammetry Parameters", 653, Make<CSwv20C> },
        { "Differential Normal Pulse Voltammetry", 638, Make<CDnpv19C> },
    };
    ExpectRendersAndFits(dialogs);

    // Electrode 2 following electrode 1's waveform has no potential of its own until Scan clears.
    CDpv20C d;
    // Members are set before Open(), which fills the controls from them. Index 5 must then read
    // 1.e-006; with index 11 reading 1.e-012 in the sweep dialogs, this fits one decade per entry.
    d.m_iSensIndex = d.m_iSensIndex2 = 5;
    d.m_bE2Scan = 1;
    DialogRenderer r(d);
    r.Open();
    QWidget* w = r.Window();
    auto* potential = w->findChild<QLineEdit*>(DialogRenderer::ObjectName(522));
    ASSERT_NE(potential, nullptr);
    EXPECT_FALSE(potential->isEnabled());
    EXPECT_EQ(w->findChild<QComboBox*>(DialogRenderer::ObjectName(321))->currentText(), "1.e-006");
    // A click goes through the widget's signals as a user's does, so the link from the check box
    // to the dialog is tested as well.
    w->findChild<QCheckBox*>(DialogRenderer::ObjectName(538))->click();
    EXPECT_TRUE(potential->isEnabled());
    // The member follows the click at once, with no OK pressed.
    EXPECT_EQ(d.m_bE2Scan, 0);
}

// Covers the refusal of a value: OK leaves the dialog open and exactly one message box is raised,
// which the scripted interface records as text.
TEST(TechniqueDialogs, RenderedCvDialogRefusesAnOutOfRangeField)
{
    ectest::EnsureApp();
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    CCv2202D d;
    // These fields get ordinary values, so that the single box expected below can be put down to
    // High E.
    d.m_iSegments = 2;
    d.m_fSampleInterval = 0.001f;
    d.m_fScanRate = 0.1f;
    DialogRenderer r(d);
    r.Open();
    QWidget* w = r.Window();
    // Electrode 2 is off: neither of its edits takes input.
    EXPECT_FALSE(w->findChild<QLineEdit*>(DialogRenderer::ObjectName(522))->isEnabled());
    EXPECT_FALSE(w->findChild<QLineEdit*>(DialogRenderer::ObjectName(1602))->isEnabled());

    // The driver finds the field by its label, so a change of that text breaks this line. The
    // value 11 lies just beyond the limit of 10.
    ASSERT_TRUE(r.Driver().Set("High E (V)", "11"));
    r.PressOk();
    EXPECT_FALSE(d.IsEnded());
    // Must hold before the first box is read, hence an assertion that stops the test.
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Enter a number between -10 and 10.");
    plat::SetUi(nullptr);
}

TEST(TechniqueDialogs, EveryScanningProbeDialogRendersAndFitsTheScreen)
{
    ectest::EnsureApp();
    // The dialogs come largely in pairs with one caption, such as 731 and 732, so the id is what
    // shows that the right one was built.
    const Sweep dialogs[] = {
        { "Scanning Electrochemical Microscope Parameters", 731, Make<CSecm22C> },
        { "Scanning Electrochemical Microscope Parameters", 732, Make<CSecm57C> },
        { "Probe Approach Curve Parameters", 735, Make<CPac22C> },
        { "Probe Approach Curve Parameters", 736, Make<CPac57C> },
        { "Probe Scan Curve Parameters", 733, Make<CPxc22C> },
        { "Probe Scan Curve Parameters", 734, Make<CPxc57C> },
        { "Surface Patterned Conditioning Parameters", 740, Make<CSpc22C> },
        { "Surface Interrogation SECM Parameters", 761, Make<CSisecm> },
        { "Z Probe Constant Current Control Parameters", 796, Make<CZccc22C> },
    };
    ExpectRendersAndFits(dialogs);
}

// Here the field is checked by a button other than OK, and a refusal must keep the dialog open
// just the same.
TEST(TechniqueDialogs, RenderedPatternDialogStaysOpenOnABadFieldAfterCreateNewPattern)
{
    ectest::EnsureApp();
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    CSpc22C d;
    d.m_fIncrDist = 1;
    DialogRenderer r(d);
    r.Open();
    // One above the upper limit of 50000, the smallest whole number that is refused.
    ASSERT_TRUE(r.Driver().Set("X Distance (um)", "50001"));
    ASSERT_TRUE(r.Driver().Click("Create New Pattern"));
    EXPECT_FALSE(d.IsEnded());
    // The flag is already 1 although the field was refused, so it does not show by itself that the
    // dialog was accepted.
    EXPECT_EQ(d.m_bCreatePattern, 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Enter a number between -50000 and 50000.");
    plat::SetUi(nullptr);
}

} // namespace
