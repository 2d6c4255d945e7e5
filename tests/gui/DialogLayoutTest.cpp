// Rendered dialogs on a 1600 x 1000 screen (offscreen): every dialog fits the screen's available
// area with its OK and Cancel buttons on it (Setup > System takes two columns), controls with
// template positions stand at them; fixed texts show their mnemonic instead of an "&", and the
// technique selector opens with the focus in its list, where typing "cv" chooses CV. The selector
// shows all its techniques without scrolling, its tree in the list's place and size; a list asked
// for more rows than the screen holds scrolls instead of the window outgrowing the screen; a
// dialog that sizes its window to its rows opens at that height.
#include "app/CAboutDlg.h"
#include "app/CClock.h"
#include "app/CDataInfo.h"
#include "app/CSystem2.h"
#include "control/CCell.h"
#include "control/CFilter19.h"
#include "control/CIRComp2.h"
#include "control/CDownld.h"
#include "control/CMplexer.h"
#include "control/COther.h"
#include "control/CPreCond.h"
#include "control/CPurgePrm.h"
#include "control/CStep.h"
#include "control/CStepPrm.h"
#include "control/CStrip.h"
#include "datafile/CTextForm.h"
#include "dataproc/CPeakGE.h"
#include "dataproc/CPeakIt.h"
#include "engine/CCleanPrm.h"
#include "engine/CDelayPrm.h"
#include "engine/CDropPrm.h"
#include "engine/CMrun.h"
#include "engine/CMrunPrm1.h"
#include "engine/CMrunPrm2.h"
#include "engine/CMrunPrm3.h"
#include "engine/CRunSta22C.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "link/CAutoScanProgress.h"
#include "macro/CMacro.h"
#include "sim/cv/CSimCvFit_K.h"
#include "sim/cv/CSimK.h"
#include "sim/cv/CSimRowDialogs.h"
#include "support/GuiTestSupport.h"
#include "technique/CCv2200d.h"
#include "technique/CCv2202D.h"
#include "technique/CLsv19C.h"
#include "technique/CLsv2202C.h"
#include "technique/CM1960.h"
#include "technique/CScv19C.h"
#include "technique/CScv20C.h"
#include "technique/CTafel19C.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ectest::Make;
using gui::DialogRenderer;

struct DialogCase
{
    const char* name;
    std::function<std::unique_ptr<plat::Dialog>()> make;
};

void SaveShot(QWidget* w, const char* name)
{
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        w->grab().save(QString::fromStdString(std::string(dir) + "/" + name));
}

// Opens the rendered dialog and shows its window; nullptr when it does not show.
QDialog* Shown(DialogRenderer& r)
{
    r.Open();
    QDialog* w = r.Window();
    w->show();
    return ectest::WaitFor([&] { return w->isVisible(); }) ? w : nullptr;
}

QRect Available(QWidget* w)
{
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

} // namespace

TEST(DialogLayout, EveryDialogFitsTheScreenWithItsButtons)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    const DialogCase cases[] = {
        { "system", Make<CSystem2> },         { "selector", Make<CM1960> },     { "cv", Make<CCv2200d> },
        { "cv2", Make<CCv2202D> },            { "lsv", Make<CLsv19C> },         { "lsv2", Make<CLsv2202C> },
        { "scv", Make<CScv19C> },             { "scv2", Make<CScv20C> },        { "tafel", Make<CTafel19C> },
        { "datainfo", Make<CDataInfo> },      { "about", Make<CAboutDlg> },     { "clock", Make<CClock> },
        { "textformat", Make<CTextForm> },    { "autoscan", Make<CAutoScanProgress> },
        { "repetitive", Make<CMrun> },        { "runstatus", Make<CRunSta22C> }, { "multiplexer", Make<CMplexer> },
        { "interval", Make<CMrunPrm1> },      { "runprompt", Make<CMrunPrm2> }, { "trigger", Make<CMrunPrm3> },
        { "cellon", Make<CCleanPrm> },        { "delay", Make<CDelayPrm> },     { "drops", Make<CDropPrm> },
        { "cell", Make<CCell> },              { "step", Make<CStep> },          { "stepprompt", Make<CStepPrm> },
        { "purge", Make<CPurgePrm> },         { "precond", Make<CPreCond> },    { "strip", Make<CStrip> },
        { "other", Make<COther> },            { "firmware", Make<CDownld> },    { "filter", Make<CFilter19> },
        { "ircomp", Make<CIRComp2> },         { "peakge", Make<CPeakGE> },      { "peakit", Make<CPeakIt> },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = c.make();
        DialogRenderer r(*dialog);
        r.Open();
        QDialog* w = r.Window();
        w->show();
        ASSERT_TRUE(ectest::WaitFor([&] { return w->isVisible(); }));
        const QRect screen = Available(w);
        EXPECT_LE(w->frameGeometry().height(), screen.height());
        EXPECT_LE(w->frameGeometry().width(), screen.width());
        // The closing buttons lie inside the window, on the screen.
        for (int id : { plat::kIdOk, plat::kIdCancel }) {
            auto* button = w->findChild<QPushButton*>(DialogRenderer::ObjectName(id));
            if (!button || !button->isVisibleTo(w))
                continue;
            const QRect at(button->mapTo(w, QPoint(0, 0)), button->size());
            EXPECT_TRUE(w->rect().contains(at)) << id;
        }
        if (std::string(c.name) == "system") {
            // 31 controls in 7 groups: two columns on a 1000 pixel screen.
            auto* columns = qobject_cast<QHBoxLayout*>(w->findChild<QWidget*>("dialog_content")->layout());
            ASSERT_NE(columns, nullptr);
            EXPECT_GE(columns->count(), 2);
            SaveShot(w, "setup_system.png");
        }
        const std::string name = c.name;
        if (name == "multiplexer" || name == "trigger" || name == "drops" || name == "cell" || name == "firmware"
            || name == "step" || name == "filter" || name == "ircomp" || name == "peakge" || name == "peakit")
            SaveShot(w, (std::string(c.name) + ".png").c_str());
        w->hide();
    }
}

