// The application's box of a retrieve record that could not be written: a pipe where the record
// goes is refused at once, the run measures and its points are shown, and then one box names the
// record and why.
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "gui/AppOnInstrument.h"
#include "gui/GuiControls.h"
#include "gui/QtFrontEnd.h"
#include "platform/basepath.h"
#include "support/GuiTestSupport.h"
#include "support/ShortCv.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

class QtRecordNotice : public ectest::AppOnInstrumentInQt
{
protected:
    QtRecordNotice()
        : AppOnInstrumentInQt({ "--cell", "redox", "--speed", "10" })
    { }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppOnInstrumentInQt::SetUp());
        ASSERT_TRUE(OpenPort());
        ectest::SetShortCv(*m_doc, 0.4f);
        g_iSaveRetrieve = 1;
    }

    void TearDown() override
    {
        g_iSaveRetrieve = 0;
        AppOnInstrumentInQt::TearDown();
    }
};

TEST_F(QtRecordNotice, ARecordThatCannotBeWrittenIsSaidOnceThePointsAreShown)
{
    const std::string record = plat::BasePath() + ".tmp";
    ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);
    std::string text;
    std::string caption;
    int pointsShown = -1;
    ectest::OnNextModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                        [&](QWidget* w) {
                            auto* box = static_cast<QMessageBox*>(w);
                            text = box->text().toStdString();
                            caption = box->windowTitle().toStdString();
                            pointsShown = m_doc->m_data.m_iPointCount;
                            ectest::Keep(box, "record-notice");
                            box->button(QMessageBox::Ok)->click();
                        });
    ASSERT_TRUE(RunExperiment());
    m_frontEnd->RequestIdle();
    ASSERT_TRUE(ectest::WaitFor([&] { return !text.empty(); })) << "no box";
    EXPECT_EQ(text, "The retrieve record " + record + " could not be written (is a pipe): the run has none.");
    EXPECT_EQ(caption, "Warning");
    EXPECT_EQ(pointsShown, 800);
    EXPECT_TRUE(std::filesystem::is_fifo(record));
    // Said once: the next idle passes show no box.
    EXPECT_TRUE(m_doc->m_recordNotices.empty());
}

} // namespace
