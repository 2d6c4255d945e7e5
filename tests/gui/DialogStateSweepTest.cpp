// What a rendered window shows is what its dialog holds. Every dialog class of the application is
// opened through the Qt renderer and each of its handlers is set off through its widgets as a
// user would (check boxes twice, radio and push buttons, a list's or combo's next entry, a double
// click, a typed edit left with Tab, a scroll bar's arrow, a tree's item, each running timer, and
// OK); after each, and whenever an event loop runs inside a handler (a pump, a box, a chooser, a
// dialog it opens), every widget is compared with its control: texts, the three states of a
// check box, radio buttons, entries and selections, positions, enabled and shown. The Control
// dialogs run against the virtual instrument, with the iR test, the cell's actions and the self
// test on it. A dialog of the test's own has every kind of handler change its controls and then
// wait in each kind of loop.
#include "control/CIRComp2.h"
#include "doc/Globals.h"
#include "gui/DialogClasses.h"
#include "gui/DialogRenderer.h"
#include "gui/GuiControls.h"
#include "gui/QtFrontEnd.h"
#include "gui/QtUiHost.h"
#include "link/comport.h"
#include "platform/clock.h"
#include "platform/cmdtables.h"
#include "platform/pump.h"
#include "platform/ui.h"
#include "support/GuiTestSupport.h"
#include "support/TempHome.h"
#include "support/VirtualInstrument.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::ControlKind;

struct SweepGroup
{
    const char* name;
    std::vector<const char*> classes;
    /// The Control dialogs: their handlers run against the virtual instrument on COM1.
    bool onInstrument = false;
};

const SweepGroup kGroups[] = {
    { "Setup",
      { "WaitingDialog",
        "CAboutDlg",
        "CClock",
        "CDataInfo",
        "CMFCWindowsManagerDialogQEL",
        "CSystem2",
        "CTextForm",
        "CAutoScanProgress",
        "CListData",
        "CMacro",
        "CCleanPrm",
        "CDelayPrm",
        "CDropPrm",
        "CMrun",
        "CMrunPrm1",
        "CMrunPrm2",
        "CMrunPrm3",
        "CRunSta22C" } },
    { "Techniques",
      { "CActb",    "CAcv19C",  "CBe19C",   "CCa19F",   "CCa20F",   "CCc19C",    "CCp22C",     "CCpcr22C",
        "CCpcs22C", "CCv2200d", "CCv2202D", "CDdpa19C", "CDnpv19C", "CDpa19C",   "CDpa22C",    "CDpv19C",
        "CDpv20C",  "CEcn19C",  "CFtAcv",   "CGitt",    "CHmv19C",  "CImp19F",   "CImpSns19F", "CImpe19C",
        "CImpt19C", "CIpad19C", "CIt19F",   "CIt20F",   "CLsv19C",  "CLsv2202C", "CLvdt",      "CM1960",
        "CNpv19C",  "CNpv20C",  "COcpt19D", "CPac22C",  "CPac57C",  "CPitt",     "CPsa19B",    "CPxc22C",
        "CPxc57C",  "CScv19C",  "CScv20C",  "CSecm22C", "CSecm57C", "CShacv19C", "CSisecm",    "CSmpl",
        "CSpc22C",  "CSsf",     "CStep19E", "CSwv19C",  "CSwv20C",  "CTafel19C", "CTpa19C",    "CTpa2202B",
        "CZccc22C" } },
    { "Graphics",
      { "CColor",
        "CFileList",
        "CFontDlg",
        "CInstext",
        "COptCV2",
        "COptTafel",
        "COptionAC",
        "COptionCC",
        "COptionCV",
        "COptionGE",
        "COptionSECM",
        "COptionX",
        "CSemilog",
        "CXYPlot" } },
    { "DataProc", { "CBaseCorr", "CBaseline", "CCalib",   "CConvo",  "CCorr",     "CDeriv",    "CFt",       "CInsert",
                    "CInteg",    "CIpV",      "CListRep", "CMathOp", "CModifyCC", "CModifyCV", "CModifyGE", "CPeakGE",
                    "CPeakIt",   "CPolarR",   "CRemove",  "CReport", "CSmooth",   "CStdadd",   "CTimeDep" } },
    { "Sim",
      { "CCvSim", "CPacFit", "CSIPar", "CSimC", "CSimC0", "CSimC1", "CSimCC", "CSimCD", "CSimCvFit_K", "CSimDlg",
        "CSimEq", "CSimG",   "CSimK",  "CSimL", "CSimO",  "CSimQ",  "CSimR",  "CSimT",  "CSimVar",     "CSimW" } },
    { "Control",
      { "CCell",
        "CDownld",
        "CFilter19",
        "CIRComp2",
        "CMplexer",
        "COpenCirE",
        "COther",
        "CPreCond",
        "CPurgePrm",
        "CRde",
        "CSelftest",
        "CStep",
        "CStepPrm",
        "CStirPrm",
        "CStrip",
        "CTest19F",
        "CCloseLp",
        "CStepper2" },
      true },
};

