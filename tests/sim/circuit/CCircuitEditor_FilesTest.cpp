// Circuit files: the layout written and read back byte for byte, the older element layout, the
// bounds after a load, files that are refused with the circuit left as it was (a value its
// element's dialog refuses among them), a save that cannot write, and the file dialog.
#include "CircuitFixture.h"
#include "platform/files.h"
#include "support/TempHome.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites four bytes in the machine's byte order. It copies with memcpy because the fields
// follow an 11-byte magic and so are not aligned. The buffer isn't grown, so at + 4 must not pass
// its end.
void PutI32(Bytes& b, std::size_t at, std::int32_t v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}

class CircuitFiles : public ectest::UiTest
{
protected:
    std::string Path(const char* name) const { return dir + "/" + name; }

    // EXPECT is used because a fatal gtest assertion can't stand in a function that returns a
    // value; after a failed read the test goes on with whatever b holds.
    Bytes Read(const std::string& path)
    {
        Bytes b;
        EXPECT_TRUE(plat::ReadFileBytes(path, b));
        return b;
    }

    void Write(const std::string& path, const Bytes& b) { ASSERT_TRUE(plat::WriteFileAtomic(path, b.data(), b.size())); }

    std::string dir = ectest::MakeTempDir("imp");
};

TEST_F(CircuitFiles, ThreeElementsAndTwoWiresRoundTrip)
{
    // Bounds as a load sets them: the type's for Y0, the value for the held n.
    auto ed = ectest::Circuit("Q 2e-4 0.7\nwire 1 -3\nwire +3 -2\n");
    // The defaults come first, since the lines below then replace the bounds of the held n. In the
    // other order the defaults could overwrite them, and the second save would no longer match the
    // first.
    ed->SetDefaultBounds(3);
    ed->m_elements[3].fixed[1] = 1;
    ed->m_elements[3].lower[1] = 0.7f;
    ed->m_elements[3].upper[1] = 0.7f;
    ed->m_filePath = Path("one.imp");
    ASSERT_EQ(ed->WriteImpFile(), 1);
    const Bytes written = Read(ed->m_filePath);
    // 11 bytes of magic, 4 of link count, 2 links of 180, 4 for the element word and 3 elements of
    // 276: 11 + 4 + 360 + 4 + 828 = 1207.
    ASSERT_EQ(written.size(), 1207u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 11), "QEL_imp_sim");
    std::int32_t word = 0;
    // The word after the links holds layout and element count together: 1003 is 1000 for this
    // layout plus 3 elements, the terminals included.
    std::memcpy(&word, written.data() + 11 + 4 + 2 * 180, 4);
    EXPECT_EQ(word, 1003);

    auto back = std::make_unique<CCircuitEditor>();
    back->m_filePath = ed->m_filePath;
    ASSERT_TRUE(back->ReadImpFile());
    EXPECT_EQ(back->m_elementCount, 3);
    EXPECT_EQ(back->m_linkCount, 2);
    EXPECT_EQ(back->m_startValues[3][0], 2e-4f);
    EXPECT_EQ(back->m_startValues[3][1], 0.7f);
    back->m_filePath = Path("two.imp");
    ASSERT_EQ(back->WriteImpFile(), 1);
    EXPECT_EQ(Read(back->m_filePath), written);

    // Bytes after the last record the word names are not read.
    Bytes longer = written;
    longer.push_back(0);
    Write(Path("longer.imp"), longer);
    auto third = std::make_unique<CCircuitEditor>();
    third->m_filePath = Path("longer.imp");
    ASSERT_TRUE(third->ReadImpFile());
    EXPECT_EQ(third->m_elementCount, 3);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(CircuitFiles, OlderElementLayoutIsConverted)
{
    // Two links, three 216-byte element records: a constant phase element whose name carries the
    // "T" mark of a held first parameter.
    Bytes b(11 + 4 + 180 + 4 + 3 * 216, 0);
    std::memcpy(b.data(), "QEL_imp_sim", 11);
    // A link count of 1, then that link's from and to at the start of its 180-byte record.
    PutI32(b, 11, 1);
    PutI32(b, 15, 1);
    PutI32(b, 19, -3);
    const std::size_t elements = 15 + 180 + 4;
    // A plain 3, without the 1000 of the present layout, is what makes the reader take the records
    // as 216 bytes long.
    PutI32(b, 15 + 180, 3);
    auto record = [&](int k) { return elements + static_cast<std::size_t>(k - 1) * 216; };
    const std::size_t q = record(3);
    std::memcpy(b.data() + q, "Q1", 2);
    // The buffer is zeroed, so the name ends after "Q1" and the mark at byte 10 stays out of the
    // name read back.
    b[q + 10] = 'T';
    PutI32(b, q + 12, CCircuitElement::kConstantPhase);
    PutI32(b, q + 16, 4000);
    float values[] = { 3e-4f, 0.6f };
    std::memcpy(b.data() + q + 24, values, sizeof values);
    // A list is a count followed by 20 slots, and slot 0 is unused: the count is at 48, slot 0 at
    // 52 and the first entry at 56. The right list follows 84 bytes later, at 132.
    PutI32(b, q + 48, 1); // left list: +1
    PutI32(b, q + 52, 0);
    PutI32(b, q + 56, 1);
    PutI32(b, record(1) + 132, 1); // the left terminal's right list: -3
    PutI32(b, record(1) + 140, -3);
    Write(Path("old.imp"), b);

    auto ed = std::make_unique<CCircuitEditor>();
    // Set to something other than 0 so that the reset by the load shows.
    ed->m_model = 4;
    ed->m_filePath = Path("old.imp");
    ASSERT_TRUE(ed->ReadImpFile());
    EXPECT_EQ(ed->m_model, 0);
    EXPECT_EQ(ed->m_elementCount, 3);
    const CCircuitElement& e = ed->m_elements[3];
    EXPECT_STREQ(e.name, "Q1");
    EXPECT_EQ(e.x, 4000);
    // No parameter count was put into the record, so the 2 has to come from the element's type.
    EXPECT_EQ(e.paramCount, 2);
    EXPECT_EQ(e.freeCount, 0);
    EXPECT_EQ(e.fixed[0], 1);
    EXPECT_EQ(e.fixed[1], 1);
    EXPECT_EQ(e.value[1], 0.6f);
    // No free parameter: both held at their values.
    EXPECT_EQ(e.lower[0], 3e-4f);
    EXPECT_EQ(e.upper[1], 0.6f);
    EXPECT_EQ(e.leftCount, 1);
    EXPECT_EQ(ed->m_elements[1].right[1], -3);
}

