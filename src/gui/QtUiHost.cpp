#include "gui/QtUiHost.h"

#include "gui/DialogRenderer.h"
#include "platform/filefilters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <cstring>
#include <utility>
#include <vector>

namespace gui {

namespace {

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

plat::FileDialogResult QtUiHost::ChooseFile(const plat::FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(!request.title.empty() ? QString::fromStdString(request.title)
                              : request.save     ? QStringLiteral("Save As")
                                                 : QStringLiteral("Open"));
    const QStringList filters = NameFiltersFrom(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save              ? QFileDialog::AnyFile
                           : request.multiSelect ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
    if (!request.defaultExt.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    if (!request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.initialFolder.empty())
        dialog.setDirectory(QString::fromStdString(request.initialFolder));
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
    const bool accepted = dialog.exec() == QDialog::Accepted;
    result.checked = check && check->isChecked();
    if (!accepted)
        return result;
    for (const QString& path : dialog.selectedFiles())
        result.paths.push_back(QFileInfo(path).absoluteFilePath().toStdString());
    result.ok = !result.paths.empty();
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    result.filterIndex = index < 0 ? 1 : static_cast<int>(index) + 1;
    // A name typed with the extension of another offered type is saved as that type.
    if (request.save)
        result.filterIndex = plat::FilterIndexForName(request.filter, result.paths.front(), result.filterIndex);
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
    DialogRenderer renderer(dialog, QApplication::activeWindow());
    return renderer.Exec();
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
