// The Save buttons that write a dialog's settings to a file take them as the boxes show them at
// the moment of the click, not as the dialog held them when it opened or last read a file: a box
// changed by the user, then Save, and the file holds the change.
#include "datafile/xyfile.h"
#include "graph/CXYPlot.h"
#include "platform/files.h"
#include "sim/cv/CSimDlg.h"
#include "support/DialogScript.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

/// The X-Y file's linear-fit flag, -1 when the file is missing or unreadable.
int XYLinearFit(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    xyfile::XYFile file;
    if (!plat::ReadFileBytes(path, bytes) || !xyfile::Read(bytes.data(), bytes.size(), file))
        return -1;
    return file.linearFit;
}

/// The simulation file's 16-bit word at offset, -1 when the file is missing or too short.
int SimWord(const std::string& path, std::size_t offset)
{
    std::vector<std::uint8_t> bytes;
    if (!plat::ReadFileBytes(path, bytes) || bytes.size() < offset + 2)
        return -1;
    return bytes[offset] | bytes[offset + 1] << 8;
}

class SaveButtons : public ectest::DialogScript
{
protected:
    ectest::TempHome home;
};

TEST_F(SaveButtons, WriteWhatTheBoxesShow)
{
    const std::string dir = home.Path();
    xyfile::XYFile fitted;
    fitted.x = { 1.0f, 2.0f };
    fitted.y = { 2.0f, 4.0f };
    fitted.texts[xyfile::kTable] = "1,2\r\n2,4";
    fitted.linearFit = 1;
    const std::vector<std::uint8_t> fittedBytes = xyfile::Write(fitted);
    ASSERT_TRUE(plat::WriteFileAtomic(dir + "/fitted.xy", fittedBytes.data(), fittedBytes.size()));

    struct Case
    {
        const char* what;
        int resource;
        std::function<int()> show; ///< builds the dialog and runs it
        std::string script;
        std::vector<std::string> files; ///< the chooser's answers, in turn
        std::function<int()> written;   ///< what the saved file holds
        int want;
    };
    const std::vector<Case> cases = {
        { "X-Y Plot: the linear fit ticked before Save",
          262,
          [] {
              CXYPlot dlg;
              dlg.m_strData = "1,2\r\n2,4";
              return dlg.DoModal();
          },
          "check Linear Curve Fitting; click Save; cancel",
          { dir + "/ticked" },
          [dir] { return XYLinearFit(dir + "/ticked.xy"); },
          1 },
        { "X-Y Plot: a file read shows its fit, and clearing it reaches the next file",
          262,
          [] { return CXYPlot().DoModal(); },
          "click Read; uncheck Linear Curve Fitting; click Save; cancel",
          { dir + "/fitted.xy", dir + "/cleared" },
          [dir] { return XYLinearFit(dir + "/cleared.xy"); },
          0 },
        { "X-Y Plot: a file read and saved again keeps its fit",
          262,
          [] { return CXYPlot().DoModal(); },
          "click Read; click Save; cancel",
          { dir + "/fitted.xy", dir + "/again" },
          [dir] { return XYLinearFit(dir + "/again.xy"); },
          1 },
        { "Digital Simulation: Dimensionless current ticked before Save",
          239,
          [] { return CSimDlg().DoModal(); },
          "check Dimensionless current; click Save; cancel",
          { dir + "/dimensionless" },
          [dir] { return SimWord(dir + "/dimensionless.sim", 2); },
          1 },
        { "Digital Simulation: the concentration profile cleared before Save",
          239,
          [] {
              CSimDlg dlg;
              dlg.m_showProfile = 1;
              return dlg.DoModal();
          },
          "uncheck Display concentration profile during run; click Save; cancel",
          { dir + "/noprofile" },
          [dir] { return SimWord(dir + "/noprofile.sim", 0); },
          0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.Reset();
        for (const std::string& f : c.files)
            ui.AnswerFile({ true, { f }, 1 });
        scripts[c.resource] = c.script;
        (void)c.show();
        EXPECT_TRUE(ui.Boxes().empty());
        EXPECT_EQ(c.written(), c.want);
    }
}

} // namespace