TEST_F(CircuitFiles, DamagedFilesAreRefusedAndTheCircuitStays)
{
    auto source = ectest::Circuit("R 10\nC 1e-5\nwire 1 -3\nwire +3 -4\nwire +4 -2\n");
    source->m_filePath = Path("good.imp");
    ASSERT_EQ(source->WriteImpFile(), 1);
    const Bytes good = Read(source->m_filePath);
    const std::size_t word = 11 + 4 + 3 * 180;
    const std::size_t element3 = word + 4 + 2 * 276;

    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* text;
    };
    // Offsets in a 276-byte element: type 12, parameter count 24, first value 28, left list 108,
    // right list 192. The entry at 196 + 4 is thus the right list's slot 1, and -5 names an
    // element past the 4 present. A list of 20 would need a slot 20, but slots end at 19; a route
    // of 20 points would run into the slot of the wire's end.
    const Case cases[] = {
        { "layout version 2", [&](Bytes& b) { PutI32(b, word, 2004); }, "It is not ZedIre file!" },
        { "a wrong magic", [](Bytes& b) { b[3] = 'X'; }, "It is not ZedIre file!" },
        { "cut short", [](Bytes& b) { b.resize(b.size() - 100); }, "It is not ZedIre file!" },
        { "41 links", [](Bytes& b) { PutI32(b, 11, 41); }, "It is not ZedIre file!" },
        { "21 elements", [&](Bytes& b) { PutI32(b, word, 1021); }, "It is not ZedIre file!" },
        { "a negative link count", [](Bytes& b) { PutI32(b, 11, -1); }, "It is not ZedIre file!" },
        { "a list of 20 entries", [&](Bytes& b) { PutI32(b, element3 + 108, 20); }, "It is not ZedIre file!" },
        { "a list entry beyond the elements",
          [&](Bytes& b) { PutI32(b, element3 + 196 + 4, -5); },
          "It is not ZedIre file!" },
        { "6 parameters", [&](Bytes& b) { PutI32(b, element3 + 24, 6); }, "It is not ZedIre file!" },
        { "a route of 20 points", [](Bytes& b) { PutI32(b, 15 + 8, 20); }, "It is not ZedIre file!" },
        { "an element of no type", [&](Bytes& b) { PutI32(b, element3 + 12, 11); }, "It is not ZedIre file!" },
        // The values an element's dialog refuses, named with the element and the file.
        { "a resistance that is no number",
          [&](Bytes& b) { PutI32(b, element3 + 28, 0x7FC00000); },
          "Value (ohm) of R1 (Resistor) in damaged.imp is nan.\nEnter a number between -1e+012 and 1e+012." },
        { "a capacitance of 0",
          [&](Bytes& b) { PutI32(b, element3 + 276 + 28, 0); },
          "Value (Farad) of C1 (Capacitor) in damaged.imp is 0.\nEnter a number between 1e-012 and 1." },
        { "no file", [](Bytes& b) { b.clear(); }, "This file is not exist!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = good;
        c.damage(damaged);
        const std::string path = Path("damaged.imp");
        (void)plat::RemoveFile(path);
        // Empty bytes stand for the missing file; the removal above matters here, since the case
        // before left its file under the same name.
        if (!damaged.empty())
            Write(path, damaged);

        auto ed = ectest::Model(1);
        // Copies taken before the load, compared byte by byte afterwards, so a change in a field
        // without a check of its own is also noticed.
        const std::vector<CCircuitElement> elements = ed->m_elements;
        const std::vector<CCircuitLink> links = ed->m_links;
        const int level = ed->m_undoLevel;
        // Drops the boxes of earlier cases, so that exactly one text is expected below.
        ui.Reset();
        ed->m_filePath = path;
        EXPECT_FALSE(ed->ReadImpFile());
        ASSERT_EQ(Texts(), std::vector<std::string>{ c.text });
        EXPECT_EQ(ui.Boxes()[0].caption, "ERROR");
        EXPECT_EQ(ed->m_elementCount, 6);
        EXPECT_EQ(ed->m_linkCount, 6);
        EXPECT_EQ(ed->m_model, 1);
        EXPECT_EQ(ed->m_undoLevel, level);
        EXPECT_EQ(std::memcmp(ed->m_elements.data(), elements.data(), elements.size() * sizeof elements[0]), 0);
        EXPECT_EQ(std::memcmp(ed->m_links.data(), links.data(), links.size() * sizeof links[0]), 0);
    }
}