// A dialog whose every handler (a button, a check box, a radio button, a list, a combo box, an
// edit left, its timer and OK) changes its controls, a box among them to each of its three
// states, and then waits in an event loop of one kind: a pump, a box, a file chooser or a dialog
// of its own.
class WaitingDialog : public plat::Dialog
{
public:
    enum Wait { Pump, Box, Chooser, Nested };
    enum {
        kRead = 10,
        kBox = 11,
        kFirst = 12,
        kSecond = 13,
        kEdit = 14,
        kList = 15,
        kBar = 16,
        kRun = 17,
        kKind = 18,
        kNote = 19
    };

    explicit WaitingDialog(Wait wait)
        : Dialog(990, "Waiting")
        , m_wait(wait)
    {
        AddStatic(kRead, "Count");
        AddCheck(kBox, "Box");
        AddRadios(kFirst, { "First", "Second" });
        AddEdit(kEdit, "Edit");
        AddList(kList, "List").Entries({ "a", "b", "c" });
        AddProgress(kBar, "Bar");
        AddButton(kRun, "Run");
        AddCombo(kKind, "Kind").Entries({ "x", "y" });
        AddNote("Note", kNote);
        AddOkCancel(false);
        OnClicked(kRun, [this] { ChangeAndWait(); });
        OnClicked(kBox, [this] { ChangeAndWait(); });
        OnRange(plat::Notify::Clicked, kFirst, kSecond, [this](int) { ChangeAndWait(); });
        OnSelChange(kList, [this] { ChangeAndWait(); });
        OnSelChange(kKind, [this] { ChangeAndWait(); });
        On(plat::Notify::KillFocus, kEdit, [this] { ChangeAndWait(); });
    }

protected:
    bool OnInitDialog() override
    {
        Dialog::OnInitDialog();
        SetTimer(1, 60000);
        return true;
    }
    void OnTimer(int) override { ChangeAndWait(); }
    void OnOK() override
    {
        ChangeAndWait();
        Dialog::OnOK();
    }

private:
    void ChangeAndWait()
    {
        if (m_waiting)
            return;
        ++m_count;
        SetText(kRead, std::to_string(m_count));
        SetCheck(kBox, m_count % 3);
        CheckRadio(kFirst, kSecond, m_count % 2 ? kSecond : kFirst);
        SetText(kEdit, "e" + std::to_string(m_count));
        SetCurSel(kList, m_count % 3);
        SetPos(kBar, m_count % 100);
        SetCurSel(kKind, m_count % 2);
        Show(kNote, m_count % 2 == 0);
        Enable(kRun, m_count % 4 != 3);
        m_waiting = true;
        switch (m_wait) {
        case Pump:
            // A handler that waits on an instrument pumps again and again.
            for (const auto start = plat::MonotonicMs(); plat::MonotonicMs() - start < 30;)
                plat::PumpMessages();
            break;
        case Box:
            (void)plat::ShowMessage("Waiting", "Box");
            break;
        case Chooser: {
            plat::FileDialogRequest request;
            request.title = "Chooser";
            (void)plat::Ui().ChooseFile(request);
            break;
        }
        case Nested: {
            plat::Dialog nested(991, "Nested");
            nested.SetCaption("Nested");
            (void)nested.DoModal();
            break;
        }
        }
        m_waiting = false;
    }

    Wait m_wait;
    int m_count = 0;
    bool m_waiting = false;
};

