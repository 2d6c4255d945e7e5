// File > Open in the running application of a voltammogram whose quiet time (3e38 s) its dialog
// refuses: the box names field, file and value and the quiet time in force before, the data are
// drawn, and the setup holds that quiet time. The box's picture goes to $EC_SCREENSHOT_DIR when
// set.
#include "app/CEcApp.h"
#include "app/CMainFrame.h"
#include "datafile/CExpData.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/GuiControls.h"
#include "gui/MainWindow.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "gui/ViewWidget.h"
#include "platform/ChildFrame.h"
#include "platform/ui.h"
#include "support/DataFiles.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "view/CEcView.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// Opens a data file holding an out-of-range quiet time and follows it through message box,
// document and view. The host shows real Qt boxes, so the handler that answers the box is in place
// before the file is opened. The host is declared outside the inner block, so it outlives the
// application and front end that use it.
TEST(QtFileBounds, AQuietTimeItsDialogRefusesIsHeldAndSaidAsTheFileOpens)
{
    ectest::EnsureApp();
    ectest::TempHome home;
    gui::QtUiHost host;
    plat::SetUi(&host);
    const std::string file = ectest::WriteDataFile(home.Path(), "quiet.bin", [](CExpData& d) {
        ectest::FillCv(d, 400, 1.0f, "quiet");
        // 3e38 is below the float maximum of about 3.4e38, so the field holds a finite number that
        // the box can print, yet lies far above the limit of 100000.
        d.m_fQuietTime = 3e38f;
    });
    ASSERT_FALSE(file.empty());
    {
        auto frontEnd = std::make_unique<gui::QtFrontEnd>();
        auto app = std::make_unique<CEcApp>();
        ASSERT_TRUE(app->InitInstance());
        gui::MainWindow* window = frontEnd->Window();
        window->resize(1200, 900);
        const float before = 2.0f;

        std::string text;
        // The box is modal and holds up the opening of the file until it is answered. The text is
        // copied out because the box is gone once the click on OK has ended it.
        ectest::OnNextModal([](QWidget* b) { return qobject_cast<QMessageBox*>(b) != nullptr; },
                            [&](QWidget* b) {
                                auto* box = static_cast<QMessageBox*>(b);
                                text = box->text().toStdString();
                                ectest::Keep(box, "file_bounds_quiet_time_box");
                                box->button(QMessageBox::Ok)->click();
                            });
        ASSERT_NE(app->OpenDocumentFile(file), nullptr);
        // Two tabs are the start-up document and the opened file.
        ASSERT_TRUE(ectest::WaitFor([&] { return window->TabBar() && window->TabBar()->count() == 2; }));
        EXPECT_EQ(text,
                  "Quiet Time (sec) in quiet.bin is 3e+38.\nEnter a number between 0 and 100000.\nQuiet Time (sec) is "
                  "set to 2.");
        plat::ChildFrame* child = app->GetMainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CEcView*>(child->GetActiveView());
        gui::ViewWidget* widget = window->ViewWidgetOf(*child);
        ASSERT_TRUE(view && widget);
        // Both conditions are needed: the graph has been drawn once, and no further render is
        // waiting that could change the picture kept below.
        ASSERT_TRUE(ectest::WaitFor([&] { return view->m_iGraphDrawn && !widget->RenderScheduled(); }));
        EXPECT_EQ(view->GetDocument()->m_setup.m_fQuietTime, before);
        EXPECT_EQ(view->GetDocument()->m_data.m_iPointCount, 400);
        ectest::Keep(window, "file_bounds_quiet_time_window");

        if (!app->GetMainFrame()->IsDestroyed())
            app->GetMainFrame()->OnClose();
        app->ExitInstance();
    }
    plat::SetUi(nullptr);
}
