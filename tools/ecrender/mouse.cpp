// ecrender mouse: ecctl mouse with the window drawn through the Qt front end: the paints and the
// marks between them on one image, which --png writes at the end.
#include "ecrender.h"
#include "gui/QPainterDC.h"
#include "mousescript.h"

#include <QImage>

namespace {

class ImageCanvas : public ecctl::MouseCanvas
{
public:
    ImageCanvas(int width, int height)
        : m_image(width, height, QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
    }

    std::unique_ptr<plat::DrawContext> PaintDC() override
    {
        m_image.fill(Qt::white);
        return std::make_unique<gui::QPainterDC>(m_image);
    }
    std::unique_ptr<plat::DrawContext> ClientDC() override { return std::make_unique<gui::QPainterDC>(m_image); }
    bool Save(const std::string& path) override
    {
        return gui::WritePictureFile(path, gui::PngFileBytes(m_image)) || ecrender::PictureNotWritten(path) == 0;
    }

private:
    QImage m_image;
};

} // namespace

ecctl::MouseCanvasFactory ecrender::ImageCanvasFactory()
{
    return [](int width, int height) { return std::make_unique<ImageCanvas>(width, height); };
}

int ecrender::RunMouse(const Args& args)
{
    return ecctl::DriveMouse(args, ImageCanvasFactory());
}