// The test's own dialogs, beside the application's classes.
const std::map<std::string, ectest::DialogFactory>& Fixtures()
{
    static const std::map<std::string, ectest::DialogFactory> fixtures = {
        { "WaitingDialog",
          [] {
              ectest::Dialogs out;
              for (auto wait :
                   { WaitingDialog::Pump, WaitingDialog::Box, WaitingDialog::Chooser, WaitingDialog::Nested })
                  out.push_back(std::make_unique<WaitingDialog>(wait));
              return out;
          } },
    };
    return fixtures;
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString NoMnemonic(const QString& s)
{
    return Q(plat::StripMnemonic(s.toStdString()));
}

QStringList EntriesOf(const plat::Control& c)
{
    QStringList list;
    for (const auto& e : c.entries)
        list << Q(e);
    return list;
}

QWidget* WidgetOf(QWidget* window, const plat::Dialog& d, int index)
{
    const plat::Control& c = d.Controls()[static_cast<std::size_t>(index)];
    const QString name =
        c.id == plat::kIdStatic ? QStringLiteral("static_%1").arg(index) : gui::DialogRenderer::ObjectName(c.id);
    return window->findChild<QWidget*>(name);
}

// What a widget shows that its control does not hold, one line each; empty when they agree.
std::vector<std::string> Differences(const plat::Dialog& d, QDialog* window)
{
    std::vector<std::string> out;
    const auto& controls = d.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const plat::Control& c = controls[i];
        if (c.id != plat::kIdStatic && d.IndexOf(c.id) != static_cast<int>(i))
            continue; // a second control of one id is named like the first
        QWidget* w = WidgetOf(window, d, static_cast<int>(i));
        const std::string name = "#" + std::to_string(c.id) + " '" + c.label + "'";
        const auto differ = [&](const std::string& what, const QString& shown, const QString& held) {
            if (shown != held)
                out.push_back(name + " " + what + ": shows '" + shown.toStdString() + "', holds '" + held.toStdString()
                              + "'");
        };
        if (!w) {
            out.push_back(name + ": no widget");
            continue;
        }
        switch (c.kind) {
        case ControlKind::Edit:
            if (auto* e = qobject_cast<QLineEdit*>(w))
                differ("text", e->text(), Q(c.text));
            else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                differ("text", p->toPlainText(), Q(c.text).replace("\r\n", "\n"));
            break;
        case ControlKind::Check: {
            auto* b = static_cast<QCheckBox*>(w);
            differ("text", b->text(), Q(c.text));
            differ("state",
                   QString::number(b->checkState() == Qt::Checked                ? 1
                                       : b->checkState() == Qt::PartiallyChecked ? 2
                                                                                 : 0),
                   QString::number(c.check));
            break;
        }
        case ControlKind::Radio: {
            auto* b = static_cast<QAbstractButton*>(w);
            differ("text", b->text(), Q(c.text));
            differ("state", QString::number(b->isChecked() ? 1 : 0), QString::number(c.check == 1 ? 1 : 0));
            break;
        }
        case ControlKind::Button:
            differ("text", static_cast<QAbstractButton*>(w)->text(), Q(c.text));
            break;
        case ControlKind::Combo: {
            auto* b = static_cast<QComboBox*>(w);
            QStringList shown;
            for (int k = 0; k < b->count(); ++k)
                shown << b->itemText(k);
            differ("entries", shown.join('|'), EntriesOf(c).join('|'));
            differ("selection", QString::number(b->currentIndex()), QString::number(c.curSel));
            break;
        }
        case ControlKind::List:
        case ControlKind::MultiList: {
            auto* l = static_cast<QListWidget*>(w);
            QStringList shown;
            QStringList selected;
            for (int k = 0; k < l->count(); ++k) {
                shown << l->item(k)->text();
                if (l->item(k)->isSelected())
                    selected << QString::number(k);
            }
            QStringList held;
            if (c.kind == ControlKind::MultiList) {
                for (int k : c.selected)
                    held << QString::number(k);
            } else if (c.curSel >= 0) {
                held << QString::number(c.curSel);
            }
            differ("entries", shown.join('|'), EntriesOf(c).join('|'));
            differ("selection", selected.join(','), held.join(','));
            break;
        }
        case ControlKind::Static:
            differ("text", static_cast<QLabel*>(w)->text(), Q(c.text));
            break;
        case ControlKind::Note:
            differ("text", NoMnemonic(static_cast<QLabel*>(w)->text()), NoMnemonic(Q(c.text)));
            break;
        case ControlKind::Group:
            differ("title", static_cast<QGroupBox*>(w)->title(), Q(c.text));
            break;
        case ControlKind::ScrollBar:
        case ControlKind::Progress: {
            const int value = c.kind == ControlKind::ScrollBar ? static_cast<QScrollBar*>(w)->value()
                                                               : static_cast<QProgressBar*>(w)->value();
            differ("position", QString::number(value), QString::number(c.pos));
            break;
        }
        case ControlKind::Tree: {
            auto* t = static_cast<QTreeWidget*>(w);
            QStringList shown;
            for (QTreeWidgetItemIterator it(t); *it; ++it) {
                shown << (*it)->text(0) + ((*it)->isExpanded() && (*it)->childCount() ? "+" : "")
                        + ((*it)->isSelected() ? "*" : "");
            }
            QStringList held;
            for (const plat::TreeItem& item : c.items) {
                const bool hasChildren = std::any_of(
                    c.items.begin(), c.items.end(), [&](const plat::TreeItem& o) { return o.parent == item.handle; });
                held << Q(item.text) + (item.expanded && hasChildren ? "+" : "")
                        + (item.handle == c.selectedItem ? "*" : "");
            }
            differ("items", shown.join('|'), held.join('|'));
            break;
        }
        }
        if (c.kind != ControlKind::Group)
            differ("enabled", QString::number(w->isEnabled()), QString::number(c.enabled));
        differ("shown", QString::number(!w->isHidden()), QString::number(c.visible));
    }
    if (window->windowTitle() != Q(d.Caption()))
        out.push_back("caption: shows '" + window->windowTitle().toStdString() + "', holds '" + d.Caption() + "'");
    return out;
}

