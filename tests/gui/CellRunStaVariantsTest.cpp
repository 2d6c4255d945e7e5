// A per-series Cell Control, Run Status and filter dialog and the older iR compensation dialog in
// the Qt front end: the radio pairs, the three-state boxes and the read-outs as the dialogs set
// them. The pictures are kept in
// $EC_SCREENSHOT_DIR when it is set.
#include "control/inactive/dialogs/CCell22B.h"
#include "control/inactive/dialogs/CFilter20B.h"
#include "control/inactive/dialogs/CIrComp.h"
#include "control/inactive/dialogs/CRunSta22B.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/QtUiHost.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using ectest::Keep;
using ectest::IsDialog;

// Each test drives real modal dialogs without a user. It installs a QtUiHost, registers a matcher
// and a callback with OnNextModal, fills the dialog object's members and calls DoModal. While the
// dialog is up, the callback copies widget states into the test's locals, keeps a picture and
// clicks a button, which lets DoModal return so the locals can be checked. The callback therefore
// has to be registered before DoModal is called.
template <class W>
W* Child(QWidget* window, int id)
{
    auto* w = window->findChild<W*>(gui::DialogRenderer::ObjectName(id));
    // EXPECT_NE rather than ASSERT_NE, because a fatal assertion does not compile in a function
    // that returns a value; the id is printed on failure.
    EXPECT_NE(w, nullptr) << id;
    return w;
}

TEST(QtCellRunStaVariants, CellControlAndRunStatus)
{
    ectest::EnsureApp();
    gui::QtUiHost host;
    plat::SetUi(&host);

    // Starts as the opposite of the expected value, so the check after DoModal also fails if the
    // callback never ran.
    bool capacitorOn = false;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Cell Control"); },
                        [&](QWidget* w) {
                            capacitorOn = Child<QRadioButton>(w, CCellVariant::kIdCapOn)->isChecked();
                            Keep(w, "cell-control-22b");
                            Child<QPushButton>(w, plat::kIdOk)->click();
                        });
    CCell22B cell;
    cell.m_bCapOn = 1;
    cell.m_nDrops = 1;
    cell.m_fDropInterval = 1.0f;
    EXPECT_EQ(cell.DoModal(), plat::kIdOk);
    EXPECT_TRUE(capacitorOn);

    // Checked is a deliberate wrong start: the box is expected to report PartiallyChecked, the
    // third state, which isChecked() could not tell from Checked.
    Qt::CheckState smooth = Qt::Checked;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Run Status"); },
                        [&](QWidget* w) {
                            smooth = Child<QCheckBox>(w, CRunStaVariant::kIdSmooth)->checkState();
                            Keep(w, "run-status-22b");
                            // Run, not OK, closes this dialog; DoModal still returns kIdOk, and
                            // m_bRunRequest is what records that Run was pressed.
                            Child<QPushButton>(w, CRunStaVariant::kIdRun)->click();
                        });
    CRunSta22B status;
    status.m_nTechnique = 12;
    EXPECT_EQ(status.DoModal(), plat::kIdOk);
    EXPECT_EQ(smooth, Qt::PartiallyChecked);
    EXPECT_EQ(status.m_bRunRequest, 1);
    // The host is a local of this test, so the global pointer is cleared before the host goes out
    // of scope.
    plat::SetUi(nullptr);
}

TEST(QtCellRunStaVariants, FilterSelectionAndOlderIrCompensation)
{
    ectest::EnsureApp();
    gui::QtUiHost host;
    plat::SetUi(&host);

    std::string potential;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Filter Selection"); },
                        [&](QWidget* w) {
                            potential = Child<QLineEdit>(w, 314)->text().toStdString();
                            Keep(w, "filter-selection-20b");
                            Child<QPushButton>(w, plat::kIdOk)->click();
                        });
    CFilter20B filters;
    EXPECT_EQ(filters.DoModal(), plat::kIdOk);
    // Only the presence of a text is required, so the wording of the read-out may change freely.
    EXPECT_FALSE(potential.empty());

    std::string resistance;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "iR Compensation"); },
                        [&](QWidget* w) {
                            resistance = Child<QLineEdit>(w, CIrComp::kIdResultR)->text().toStdString();
                            Keep(w, "ir-compensation-older");
                            Child<QPushButton>(w, plat::kIdOk)->click();
                        });
    CIrComp ir;
    ir.m_fStepAmplitude = 0.05f;
    ir.m_bTested = 1;
    ir.m_fResistance = 1200.0f;
    ir.m_fRcConstant = 35.0f;
    EXPECT_EQ(ir.DoModal(), plat::kIdOk);
    // The read-out shows one decimal: 1200.0f set above appears as "1200.0".
    EXPECT_EQ(resistance, "1200.0");
    plat::SetUi(nullptr);
}

} // namespace
