// A per-series Cell Control and a per-series Run Status dialog in the Qt front end: the radio
// pairs and the three-state boxes as the dialogs set them. The pictures are kept in
// $EC_SCREENSHOT_DIR when it is set.
#include "control/inactive/dialogs/CCell22B.h"
#include "control/inactive/dialogs/CRunSta22B.h"
#include "gui/DialogRenderer.h"
#include "gui/QtUiHost.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

void Keep(QWidget* w, const char* name)
{
    const QPixmap shot = w->grab();
    EXPECT_GT(shot.width(), 100);
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        shot.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

template <class W>
W* Child(QWidget* window, int id)
{
    auto* w = window->findChild<W*>(gui::DialogRenderer::ObjectName(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

bool IsDialog(QWidget* w, const char* title)
{
    return qobject_cast<QDialog*>(w) && w->windowTitle() == QLatin1String(title);
}

TEST(QtCellRunStaVariants, CellControlAndRunStatus)
{
    ectest::EnsureApp();
    gui::QtUiHost host;
    plat::SetUi(&host);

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

    Qt::CheckState smooth = Qt::Checked;
    ectest::OnNextModal([](QWidget* w) { return IsDialog(w, "Run Status"); },
                        [&](QWidget* w) {
                            smooth = Child<QCheckBox>(w, CRunStaVariant::kIdSmooth)->checkState();
                            Keep(w, "run-status-22b");
                            Child<QPushButton>(w, CRunStaVariant::kIdRun)->click();
                        });
    CRunSta22B status;
    status.m_nTechnique = 12;
    EXPECT_EQ(status.DoModal(), plat::kIdOk);
    EXPECT_EQ(smooth, Qt::PartiallyChecked);
    EXPECT_EQ(status.m_bRunRequest, 1);
    plat::SetUi(nullptr);
}

} // namespace
