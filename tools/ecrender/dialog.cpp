// ecrender dialog: ecctl dialog with the opened dialog drawn by the Qt front end into a PNG picture.
#include "dialog.h"

#include "ecrender.h"
#include "gui/DialogRenderer.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>

#include <memory>

namespace {

bool PaintDialog(plat::Dialog& dialog, const std::string& path)
{
    auto renderer = std::make_shared<gui::DialogRenderer>(dialog);
    renderer->Open();
    QDialog* window = renderer->Window();
    window->show();
    QApplication::processEvents();
    const bool saved = window->grab().save(QString::fromStdString(path), "PNG");
    window->hide();
    return saved;
}

} // namespace

int ecrender::RunDialog(const Args& args)
{
    return ecctl::DriveDialog(args, PaintDialog);
}
