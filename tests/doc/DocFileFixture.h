// A document in a temporary home with a scripted UI, and present data made as a run leaves them,
// for the tests of opening, saving, importing and retrieving.
#pragma once

#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "engine/headlessrun.h"
#include "platform/ui.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace ectest {

class DocFileFixture : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        doc = std::make_unique<CEcDoc>();
        g_iOverrideWarning = 0;
        g_iSaveTextToo = 0;
        g_iTextSeparator = 0;
        g_strDataFolder.clear();
        ui.Reset();
    }
    void TearDown() override
    {
        doc.reset();
        UiTest::TearDown();
        g_iOverrideWarning = 1;
        g_iSaveTextToo = 0;
        g_iTextSeparator = 0;
        g_iEditorMode = 0;
    }

    /// Present data of technique t, n points, as a run leaves them: x = 0.001 i, y = 1e-6 (i + 1),
    /// run date 2021-09-15 10:20:30, unsaved.
    static void Run(CEcDoc& d, int technique, int n)
    {
        engine::SetDocumentTechnique(d, technique, 0, 0);
        d.m_setup.m_iPointCount = n;
        d.m_setup.m_iRunYear = 2021;
        d.m_setup.m_iRunMonth = 9;
        d.m_setup.m_iRunDay = 15;
        d.m_setup.m_iRunHour = 10;
        d.m_setup.m_iRunMinute = 20;
        d.m_setup.m_iRunSecond = 30;
        d.m_setup.m_iSourceExperiment = 1;
        for (int i = 0; i < n; ++i) {
            d.m_pRawX[i] = 0.001f * static_cast<float>(i);
            d.m_pRawY[i] = 1e-6f * static_cast<float>(i + 1);
        }
        d.CopySetupToData();
        d.PrepareDisplayData();
        d.m_iDataSaved = 0;
    }

    /// Saves the document without a dialog to path; the result of SaveDataFile.
    static int SaveTo(CEcDoc& d, const std::string& path)
    {
        d.m_iSaveMode = 1;
        d.m_strAutoSavePath = path;
        return d.SaveDataFile();
    }

    /// The file chooser's next answer.
    void Choose(const std::string& path, int filterIndex = 1)
    {
        plat::FileDialogResult result;
        result.ok = true;
        result.paths = { path };
        result.filterIndex = filterIndex;
        ui.AnswerFile(result);
    }

    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteText(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    static bool Exists(const std::string& path)
    {
        std::error_code ec;
        return std::filesystem::exists(path, ec);
    }

    TempHome home;
    std::unique_ptr<CEcDoc> doc;
    std::string dir = MakeTempDir("docfile");
};

} // namespace ectest
