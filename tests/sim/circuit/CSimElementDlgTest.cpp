// The element value dialogs opened by a double click: ranges and name limits of the dialog
// family, what OK writes back into the element record, and Cancel leaving it alone.
#include "EditorMouseFixture.h"
#include "platform/DialogDriver.h"
#include "sim/circuit/CSimElementDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using ectest::EditorMouse;

// Works the element value dialogs through the editor's own paint. Add places an element with a
// click; Edit stores a double click and paints, and a script then works the dialog which that
// paint opens. The tests read the outcome from the element record, so an element has to be placed
// before it can be edited. The last test follows the same path on a bare editor, without the mouse
// fixture.
class ValueDialogs : public EditorMouse
{
protected:
    // Double-clicks element k; the dialog runs the script, then OK (or Cancel when it stays
    // open). Returns the dialog's caption.
    std::string Edit(int k, const std::string& script, bool cancel = false)
    {
        std::string caption;
        ui.OnDialog([&](plat::Dialog& dialog) {
            caption = dialog.Caption();
            plat::DialogDriver driver(dialog);
            driver.Open();
            EXPECT_TRUE(driver.Run(script)) << driver.Error();
            if (cancel || !driver.Ended()) {
                // Read before Cancel, which ends the dialog as well; afterwards a refused OK would
                // look like an accepted one.
                stayedOpen = !driver.Ended();
                driver.Cancel();
            }
            return dialog.Result();
        });
        // An accepted OK skips the handler's assignment, so without this reset the flag would keep
        // the previous call's value.
        stayedOpen = false;
        ed->m_editPending = 1;
        // An element spans 400 units from its x, so this hits the middle: one at (2000, 5000) is
        // clicked at pixel (220, 500).
        ed->m_dblClickPoint = Client(E(k).x + 200, E(k).y);
        Paint();
        return caption;
    }
    // The count after the click doubles as the new element's index. An empty editor already counts
    // two, so the first element placed is 3.
    int Add(int action, int x, int y)
    {
        ed->m_action = action;
        Click(x, y);
        return ed->m_elementCount;
    }
    bool stayedOpen = false;
};

TEST_F(ValueDialogs, RangesAndNameLimitsRefuseOk)
{
    const int r = Add(6, 2200, 5100);
    const int c = Add(7, 4200, 5100);
    const int cc = Add(31, 6200, 5100);
    // The rows run in order on the same three elements, so what an accepted row writes is still
    // there for the later ones.
    const struct
    {
        int k;
        const char* script;
        bool accepted;
    } cases[] = {
        { r, "set Value (ohm)=1.1e12; ok", false },
        { r, "set Value (ohm)=-1e12; ok", true },
        { r, "set Name=R123456789; ok", true }, // typing stops at 9 characters
        { c, "set Value (Farad)=0; ok", false },
        { c, "set Value (Farad)=1.5; ok", false },
        { cc, "set R(ohm)=0.0009; ok", false },
        { cc, "set Tau=10.5; ok", false },
        { cc, "set Name=CC34567890; set Alpha=1; ok", true },
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.script);
        Edit(t.k, t.script);
        EXPECT_EQ(stayedOpen, !t.accepted);
    }
    // Written by the second row; the third changes only the name and leaves it standing.
    EXPECT_EQ(E(r).value[0], -1e12f);
    EXPECT_STREQ(E(r).name, "R12345678");
    EXPECT_STREQ(E(cc).name, "CC34567890");
    EXPECT_EQ(E(cc).value[1], 1.0f);
    // The out-of-range prompt names the bounds.
    bool prompted = false;
    for (const auto& box : ui.Boxes())
        prompted = prompted || box.text == "Enter a number between -1e+012 and 1e+012.";
    EXPECT_TRUE(prompted) << (ui.Boxes().empty() ? "" : ui.Boxes().front().text);
}