TEST(DialogLayout, TemplatePositionsPlaceTheControls)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    CAutoScanProgress progress;
    DialogRenderer r(progress);
    QDialog* w = Shown(r);
    ASSERT_NE(w, nullptr);
    auto* bar = w->findChild<QProgressBar*>(DialogRenderer::ObjectName(CAutoScanProgress::kIdProgress));
    ASSERT_NE(bar, nullptr);
    // At (7, 18), 172 x 14 dialog units of the window's font.
    const QFontMetricsF metrics(w->font());
    EXPECT_NEAR(bar->width(), 172 * metrics.averageCharWidth() / 4, 1.0);
    EXPECT_NEAR(bar->height(), 14 * metrics.height() / 8, 1.0);
    EXPECT_NEAR(bar->x(), 7 * metrics.averageCharWidth() / 4, 1.0);
    w->hide();

    // The macro dialog's OK, Cancel and Help head its column of buttons, above Read.
    CMacro macro;
    DialogRenderer m(macro);
    QDialog* mw = Shown(m);
    ASSERT_NE(mw, nullptr);
    const auto button = [&](int id) { return mw->findChild<QPushButton*>(DialogRenderer::ObjectName(id)); };
    const QPushButton* read = button(CMacro::kIdRead);
    ASSERT_NE(read, nullptr);
    int above = read->y();
    for (int id : { plat::kIdHelp, plat::kIdCancel, plat::kIdOk }) {
        SCOPED_TRACE(id);
        const QPushButton* b = button(id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->x(), read->x());
        EXPECT_LT(b->y(), above);
        above = b->y();
    }
    // Its editor keeps a long line whole and scrolls it sideways.
    auto* editor = mw->findChild<QPlainTextEdit*>(DialogRenderer::ObjectName(CMacro::kIdEditor));
    ASSERT_NE(editor, nullptr);
    editor->setPlainText(QString("note:") + QString(400, 'x') + "\nei:0.5");
    QApplication::processEvents();
    EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_GT(editor->horizontalScrollBar()->maximum(), 0);
    SaveShot(mw, "macro_command.png");
    mw->hide();
}

TEST(DialogLayout, SelectorTakesTypedLettersInItsListAndShowsNoAmpersand)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    CM1960 selector;
    selector.m_iTechnique = 14;
    DialogRenderer r(selector);
    r.Open();
    QDialog* w = r.Window();
    w->show();
    w->activateWindow();
    auto* list = w->findChild<QListWidget*>(DialogRenderer::ObjectName(1120));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ectest::WaitFor([&] { return QApplication::focusWidget() == list; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");

    // The fixed text over the list: its "&" is the mnemonic of the list, not a character.
    QLabel* heading = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (l->text().contains("Technique Selection"))
            heading = l;
    }
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->buddy(), list);

    for (const char* key : { "c", "v" }) {
        QKeyEvent press(QEvent::KeyPress, key[0] - 'a' + Qt::Key_A, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    EXPECT_TRUE(ectest::WaitFor([&] { return selector.m_iTechnique == 0; })) << selector.m_iTechnique;
    EXPECT_EQ(list->currentRow(), 0);
    w->hide();
}

namespace {

// Where a widget stands in its window.
QRect InWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Every row of the view lies inside its viewport, and it has nothing to scroll.
void ExpectEveryRowShown(QAbstractItemView* view, int rows)
{
    EXPECT_EQ(view->model()->rowCount(), rows);
    for (int i = 0; i < rows; ++i)
        EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->model()->index(i, 0)))) << i;
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
}

} // namespace