TEST_F(CircuitFiles, SaveThatCannotWriteSaysSoAndLeavesTheOldFile)
{
    auto ed = ectest::Model(1);
    // The directory "none" is not created, so the file can't be opened for writing.
    ed->m_filePath = Path("none/x.imp");
    EXPECT_EQ(ed->WriteImpFile(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{ "Can not open file for write." });
    EXPECT_FALSE(plat::FileExists(ed->m_filePath));
}

TEST_F(CircuitFiles, FileDialog)
{
    auto ed = std::make_unique<CCircuitEditor>();
    // With no answer prepared the dialog counts as cancelled: the result is 0 and the path stays
    // empty. The argument 1 asks for an open dialog, 0 for a save dialog.
    EXPECT_EQ(ed->ChooseFile(1), 0);
    EXPECT_TRUE(ed->m_filePath.empty());
    ectest::AnswerFiles(ui, { Path("c.imp") });
    EXPECT_EQ(ed->ChooseFile(0), 1);
    EXPECT_EQ(ed->m_filePath, Path("c.imp"));
    // The cancelled dialog is recorded too, so the save request is the second one, at index 1.
    ASSERT_EQ(ui.FileRequests().size(), 2u);
    const plat::FileDialogRequest& save = ui.FileRequests()[1];
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.filter, "imp Files (*.imp)|*.imp||");
    EXPECT_EQ(save.defaultExt, "imp");
    EXPECT_EQ(save.fileName, ".imp");
    EXPECT_FALSE(ui.FileRequests()[0].save);
}

} // namespace
