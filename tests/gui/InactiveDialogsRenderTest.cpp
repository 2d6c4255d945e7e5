// The dialogs nothing in the application opens, one of each family drawn by the Qt front end:
// every control with an id has its widget, the window fits a small screen, and a picture is kept
// when EC_SCREENSHOT_DIR names a folder.
#include "control/inactive/dialogs/CMrun26.h"
#include "control/inactive/dialogs/CPac22B.h"
#include "control/inactive/dialogs/CSystem.h"
#include "control/inactive/dialogs/dataprocdialogs.h"
#include "control/inactive/dialogs/fitdialogs.h"
#include "gui/DialogRenderer.h"
#include "support/GuiTestSupport.h"

#include <QDialog>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

struct Family
{
    const char* name;
    std::function<std::unique_ptr<plat::Dialog>()> make;
};

} // namespace

TEST(InactiveDialogsRender, OneOfEachFamily)
{
    ectest::EnsureApp();
    const Family families[] = {
        { "CSystem", [] { return std::make_unique<CSystem>(); } },
        { "CMrun26", [] { return std::make_unique<CMrun26>(); } },
        { "CPac22B", [] { return std::make_unique<CPac22B>(); } },
        { "CFitQ", [] { return std::make_unique<CFitQ>(); } },
        { "CBasecr23",
          [] {
              auto d = std::make_unique<CBasecr23>();
              d->m_nSegments = 4;
              return d;
          } },
        { "CMathop23", [] { return std::make_unique<CMathop23>(); } },
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        const auto dialog = f.make();
        gui::DialogRenderer r(*dialog);
        r.Open();
        QDialog* w = r.Window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), dialog->Caption());
        for (const plat::Control& c : dialog->Controls()) {
            if (c.id == plat::kIdStatic || c.kind == plat::ControlKind::Group)
                continue;
            EXPECT_NE(w->findChild<QWidget*>(gui::DialogRenderer::ObjectName(c.id)), nullptr) << "control " << c.id;
        }
        const QPixmap shot = w->grab();
        EXPECT_GT(shot.width(), 100);
        EXPECT_LE(shot.height(), 768);
        if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
            shot.save(QString::fromStdString(std::string(dir) + "/" + f.name + ".png"));
    }
}