// One dialog of a class in its renderer, made again when a handler ended the one before.
struct Opened
{
    std::unique_ptr<plat::Dialog> dialog;
    std::unique_ptr<gui::DialogRenderer> renderer;
};

class DialogStateSweepSlow : public testing::TestWithParam<SweepGroup>
{
protected:
    void SetUp() override
    {
        ectest::EnsureAppWithScreen(1600, 1200);
        m_frontEnd = std::make_unique<gui::QtFrontEnd>();
        plat::SetUi(&m_host);
        if (GetParam().onInstrument) {
            m_vi = std::make_unique<ectest::VirtualInstrument>(std::vector<std::string>{ "--cell", "redox" });
            ASSERT_NO_FATAL_FAILURE(ectest::Connect(*m_vi));
        }
        // Boxes, choosers and dialogs that a handler opens are answered from the event loop they
        // run; the dialog under test is compared whenever a loop runs inside its handler.
        m_poller.setInterval(5);
        QObject::connect(&m_poller, &QTimer::timeout, [this] { Poll(); });
        m_poller.start();
    }

    void TearDown() override
    {
        m_poller.stop();
        m_open = {};
        plat::SetUi(nullptr);
        g_hComPort.Close();
        g_iLinkOk = 0;
        m_frontEnd.reset();
    }

    void Poll()
    {
        if (m_acting.empty() || !m_open.renderer)
            return;
        QDialog* window = m_open.renderer->Window();
        QWidget* modal = QApplication::activeModalWidget();
        // A window that does not show yet (a box of the dialog's opening) shows nothing to compare.
        if (window->isVisible() && !m_open.dialog->IsEnded()) {
            if (modal && modal != window)
                Compare("while " + m_acting + " waits on '" + modal->windowTitle().toStdString() + "'");
            else
                Compare("while " + m_acting + " runs");
        }
        if (!modal || modal == window)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* b = box->escapeButton() ? box->escapeButton() : box->defaultButton();
            if (!b && !box->buttons().isEmpty())
                b = box->buttons().front();
            if (b)
                b->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    }

    void Compare(const std::string& when)
    {
        for (const std::string& d : Differences(*m_open.dialog, m_open.renderer->Window()))
            m_found.push_back(m_class + " " + when + ": " + d);
    }

    /// Opens the state-th dialog that make builds.
    void Open(const ectest::DialogFactory& make, std::size_t state)
    {
        m_open = {};
        ectest::Dialogs made = make();
        ASSERT_LT(state, made.size()) << m_class;
        m_open.dialog = std::move(made[state]);
        // The iR test searches its level up to 20 %, which keeps it short.
        if (auto* ir = dynamic_cast<CIRComp2*>(m_open.dialog.get()))
            ir->m_fCompLevel = 20.0f;
        m_open.renderer = std::make_unique<gui::DialogRenderer>(*m_open.dialog);
        m_acting = "opening";
        m_open.renderer->Open();
        m_acting.clear();
        if (!m_open.dialog->IsEnded())
            m_open.renderer->Window()->show();
        Compare("on opening");
    }