TEST(DialogLayout, SelectorShowsEveryTechniqueAndItsTreeInTheListsPlace)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    CM1960 selector;
    selector.m_iTechnique = 26; // Open Circuit Potential - Time, the last row
    DialogRenderer r(selector);
    QDialog* w = Shown(r);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Available(w).contains(w->frameGeometry()));
    EXPECT_EQ(w->findChild<QWidget*>("dialog_scroll"), nullptr);

    auto* list = ectest::Control<QListWidget>(w, CM1960::IDC_LIST);
    ASSERT_NE(list, nullptr);
    ExpectEveryRowShown(list, 34);
    // The selected row is marked across the list's whole width.
    ASSERT_TRUE(list->item(33)->isSelected());
    EXPECT_EQ(list->visualItemRect(list->item(33)).width(), list->viewport()->width());
    SaveShot(w, "technique_selector.png");

    // Polarographic Mode under the list, View as tree beside it.
    auto* polarographic = ectest::Control<QWidget>(w, CM1960::IDC_POLAROGRAPHIC);
    auto* viewAsTree = ectest::Control<QCheckBox>(w, CM1960::IDC_VIEW_AS_TREE);
    ASSERT_TRUE(polarographic && viewAsTree);
    const QRect listAt = InWindow(list);
    EXPECT_GE(InWindow(polarographic).top(), listAt.bottom());
    EXPECT_EQ(InWindow(viewAsTree).center().y(), InWindow(polarographic).center().y());
    EXPECT_GT(InWindow(viewAsTree).left(), InWindow(polarographic).right());

    // The tree shows in the list's place at its size, and the window keeps its size.
    const QSize window = w->size();
    viewAsTree->click();
    auto* tree = ectest::Control<QTreeWidget>(w, CM1960::IDC_TREE);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(ectest::WaitFor([&] { return tree->isVisible() && !list->isVisible(); }));
    EXPECT_EQ(InWindow(tree), listAt);
    EXPECT_EQ(w->size(), window);
    SaveShot(w, "technique_selector_tree.png");
    w->hide();
}

// A list asked to show more rows than the screen holds.
struct LongList : plat::Dialog
{
    LongList()
        : Dialog(1, "Long List")
    {
        AddCheck(10, "Above");
        AddList(11, "Entries:");
        AddCheck(12, "Below");
        AddOkCancel();
    }
    bool OnInitDialog() override
    {
        for (int i = 0; i < 150; ++i)
            AddString(11, "Entry " + std::to_string(i));
        SetShownRows(11, GetCount(11));
        return Dialog::OnInitDialog();
    }
};

TEST(DialogLayout, RowsTheScreenCannotHoldScrollInTheList)
{
    // The list takes the height the screen leaves it and scrolls; the window stays on the screen
    // with everything else in one column.
    ectest::EnsureAppWithScreen(1600, 1000);
    LongList dialog;
    DialogRenderer r(dialog);
    QDialog* w = Shown(r);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Available(w).contains(w->frameGeometry()));
    EXPECT_EQ(w->findChild<QWidget*>("dialog_scroll"), nullptr);
    auto* list = ectest::Control<QListWidget>(w, 11);
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(list->height(), Available(w).height() / 2);
    const QRect ok = InWindow(ectest::Control<QWidget>(w, plat::kIdOk));
    EXPECT_TRUE(w->rect().contains(ok));
    EXPECT_GT(InWindow(ectest::Control<QWidget>(w, 12)).top(), InWindow(list).bottom());
    EXPECT_EQ(InWindow(ectest::Control<QWidget>(w, 12)).left(), InWindow(ectest::Control<QWidget>(w, 10)).left());
    w->hide();
}

namespace {

// A fixed text with a mnemonic and nothing after it that takes the focus.
struct LoneNote : plat::Dialog
{
    LoneNote()
        : Dialog(1, "Note")
    {
        AddNote("&Fixed && text");
    }
};

} // namespace

TEST(DialogLayout, FixedTextWithoutAControlAfterItShowsNoMnemonic)
{
    ectest::EnsureApp();
    LoneNote note;
    DialogRenderer r(note);
    r.Open();
    QLabel* label = nullptr;
    for (QLabel* l : r.Window()->findChildren<QLabel*>())
        label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "Fixed & text");
}

