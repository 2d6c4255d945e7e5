// The class rows as a whole: every row resolves, its template and its exchange agree, every
// bound is a range, every combo has a list of the length the tables give, and each family has
// the classes it should.
#include "platform/Dialog.h"
#include "technique/variants/VariantDialog.h"
#include "technique/variants/sensitivitylists.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

using namespace variants;

// Gives the kind of control a member of this exchange kind must be bound to. The row checks
// compare it with the control found in the template, and they also use it to tell which members
// must carry bounds.
plat::ControlKind ControlKindOf(Exch kind)
{
    switch (kind) {
    case Exch::Float:
    case Exch::Int:
    case Exch::Long:
        return plat::ControlKind::Edit;
    case Exch::Check:
    case Exch::KeptCheck:
        return plat::ControlKind::Check;
    case Exch::List:
        return plat::ControlKind::Combo;
    case Exch::Button:
        return plat::ControlKind::Button;
    // The radio kind and any new kind without a case land here. A slot would too, although it has
    // no control, so callers have to skip slots before they ask.
    default:
        return plat::ControlKind::Radio;
    }
}

// Walks all families once. The sets of names and template ids live outside the loops, so a
// duplicate is found across families as well as within one.
TEST(VariantRows, FamiliesHoldTheirClasses)
{
    // Number of rows by family name. A class added to or taken from a family changes its figure
    // here and the total checked at the end.
    const std::map<std::string, std::size_t> expected = {
        { "lsv", 32 }, { "scv", 9 },   { "npv", 19 }, { "swv", 19 },  { "shacv", 15 }, { "tafel", 3 }, { "it", 31 },
        { "tpa", 11 }, { "ipad", 1 },  { "hmv", 3 },  { "ftacv", 2 }, { "step", 12 },  { "ssf", 5 },   { "imp", 6 },
        { "cv", 34 },  { "cc", 15 },   { "dpv", 27 }, { "be", 7 },    { "cp", 16 },    { "dpa", 19 },  { "impsns", 3 },
        { "impe", 2 }, { "impt", 3 },  { "ocpt", 9 }, { "psa", 7 },   { "psc", 2 },    { "secm", 2 },  { "spc", 2 },
        { "qcm", 1 },  { "sstep", 1 }, { "swg", 1 },  { "sonic", 1 }, { "ca", 28 },
    };
    std::set<std::string> names;
    std::set<int> templates;
    for (const Family& f : Families()) {
        // Ends the test on an unknown family, because expected.at() would throw for it on the next
        // line.
        ASSERT_TRUE(expected.count(f.name)) << f.name;
        EXPECT_EQ(f.classes().size(), expected.at(f.name)) << f.name;
        for (const VariantClass& c : f.classes()) {
            EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
            EXPECT_TRUE(templates.insert(c.templateId).second) << c.name << ": template " << c.templateId << " twice";
            // Compares addresses: the look-up has to return the very row the family lists. An
            // equal copy would fail.
            EXPECT_EQ(FindClass(c.name), &c);
        }
    }
    // The figures above add up to 348. The loop sees just the families that Families() returns, so
    // this total is what notices a family that is absent altogether.
    EXPECT_EQ(names.size(), 348u);
    EXPECT_EQ(FindClass("CLsv99"), nullptr);
}

// Builds the dialog of every row and compares two descriptions of it: the controls of its template
// and the members of its exchange. The check runs both ways, first from each member to its control
// and then from the controls back to the members.
TEST(VariantRows, TemplateAndExchangeAgree)
{
    for (const Family& f : Families()) {
        for (const VariantClass& c : f.classes()) {
            SCOPED_TRACE(c.name);
            const VariantModel& m = ModelOf(c);
            EXPECT_EQ(m.error, "");
            VariantDialog d(m);

            // Control ids are unique and every control has its text.
            std::map<int, const plat::Control*> controls;
            // Collects the controls by id for the checks below. Static texts share one id and are
            // passed over, since they would count as duplicates. The map keeps pointers, so d has
            // to live as long as the map is used.
            for (const plat::Control& ctl : d.Controls()) {
                if (ctl.id == plat::kIdStatic)
                    continue;
                EXPECT_TRUE(controls.emplace(ctl.id, &ctl).second) << "control " << ctl.id << " twice";
                EXPECT_FALSE(ctl.label.empty()) << "control " << ctl.id;
            }

            // Each member is exchanged once, with a control of its kind; bounds are ranges.
            std::set<int> exchanged;
            for (std::size_t i = 0; i < m.members.size(); ++i) {
                const MemberDef& member = m.members[i];
                SCOPED_TRACE(member.name + "[" + std::to_string(member.index) + "]");
                // Runs before slots are skipped, so a slot's key may not collide with a control's
                // key either.
                EXPECT_TRUE(exchanged.insert(member.key).second) << "key " << member.key << " twice";
                // Fixes the order of the member list: the first m.exchanged entries are the
                // ordinary exchanged ones, and slots and kept members follow. With m.exchanged at
                // 5, indexes 0 to 4 may hold neither of these, and from 5 on nothing else may
                // stand.
                EXPECT_EQ(member.kind == Exch::Slot || IsKept(member.kind), i >= m.exchanged);
                EXPECT_FALSE(member.name.empty());
                if (member.kind == Exch::Slot)
                    continue;
                // Has to be an ASSERT: for a missing id, controls[member.key] below would insert a
                // null pointer and then read through it. A failure ends the whole test, so later
                // classes go unchecked in that run.
                ASSERT_TRUE(controls.count(member.key)) << "no control " << member.key;
                EXPECT_EQ(controls[member.key]->kind, ControlKindOf(member.kind));
                const bool edit = ControlKindOf(member.kind) == plat::ControlKind::Edit;
                // Holds in both directions: an edit field without bounds fails, and so does a
                // check box, combo or radio group with them.
                EXPECT_EQ(member.bounded, edit);
                if (edit) {
                    // Equal bounds pass, so a field may be limited to a single value.
                    EXPECT_LE(member.range.lo, member.range.hi);
                }
            }

            // Every control but the buttons and the further buttons of a radio group is exchanged.
            for (const auto& [id, ctl] : controls) {
                // A radio group is represented by its first button, the one with groupStart, so
                // that button still has to be found among the exchanged keys.
                if (ctl->kind == plat::ControlKind::Button
                    || (ctl->kind == plat::ControlKind::Radio && !ctl->groupStart))
                    continue;
                EXPECT_TRUE(exchanged.count(id)) << "control " << id << " is not exchanged";
            }

            // Every combo has a list: the template's or one OnInitDialog fills.
            for (const auto& [id, ctl] : controls) {
                if (ctl->kind != plat::ControlKind::Combo)
                    continue;
                bool filled = !ctl->templateEntries.empty();
                for (const ComboFill& fill : m.fills)
                    filled = filled || fill.id == id;
                EXPECT_TRUE(filled) << "combo " << id << " has no list";
            }
            for (const ComboFill& fill : m.fills) {
                // Goes through every choice of a fill and not just the one a class starts with, so
                // a wrong count shows even in a list that is rarely selected.
                for (const ListChoice& choice : fill.list.choices)
                    EXPECT_EQ(static_cast<int>(Entries(*choice.list).size()), choice.list->count)
                        << "combo " << fill.id;
            }
        }
    }
}

