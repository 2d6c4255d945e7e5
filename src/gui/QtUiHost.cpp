#include "gui/QtUiHost.h"

#include "gui/DialogRenderer.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/stopsignals.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace gui {

namespace {

// A file dialog whose typed names without an extension take the extension of the filter chosen
// when the dialog is left.
class FilterSuffixDialog : public QFileDialog
{
public:
    FilterSuffixDialog(QWidget* parent, QStringList filters, std::vector<std::string> exts)
        : QFileDialog(parent)
        , m_filters(std::move(filters))
        , m_exts(std::move(exts))
    { }

    void accept() override
    {
        if (!m_exts.empty()) {
            const qsizetype index = m_filters.indexOf(selectedNameFilter());
            const bool known = index >= 0 && static_cast<std::size_t>(index) < m_exts.size();
            setDefaultSuffix(known ? QString::fromStdString(m_exts[static_cast<std::size_t>(index)]) : QString());
        }
        QFileDialog::accept();
    }

private:
    QStringList m_filters;
    std::vector<std::string> m_exts;
};

using Pair = std::pair<QMessageBox::StandardButton, plat::Answer>;

std::vector<Pair> ButtonsOf(plat::MsgButtons buttons)
{
    using plat::Answer;
    switch (buttons) {
    case plat::MsgButtons::Ok:
        return { { QMessageBox::Ok, Answer::Ok } };
    case plat::MsgButtons::OkCancel:
        return { { QMessageBox::Ok, Answer::Ok }, { QMessageBox::Cancel, Answer::Cancel } };
    case plat::MsgButtons::YesNo:
        return { { QMessageBox::Yes, Answer::Yes }, { QMessageBox::No, Answer::No } };
    case plat::MsgButtons::YesNoCancel:
        return { { QMessageBox::Yes, Answer::Yes },
                 { QMessageBox::No, Answer::No },
                 { QMessageBox::Cancel, Answer::Cancel } };
    case plat::MsgButtons::RetryCancel:
        return { { QMessageBox::Retry, Answer::Retry }, { QMessageBox::Cancel, Answer::Cancel } };
    case plat::MsgButtons::AbortRetryIgnore:
        return { { QMessageBox::Abort, Answer::Abort },
                 { QMessageBox::Retry, Answer::Retry },
                 { QMessageBox::Ignore, Answer::Ignore } };
    }
    return { { QMessageBox::Ok, Answer::Ok } };
}

QMessageBox::Icon IconOf(plat::MsgIcon icon)
{
    switch (icon) {
    case plat::MsgIcon::Error:
        return QMessageBox::Critical;
    case plat::MsgIcon::Warning:
        return QMessageBox::Warning;
    case plat::MsgIcon::Question:
        return QMessageBox::Question;
    case plat::MsgIcon::Information:
        return QMessageBox::Information;
    case plat::MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QColor ToQColor(plat::COLORREF c)
{
    return QColor(plat::GetRValue(c), plat::GetGValue(c), plat::GetBValue(c));
}

plat::COLORREF FromQColor(const QColor& c)
{
    return plat::RGB(c.red(), c.green(), c.blue());
}

// The swatch of the font chooser's colour button.
void PaintColorButton(QPushButton* button, const QColor& color)
{
    const bool dark = color.lightness() < 128;
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                              .arg(color.name(), dark ? QStringLiteral("white") : QStringLiteral("black")));
}

} // namespace

QStringList NameFiltersFrom(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        if (name.isEmpty() && patterns.isEmpty())
            break;
        QStringList globs;
        for (const QString& p : patterns.split(';', Qt::SkipEmptyParts))
            globs << (p.trimmed() == "*.*" ? QStringLiteral("*") : p.trimmed());
        // The name usually shows its patterns already; Qt reads them from the parentheses, so
        // they are written from the pattern part instead.
        const qsizetype open = name.lastIndexOf('(');
        if (open > 0 && name.endsWith(')'))
            name = name.left(open).trimmed();
        out << name + " (" + globs.join(' ') + ")";
    }
    return out;
}