TEST_F(ValueDialogs, OkWritesBackFixFlagsAndBounds)
{
    const int q = Add(10, 2200, 5100);
    const int w = Add(9, 4200, 5100);
    EXPECT_EQ(Edit(q, "set Yo (Siemens.sec^n)=2e-5; set n Value=1; check #1462; check #1463; ok"),
              "Constant Phase Component");
    // Fixing both parameters takes them out of the free count but not out of paramCount.
    EXPECT_EQ(E(q).freeCount, 0);
    EXPECT_EQ(E(q).paramCount, 2);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(E(q).fixed[j], 1);
        // The bounds of a fixed parameter close on its value: Yo ends with lower and upper both at
        // 2e-5.
        EXPECT_EQ(E(q).lower[j], E(q).value[j]);
        EXPECT_EQ(E(q).upper[j], E(q).value[j]);
        EXPECT_EQ(ed->m_startValues[q][j], E(q).value[j]);
    }
    EXPECT_EQ(E(q).value[1], 1.0f);

    // Warburg keeps its hidden exponent whatever the record held.
    E(w).value[1] = 0.9f;
    E(w).fixed[1] = 0;
    EXPECT_EQ(Edit(w, "set Y0(Siemens.sec^(1/2))=3e-4; ok"), "Warburg");
    EXPECT_EQ(E(w).value[0], 3e-4f);
    // The 0.9 planted above is replaced and fixed again. The exponent stays out of paramCount, so
    // Y0 is the one free parameter.
    EXPECT_EQ(E(w).value[1], 0.5f);
    EXPECT_EQ(E(w).fixed[1], 1);
    EXPECT_EQ(E(w).paramCount, 1);
    EXPECT_EQ(E(w).freeCount, 1);
}

TEST_F(ValueDialogs, CancelChangesNothingAndPushesNoSnapshot)
{
    const int r = Add(6, 2200, 5100);
    const CCircuitElement before = E(r);
    const int level = ed->m_undoLevel;
    const int pushed = ed->m_undoElementCount[1];
    // The script has no ok, so 55 and X are typed but still pending when the dialog is cancelled.
    Edit(r, "set Value (ohm)=55; set Name=X", true);
    EXPECT_EQ(std::memcmp(&E(r), &before, sizeof before), 0);
    EXPECT_EQ(ed->m_undoLevel, level);
    EXPECT_EQ(ed->m_undoElementCount[1], pushed);
    // The element stays selected after its dialog.
    EXPECT_EQ(ed->m_selectedElement, r);
}

TEST(ElementNames, CutToTheRecordsElevenBytes)
{
    CCircuitEditor ed;
    ed.m_viewRect = { 0, 0, 1000, 1000 };
    // Raised before InitElement, which is given only the kind; the new record is number 3.
    ++ed.m_elementCount;
    ed.InitElement(CCircuitElement::kColeCole);
    ed.m_elements[3].x = 5000;
    ed.m_elements[3].y = 5000;
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    ui.OnDialog([](plat::Dialog& dialog) {
        plat::DialogDriver driver(dialog);
        driver.Open();
        // Eleven characters, each outside ASCII: accepted by the dialog, stored one byte each.
        EXPECT_TRUE(driver.Run("set Name=ééééééééééé; ok")) << driver.Error();
        return dialog.Result();
    });
    ed.m_editPending = 1;
    ed.m_dblClickPoint = { 520, 500 };
    plat::RecordingDC dc(1000, 1000);
    ed.OnDraw(dc);
    // The scripted UI is a local object, so it is unhooked before it goes out of scope.
    plat::SetUi(nullptr);
    EXPECT_EQ(std::strlen(ed.m_elements[3].name), 11u);
    // 0xE9 is the single-byte Latin-1 code of é; in UTF-8 the name would start with 0xC3 and need
    // 22 bytes.
    EXPECT_EQ(static_cast<unsigned char>(ed.m_elements[3].name[0]), 0xE9);
    EXPECT_EQ(ed.m_elements[3].name[11], '\0');
}

} // namespace