TEST(VariantRows, ListsAreWrittenAsTheTablesWriteThem)
{
    // Entries are compared as text: a mantissa with a bare point, then an exponent of three
    // digits.
    EXPECT_EQ(Entries(kSteps1To12).front(), "1.e-001");
    EXPECT_EQ(Entries(kSteps1To12)[1], "5.e-002");
    // From 5.e-002 at index 1 to 5.e-003 at index 4, a decade takes three entries.
    EXPECT_EQ(Entries(kSteps1To12)[4], "5.e-003");
    EXPECT_EQ(Entries(kSteps1To12).back(), "1.e-012");
    EXPECT_EQ(Entries(kSteps3To5e11).front(), "1.e-003");
    EXPECT_EQ(Entries(kSteps3To5e11).back(), "5.e-011");
    EXPECT_EQ(
        Entries(kDecades3To9),
        (std::vector<std::string>{ "1.e-003", "1.e-004", "1.e-005", "1.e-006", "1.e-007", "1.e-008", "1.e-009" }));
    EXPECT_EQ(Entries(kListQ).back(), "1.e-010");
    EXPECT_EQ(Entries(kListR).size(), 12u);
    EXPECT_EQ(Entries(kListP)[2], "4.e-002");
    // "Automatic" stands before the list at index 0.
    const auto automatic = Entries(kAutomaticSteps1To5e10);
    // Guards the fixed indexes below. With three entries to a decade and "Automatic" in front,
    // 5.e-002 stands at 2 and 5.e-010 eight decades later, at 2 + 3 * 8 = 26, which makes 27
    // entries.
    ASSERT_EQ(automatic.size(), 27u);
    EXPECT_EQ(automatic[0], "Automatic");
    EXPECT_EQ(automatic[1], "1.e-001");
    EXPECT_EQ(automatic[26], "5.e-010");
    // Exponent 0 keeps its minus sign, so the first decade reads 1.e-000.
    EXPECT_EQ(Entries(WithAutomatic(Decades(0, 12, 13)))[1], "1.e-000");
}

// The captions of the pulse classes, which differ within one family: some end in
// "Parameters", some begin with it, one leaves it out.
TEST(VariantRows, PulseCaptionsAsTheirTemplatesHaveThem)
{
    const std::pair<const char*, const char*> cases[] = {
        { "CDnpv19", "Differential Normal Pulse Voltammetry Parameters" },
        { "CDnpv24", "Differential Normal Pulse Voltammetry Parameters" },
        { "CDnpv26", "Parameters for Differential Normal Pulse Voltammetry" },
        { "CDnpv26A", "Differential Normal Pulse Voltammetry" },
        { "CDpa19", "Differential Pulse Amperometry Parameters" },
        { "CDpa24", "Differential Pulse Amperometry Parameters" },
        { "CDpa26", "Parameters for Differential Pulse Amperometry" },
        { "CDdpa19", "Double Differential Pulse Amperometry" },
        { "CDdpa24", "Double Differential Pulse Amperometry Parameters" },
        { "CDdpa22B", "Double Differential Pulse Amperometry" },
        { "CDpv2200", "Differential Pulse Voltammetry" },
        { "CDpv28", "Differential Pulse Voltammetry Parametes" },
    };
    for (const auto& [name, caption] : cases) {
        const VariantClass* c = FindClass(name);
        // Stops before c is dereferenced when a name has no row.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_STREQ(c->caption, caption) << name;
        // The caption is checked a second time through a built dialog, which shows that it gets
        // from the row through the model to the window unchanged.
        EXPECT_EQ(VariantDialog(ModelOf(*c)).Caption(), caption) << name;
    }
}

} // namespace