    /// Runs a user's action on the open dialog and compares its widgets after it.
    void Act(const std::string& what, const std::function<void()>& action)
    {
        m_acting = what;
        action();
        QCoreApplication::processEvents();
        m_acting.clear();
        if (m_open.renderer && !m_open.dialog->IsEnded())
            Compare("after " + what);
        ++m_actions;
    }

    /// Each control that takes an action gets it, in tab order; then the timers, OK and Cancel.
    void Sweep(const ectest::DialogFactory& make, std::size_t state)
    {
        ASSERT_NO_FATAL_FAILURE(Open(make, state));
        const std::size_t count = m_open.dialog->Controls().size();
        for (std::size_t i = 0; i < count; ++i) {
            if (m_open.dialog->IsEnded()) {
                ASSERT_NO_FATAL_FAILURE(Open(make, state));
            }
            const plat::Control c = m_open.dialog->Controls()[i];
            if (!c.enabled || !c.visible || c.id == plat::kIdStatic || c.id == plat::kIdOk || c.id == plat::kIdCancel)
                continue;
            QWidget* w = WidgetOf(m_open.renderer->Window(), *m_open.dialog, static_cast<int>(i));
            if (!w)
                continue;
            ActOn(c, w);
        }
        if (m_open.dialog->IsEnded()) {
            ASSERT_NO_FATAL_FAILURE(Open(make, state));
        }
        for (QTimer* timer : m_open.renderer->findChildren<QTimer*>()) {
            if (!timer->isActive() || m_open.dialog->IsEnded())
                continue;
            Act("timer", [&] {
                bool fired = false;
                const QMetaObject::Connection seen = QObject::connect(timer, &QTimer::timeout, [&] { fired = true; });
                timer->start(0);
                QElapsedTimer clock;
                clock.start();
                while (!fired && clock.elapsed() < 20000)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                QObject::disconnect(seen);
            });
        }
        for (const int id : { plat::kIdOk, plat::kIdCancel }) {
            if (m_open.dialog->IsEnded())
                break;
            if (auto* b = m_open.renderer->Window()->findChild<QAbstractButton*>(gui::DialogRenderer::ObjectName(id));
                b && b->isVisible() && b->isEnabled())
                Act(id == plat::kIdOk ? "OK" : "Cancel", [b] { b->click(); });
        }
        m_open = {};
    }

