// The print layer: documents and pages of the recording printer, and a batch that gathers the
// documents started while it lives into one printout.
#include "platform/print.h"

#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

TEST(Print, PagesEndDiscardAndBatch)
{
    plat::RecordingPrinter printer;
    plat::SetPrinter(&printer);
    {
        auto job = plat::CurrentPrinter().StartDoc("one");
        ASSERT_NE(job, nullptr);
        plat::DrawContext* page = job->StartPage();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsPrinting());
        EXPECT_EQ(job->StartPage(), nullptr); // one page at a time
        page->TextOut(10, 10, "kept");
        EXPECT_TRUE(job->EndPage());
        ASSERT_NE(job->StartPage(), nullptr);
        job->DiscardPage();
        EXPECT_FALSE(job->EndPage());
        EXPECT_TRUE(job->EndDoc());
        EXPECT_EQ(job->StartPage(), nullptr);
    }
    ASSERT_EQ(printer.Documents().size(), 1u);
    EXPECT_EQ(printer.Documents()[0].pages.size(), 1u);
    EXPECT_TRUE(printer.Documents()[0].ended);

    // Three documents inside a batch are one document of three pages, ended with the batch.
    {
        plat::PrintBatch batch("batch");
        EXPECT_EQ(&plat::CurrentPrinter(), &batch);
        for (int k = 0; k < 3; ++k) {
            auto job = plat::CurrentPrinter().StartDoc("part");
            ASSERT_NE(job, nullptr);
            ASSERT_NE(job->StartPage(), nullptr);
            EXPECT_TRUE(job->EndPage());
            EXPECT_TRUE(job->EndDoc());
        }
        EXPECT_FALSE(printer.Documents()[1].ended);
        EXPECT_EQ(batch.PageCount(), 3);
        EXPECT_TRUE(batch.End());
    }
    EXPECT_EQ(&plat::CurrentPrinter(), &printer);
    ASSERT_EQ(printer.Documents().size(), 2u);
    EXPECT_EQ(printer.Documents()[1].name, "batch");
    EXPECT_EQ(printer.Documents()[1].pages.size(), 3u);
    EXPECT_TRUE(printer.Documents()[1].ended);

    // An empty batch starts nothing; a printer that is not there starts no document.
    {
        plat::PrintBatch batch("empty");
        EXPECT_TRUE(batch.End());
    }
    printer.SetOffline(true);
    EXPECT_EQ(plat::CurrentPrinter().StartDoc("x"), nullptr);
    EXPECT_EQ(printer.Documents().size(), 2u);
    plat::SetPrinter(nullptr);
    EXPECT_EQ(&plat::CurrentPrinter(), &plat::DefaultRecordingPrinter());
}
