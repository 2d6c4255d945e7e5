// ecrender dialog: ecctl dialog with the opened dialog drawn by the Qt front end into a PNG picture.
#include "dialog.h"

#include "ecrender.h"
#include "gui/DialogRenderer.h"
#include "gui/QPainterDC.h"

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
    const std::string picture = gui::PngFileBytes(window->grab().toImage());
    window->hide();
    return gui::WritePictureFile(path, picture) || ecrender::PictureNotWritten(path) == 0;
}

} // namespace

int ecrender::RunDialog(const Args& args)
{
    return ecctl::DriveDialog(args, PaintDialog);
}