    void ActOn(const plat::Control& c, QWidget* w)
    {
        const std::string name = "#" + std::to_string(c.id);
        switch (c.kind) {
        case ControlKind::Check:
            Act("click " + name, [w] { static_cast<QAbstractButton*>(w)->click(); });
            if (!m_open.dialog->IsEnded() && w->isEnabled() && w->isVisible())
                Act("second click " + name, [w] { static_cast<QAbstractButton*>(w)->click(); });
            break;
        case ControlKind::Radio:
        case ControlKind::Button:
            Act("click " + name, [w] { static_cast<QAbstractButton*>(w)->click(); });
            break;
        case ControlKind::Edit:
            Act("type and leave " + name, [this, w] {
                if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly())
                    e->setText(e->text() + " ");
                else if (auto* p = qobject_cast<QPlainTextEdit*>(w); p && !p->isReadOnly())
                    p->setPlainText(p->toPlainText() + " ");
                if (m_open.dialog->IsEnded())
                    return;
                QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                QCoreApplication::sendEvent(w, &leave);
            });
            break;
        case ControlKind::Combo: {
            auto* b = static_cast<QComboBox*>(w);
            if (b->count() > 1)
                Act("pick in " + name, [b] { b->setCurrentIndex((b->currentIndex() + 1) % b->count()); });
            break;
        }
        case ControlKind::List:
        case ControlKind::MultiList: {
            auto* l = static_cast<QListWidget*>(w);
            if (l->count() == 0)
                break;
            if (c.kind == ControlKind::MultiList) {
                Act("toggle in " + name, [l] { l->item(0)->setSelected(!l->item(0)->isSelected()); });
            } else {
                Act("pick in " + name, [l] { l->setCurrentRow((l->currentRow() + 1) % l->count()); });
            }
            if (!m_open.dialog->IsEnded() && l->isVisible() && l->isEnabled() && l->currentItem())
                Act("double click in " + name, [l] { emit l->itemDoubleClicked(l->currentItem()); });
            break;
        }
        case ControlKind::ScrollBar:
            Act("arrow of " + name,
                [w] { static_cast<QScrollBar*>(w)->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
            break;
        case ControlKind::Tree: {
            auto* t = static_cast<QTreeWidget*>(w);
            if (t->topLevelItemCount() == 0)
                break;
            QTreeWidgetItem* first = t->topLevelItem(0);
            if (first->childCount() > 0)
                Act("expand in " + name, [first] { first->setExpanded(!first->isExpanded()); });
            if (!m_open.dialog->IsEnded() && t->topLevelItemCount() > 1)
                Act("pick in " + name, [t] { t->setCurrentItem(t->topLevelItem(1)); });
            break;
        }
        default:
            break;
        }
    }

    std::unique_ptr<gui::QtFrontEnd> m_frontEnd;
    gui::QtUiHost m_host;
    ectest::TempHome m_home;
    std::unique_ptr<ectest::VirtualInstrument> m_vi;
    QTimer m_poller;
    Opened m_open;
    std::string m_class;
    std::string m_acting;
    std::vector<std::string> m_found;
    int m_actions = 0;
};

TEST_P(DialogStateSweepSlow, WidgetsShowTheDialogStateAfterEveryHandler)
{
    for (const char* name : GetParam().classes) {
        const auto& classes = Fixtures().count(name) ? Fixtures() : ectest::DialogClasses();
        const auto it = classes.find(name);
        ASSERT_NE(it, classes.end()) << name;
        // An application class as its callers first build it (the other states change its lists,
        // not its handlers); the fixture in each of its waits.
        const std::size_t states = &classes == &Fixtures() ? it->second().size() : 1;
        for (std::size_t state = 0; state < states; ++state) {
            m_class = std::string(name) + (states > 1 ? "[" + std::to_string(state) + "]" : "");
            ASSERT_NO_FATAL_FAILURE(Sweep(it->second, state));
        }
    }
    std::string list;
    for (const std::string& f : m_found)
        list += f + "\n";
    EXPECT_TRUE(m_found.empty()) << m_found.size() << " differences in " << m_actions << " actions:\n" << list;
    RecordProperty("actions", m_actions);
}

INSTANTIATE_TEST_SUITE_P(Groups,
                         DialogStateSweepSlow,
                         testing::ValuesIn(kGroups),
                         [](const testing::TestParamInfo<SweepGroup>& info) { return std::string(info.param.name); });

} // namespace

// The iR test on the redox cell leaves "iR Compensation for Next Run" drawn checked, as its state
// is; each click then draws what the state becomes. The window after the test is kept as
// ir-after-test.png in $EC_SCREENSHOT_DIR.
TEST(IrTestWindowSlow, NextRunBoxFollowsTheTestAndEachClick)
{
    ectest::EnsureAppWithScreen(1600, 1200);
    ectest::TempHome home;
    gui::QtFrontEnd frontEnd;
    gui::QtUiHost host;
    plat::SetUi(&host);
    ectest::VirtualInstrument vi({ "--cell", "redox" });
    ASSERT_NO_FATAL_FAILURE(ectest::Connect(vi));
    // The range a new document's setup runs at (1e-6 A/V); a level up to 20 % keeps the test short.
    CIRComp2 dialog;
    dialog.m_iTestRange = 6;
    dialog.m_fCompLevel = 20.0f;
    gui::DialogRenderer renderer(dialog);
    renderer.Open();
    QDialog* window = renderer.Window();
    window->show();
    auto* box = ectest::Control<QCheckBox>(window, CIRComp2::kIdNextRun);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);

    ectest::Control<QPushButton>(window, CIRComp2::kIdTest)->click();
    EXPECT_EQ(dialog.m_iTestDone, 1);
    EXPECT_EQ(dialog.m_iCompNextRun, 1);
    EXPECT_EQ(ectest::Edit(window, CIRComp2::kIdResistance)->text(), "100.00");
    EXPECT_EQ(box->checkState(), Qt::Checked);
    ectest::Keep(window->grab().toImage(), "ir-after-test");
    for (const int expected : { 0, 1 }) {
        box->click();
        EXPECT_EQ(dialog.m_iCompNextRun, expected);
        EXPECT_EQ(dialog.GetCheck(CIRComp2::kIdNextRun), expected);
        EXPECT_EQ(box->checkState(), expected ? Qt::Checked : Qt::Unchecked);
    }
    g_hComPort.Close();
    g_iLinkOk = 0;
    plat::SetUi(nullptr);
}