plat::Answer QtUiHost::MessageBox(const plat::MessageBoxRequest& request)
{
    // The program ends on a signal: no one is there to answer. The box goes into the log and
    // takes the answer that goes on without a choice: Cancel, else No, else its default.
    if (plat::StopSignal() != 0) {
        const std::vector<Pair> set = ButtonsOf(request.buttons);
        plat::Log(plat::LogLevel::Warning,
                  "box not shown while the program stops: %s: %s",
                  request.caption.c_str(),
                  request.text.c_str());
        for (const plat::Answer wanted : { plat::Answer::Cancel, plat::Answer::No }) {
            for (const auto& pair : set) {
                if (pair.second == wanted)
                    return wanted;
            }
        }
        const int def = request.defaultButton >= 1 && request.defaultButton <= static_cast<int>(set.size())
            ? request.defaultButton - 1
            : 0;
        return set[static_cast<std::size_t>(def)].second;
    }
    QMessageBox box(IconOf(request.icon),
                    QString::fromStdString(request.caption),
                    QString::fromStdString(request.text),
                    QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    const std::vector<Pair> set = ButtonsOf(request.buttons);
    std::vector<std::pair<QPushButton*, plat::Answer>> buttons;
    for (const auto& [standard, answer] : set)
        buttons.emplace_back(box.addButton(standard), answer);
    const int def = request.defaultButton >= 1 && request.defaultButton <= static_cast<int>(set.size())
        ? request.defaultButton - 1
        : 0;
    box.setDefaultButton(buttons[static_cast<std::size_t>(def)].first);
    // Escape answers Cancel where there is one, and OK on a box with OK alone.
    for (const auto& [button, answer] : buttons) {
        if (answer == plat::Answer::Cancel || (set.size() == 1 && answer == plat::Answer::Ok))
            box.setEscapeButton(button);
    }
    box.exec();
    for (const auto& [button, answer] : buttons) {
        if (box.clickedButton() == button)
            return answer;
    }
    return buttons[static_cast<std::size_t>(def)].second;
}

void QtUiHost::Beep(plat::BeepKind)
{
    QApplication::beep();
}

namespace {

void LiftWaitCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// As a desktop pointer does, the wait cursor lasts until the pointer moves while the program
// takes events again (a run pumps them): each window's own pointer shows from then on.
class WaitCursorLifter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove && QApplication::overrideCursor())
            LiftWaitCursor();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void QtUiHost::SetCursor(int cursor)
{
    // The wait cursor stands over every window's own pointer until the command asks for another
    // shape or the pointer moves; the windows' own pointers come back then.
    if (cursor != plat::kCursorWait) {
        LiftWaitCursor();
        return;
    }
    if (!m_waitLifter) {
        m_waitLifter = std::make_unique<WaitCursorLifter>();
        QApplication::instance()->installEventFilter(m_waitLifter.get());
    }
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

plat::FileDialogResult QtUiHost::ChooseFile(const plat::FileDialogRequest& request)
{
    if (plat::StopSignal() != 0)
        return {};
    const QStringList filters = NameFiltersFrom(request.filter);
    FilterSuffixDialog dialog(QApplication::activeWindow(), filters, request.filterExts);
    dialog.setWindowTitle(!request.title.empty() ? QString::fromStdString(request.title)
                              : request.save     ? QStringLiteral("Save As")
                                                 : QStringLiteral("Open"));
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save              ? QFileDialog::AnyFile
                           : request.multiSelect ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
    if (!request.defaultExt.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    // The platform's own dialogs do not ask the dialog which extension a typed name takes.
    if (!request.filterExts.empty())
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // With no folder asked for, the working folder: Qt's own choice would be the folder of whatever
    // file dialog was last accepted (a printed PDF file's among them).
    dialog.setDirectory(request.initialFolder.empty() ? QDir::currentPath()
                                                      : QString::fromStdString(request.initialFolder));
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromStdString(request.fileName));
    // The platform's own dialogs take no widgets of ours: a check box needs Qt's dialog.
    QCheckBox* check = nullptr;
    if (!request.checkLabel.empty()) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        check = new QCheckBox(QString::fromStdString(request.checkLabel), &dialog);
        check->setChecked(request.checked);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(check, grid->rowCount(), 0, 1, -1);
    }

    plat::FileDialogResult result;
    // A file to open that is a pipe, a socket or a device is refused while the dialog stands: a
    // read of it could wait for ever.
    bool accepted = false;
    for (;;) {
        accepted = dialog.exec() == QDialog::Accepted;
        if (!accepted || request.save)
            break;
        std::string refusal;
        for (const QString& path : dialog.selectedFiles()) {
            const std::string name = QFileInfo(path).absoluteFilePath().toStdString();
            if (const std::string kind = plat::NotAFile(name); !kind.empty() && refusal.empty())
                refusal = name + " " + kind + ", not a file to open.";
        }
        if (refusal.empty())
            break;
        QMessageBox::warning(&dialog, dialog.windowTitle(), QString::fromStdString(refusal));
    }
    result.checked = check && check->isChecked();
    if (!accepted)
        return result;
    for (const QString& path : dialog.selectedFiles())
        result.paths.push_back(QFileInfo(path).absoluteFilePath().toStdString());
    result.ok = !result.paths.empty();
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    // The type is the filter chosen, whatever extension the name was typed with: the caller
    // decides what a typed extension of another type becomes.
    result.filterIndex = index < 0 ? 1 : static_cast<int>(index) + 1;
    return result;
}

bool QtUiHost::SetClipboardImage(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    if (width <= 0 || height <= 0
        || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(
            image.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * width, sizeof(std::uint32_t) * width);
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

bool QtUiHost::ShowHelp(const std::string& helpFile, int)
{
    const QFileInfo file(QString::fromStdString(helpFile));
    if (helpFile.empty() || !file.isFile())
        return false;
    // openUrl hands the file to the desktop and returns at once.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

int QtUiHost::RunDialog(plat::Dialog& dialog)
{
    if (plat::StopSignal() != 0)
        return plat::kIdCancel;
    DialogRenderer renderer(dialog, QApplication::activeWindow());
    return renderer.Exec();
}

bool QtUiHost::ChooseColor(plat::ColorChoice& choice)
{
    if (plat::StopSignal() != 0)
        return false;
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(choice.custom[static_cast<std::size_t>(i)]));
    QColorDialog dialog(ToQColor(choice.color), QApplication::activeWindow());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.color = FromQColor(dialog.selectedColor());
    for (int i = 0; i < 16; ++i)
        choice.custom[static_cast<std::size_t>(i)] = FromQColor(QColorDialog::customColor(i));
    return true;
}

bool QtUiHost::ChooseFont(plat::FontChoice& choice)
{
    if (plat::StopSignal() != 0)
        return false;
    QFont initial(QString::fromStdString(choice.font.faceName));
    const int tenths =
        choice.pointSizeTenths > 0 ? choice.pointSizeTenths : plat::TenthsFromFontHeight(choice.font.height);
    initial.setPointSizeF(std::max(tenths, 10) / 10.0);
    initial.setWeight(static_cast<QFont::Weight>(std::clamp(choice.font.weight, 100, 900)));
    initial.setItalic(choice.font.italic != 0);
    initial.setUnderline(choice.font.underline != 0);
    initial.setStrikeOut(choice.font.strikeOut != 0);

    // Qt's font dialog has no colour: it sits in a window with a colour button beside it.
    QDialog window(QApplication::activeWindow());
    window.setObjectName(QStringLiteral("fontChooser"));
    window.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&window);
    auto* fonts = new QFontDialog(initial, &window);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons | QFontDialog::ScalableFonts);
    layout->addWidget(fonts);
    QColor color = ToQColor(choice.color);
    auto* colorButton = new QPushButton(QStringLiteral("Color..."), &window);
    colorButton->setObjectName(QStringLiteral("fontColor"));
    PaintColorButton(colorButton, color);
    QObject::connect(colorButton, &QPushButton::clicked, &window, [&] {
        const QColor picked = QColorDialog::getColor(color, &window, QString(), QColorDialog::DontUseNativeDialog);
        if (picked.isValid()) {
            color = picked;
            PaintColorButton(colorButton, color);
        }
    });
    layout->addWidget(colorButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    if (window.exec() != QDialog::Accepted)
        return false;

    const QFont f = fonts->currentFont();
    choice.pointSizeTenths = static_cast<int>(std::lround(f.pointSizeF() * 10.0));
    choice.font.faceName = f.family().toStdString();
    choice.font.height = plat::FontHeightFromTenths(choice.pointSizeTenths);
    choice.font.width = 0;
    choice.font.weight = f.weight();
    choice.font.italic = f.italic() ? 1 : 0;
    choice.font.underline = f.underline() ? 1 : 0;
    choice.font.strikeOut = f.strikeOut() ? 1 : 0;
    choice.color = FromQColor(color);
    return true;
}

QtUiHost::QtUiHost() = default;
QtUiHost::~QtUiHost() = default;

void QtUiHost::ShowModeless(plat::Dialog& dialog)
{
    auto& renderer = m_modeless[&dialog];
    if (!renderer) {
        renderer = std::make_unique<DialogRenderer>(dialog, QApplication::activeWindow());
        renderer->Open();
    }
    renderer->Window()->show();
    // The caller goes on working without pumping: let the window appear now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUiHost::UpdateModeless(plat::Dialog& dialog)
{
    auto it = m_modeless.find(&dialog);
    if (it == m_modeless.end())
        return;
    it->second->Refresh();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUiHost::CloseModeless(plat::Dialog& dialog)
{
    m_modeless.erase(&dialog);
}

} // namespace gui