TEST(DialogLayout, DataInformationMarksOnlyTheStepsPerformed)
{
    // Smoothed data: of the eighteen steps the list names, only "Smoothing" stands out, focused
    // or not, and a click does not change that.
    ectest::EnsureAppWithScreen(1600, 1000);
    CDataInfo info;
    info.m_iProcessing[0] = 1;
    DialogRenderer r(info);
    QDialog* w = Shown(r);
    ASSERT_NE(w, nullptr);
    auto* list = w->findChild<QListWidget*>(DialogRenderer::ObjectName(CDataInfo::kIdProcessing));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), CDataInfo::kProcessingCount);
    const QColor dimmed = list->palette().color(QPalette::Disabled, QPalette::Text);
    auto marked = [&] {
        std::vector<int> rows;
        for (int i = 0; i < list->count(); ++i) {
            const bool dim = list->item(i)->foreground().color() == dimmed;
            EXPECT_NE(dim, list->item(i)->isSelected()) << i;
            if (list->item(i)->isSelected())
                rows.push_back(i);
        }
        return rows;
    };
    EXPECT_EQ(marked(), std::vector<int>{ 0 });
    SaveShot(w, "data_information.png");
    list->item(5)->setSelected(true);
    list->item(0)->setSelected(false);
    EXPECT_EQ(marked(), std::vector<int>{ 0 });
    w->hide();
}

// The simulation's row dialogs open as high as the rows in use ask, the closing buttons
// included: the E preset's species dialog is cut above its hidden rows, the rate constants of 13
// equations show them all, and so does the fit's parameter dialog of one reaction.
TEST(DialogLayout, RowDialogsTakeTheHeightTheirRowsAsk)
{
    ectest::EnsureAppWithScreen(1600, 1000);
    // The settings' rows start at 0; the fit's parameter dialog keeps reaction r in row r.
    const auto fill = [](char16_t(*rows)[CSimSettings::kEquationChars], int n, int first = 0) {
        for (int r = 0; r < n; ++r)
            std::copy_n(u"A+e=B", 6, rows[first + r]);
    };
    CSimC0 species;
    species.m_speciesCount = 2;
    species.m_speciesLetters[1] = u'A';
    species.m_speciesLetters[2] = u'B';
    fill(species.m_equationText, 1);
    DialogRenderer rs(species);
    QDialog* ws = Shown(rs);
    ASSERT_NE(ws, nullptr);
    const double uy = QFontMetricsF(ws->font()).height() / 8.0;
    EXPECT_EQ(species.WindowHeight(), 145);
    EXPECT_NEAR(ws->height(), 145 * uy, 2.0);
    EXPECT_TRUE(ws->rect().contains(InWindow(ectest::Control<QWidget>(ws, 350)))); // species B
    // Species 9 lies below the content's area, which the window cuts.
    const QRect content = InWindow(ws->findChild<QWidget*>("dialog_content"));
    EXPECT_GT(InWindow(ectest::Control<QWidget>(ws, 359)).top(), content.bottom());
    EXPECT_TRUE(ws->rect().contains(InWindow(ectest::Control<QWidget>(ws, plat::kIdOk))));
    SaveShot(ws, "sim_species_rows.png");
    ws->hide();

    CSimK rates;
    fill(rates.m_equationText, 13);
    DialogRenderer rr(rates);
    QDialog* wr = Shown(rr);
    ASSERT_NE(wr, nullptr);
    EXPECT_EQ(rates.WindowHeight(), 258);
    EXPECT_NEAR(wr->height(), 258 * uy, 2.0);
    EXPECT_TRUE(wr->rect().contains(InWindow(ectest::Control<QWidget>(wr, 364)))); // ko of row 13
    EXPECT_TRUE(wr->rect().contains(InWindow(ectest::Control<QWidget>(wr, plat::kIdOk))));
    SaveShot(wr, "sim_rate_rows.png");
    wr->hide();

    // The fit's parameters of one reaction: two rows' height, the window cut below them.
    CSimCvFit_K fit;
    fill(fit.m_equationText, 1, 1);
    DialogRenderer rf(fit);
    QDialog* wf = Shown(rf);
    ASSERT_NE(wf, nullptr);
    EXPECT_EQ(fit.WindowHeight(), 22 * 8);
    EXPECT_NEAR(wf->height(), 22 * 8 * uy, 2.0);
    EXPECT_TRUE(wf->rect().contains(InWindow(ectest::Control<QWidget>(wf, plat::kIdOk))));
    SaveShot(wf, "cv_fit_parameters.png");
    wf->hide();
}
