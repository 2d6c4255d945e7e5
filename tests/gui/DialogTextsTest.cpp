// Every dialog draws its own texts: its caption, group boxes, column heads, labels, notes,
// buttons and list entries. Each class the application and the tools open is rendered through
// the Qt front end, in the states its callers give it, and the texts of its window are compared
// with data/dialog_texts.tsv, a table kept by hand: a line names the classes that draw a text, one or
// the classes of a family that share it (a button, a list of ranges), and each of them must draw it.
#include "gui/DialogClasses.h"
#include "gui/DialogRenderer.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "technique/variants/VariantClass.h"
#include "technique/variants/VariantDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ectest::Dialogs;

Dialogs Create(const std::string& name)
{
    if (variants::FindClass(name)) {
        // A class whose sensitivity list its record chooses, with each choice.
        Dialogs out;
        out.push_back(variants::VariantDialog::Create(name));
        if (static_cast<variants::VariantDialog&>(*out.front()).Member(variants::kSlotSensListSelector)) {
            for (int selector = 0; selector < 4; ++selector) {
                auto d = variants::VariantDialog::Create(name);
                d->Member(variants::kSlotSensListSelector)->i = selector;
                out.push_back(std::move(d));
            }
        }
        return out;
    }
    const auto it = ectest::DialogClasses().find(name);
    return it == ectest::DialogClasses().end() ? Dialogs() : it->second();
}

// A text as compared: without mnemonics, runs of blanks as one, and without the leaders and the
// colon towards its control.
std::string Normal(const QString& text)
{
    QString s = text;
    s.replace("&&", QChar(0x1));
    s.remove('&');
    s.replace(QChar(0x1), '&');
    s = s.simplified();
    while (!s.isEmpty() && (s.back() == '.' || s.back() == ':' || s.back() == ' '))
        s.chop(1);
    return s.toStdString();
}

// Every text the rendered window draws: its caption, labels and fixed texts, group boxes,
// buttons and the entries of its lists (each line of a text of several lines too).
std::set<std::string> DrawnTexts(plat::Dialog& dialog)
{
    gui::DialogRenderer r(dialog);
    r.Open();
    QDialog* w = r.Window();
    std::set<std::string> drawn;
    const auto add = [&](const QString& text) {
        drawn.insert(Normal(text));
        for (const QString& line : text.split('\n'))
            drawn.insert(Normal(line));
    };
    add(w->windowTitle());
    for (const QLabel* l : w->findChildren<QLabel*>())
        add(l->text());
    for (const QGroupBox* g : w->findChildren<QGroupBox*>())
        add(g->title());
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
        add(b->text());
    for (const QComboBox* c : w->findChildren<QComboBox*>()) {
        for (int i = 0; i < c->count(); ++i)
            add(c->itemText(i));
    }
    for (const QListWidget* l : w->findChildren<QListWidget*>()) {
        for (int i = 0; i < l->count(); ++i)
            add(l->item(i)->text());
    }
    return drawn;
}

struct Expected
{
    std::vector<std::string> classes;
    std::string text;
};

std::vector<Expected> ReadTable()
{
    std::vector<Expected> out;
    std::ifstream in(std::string(EC_SOURCE_DIR) + "/tests/gui/data/dialog_texts.tsv");
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        Expected e;
        std::stringstream classes(line.substr(0, tab));
        for (std::string c; std::getline(classes, c, ',');)
            e.classes.push_back(c);
        e.text = line.substr(tab + 1);
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace

TEST(DialogTextsSlow, EveryDialogDrawsItsTexts)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    plat::ScriptedUi ui;
    plat::SetUi(&ui);
    // What every class draws, the per-series rows and the others, in each state it is given.
    std::vector<std::string> names;
    for (const variants::Family& f : variants::Families()) {
        for (const variants::VariantClass& c : f.classes())
            names.push_back(c.name);
    }
    for (const auto& [name, make] : ectest::DialogClasses())
        names.push_back(name);
    std::map<std::string, std::set<std::string>> drawn;
    for (const std::string& name : names) {
        const Dialogs dialogs = Create(name);
        ASSERT_FALSE(dialogs.empty()) << name;
        std::set<std::string>& texts = drawn[name];
        for (const auto& dialog : dialogs) {
            ASSERT_NE(dialog, nullptr) << name;
            const std::set<std::string> shown = DrawnTexts(*dialog);
            texts.insert(shown.begin(), shown.end());
        }
    }
    plat::SetUi(nullptr);

    const std::vector<Expected> table = ReadTable();
    ASSERT_FALSE(table.empty());
    std::set<std::string> covered;
    std::vector<std::string> missing;
    for (const Expected& e : table) {
        const std::string text = Normal(QString::fromStdString(e.text));
        for (const std::string& name : e.classes) {
            const auto it = drawn.find(name);
            if (it == drawn.end()) {
                ADD_FAILURE() << "no dialog class " << name;
                continue;
            }
            covered.insert(name);
            if (it->second.count(text) == 0)
                missing.push_back(name + "\t" + e.text);
        }
    }
    std::string list;
    for (const std::string& m : missing)
        list += m + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts are not drawn by a class their line names:\n" << list;
    RecordProperty("classes", static_cast<int>(covered.size()));
    RecordProperty("texts", static_cast<int>(table.size()));
}
