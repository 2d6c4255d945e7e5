// Helpers for the Qt tests (tests/gui only: header-only, so the support library stays free of
// Qt): the application object, and acting on a modal window from inside its event loop.
#pragma once

#include "gui/GuiApplication.h"
#include "platform/clock.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ectest {

/// Creates the process's QApplication on first use (tests run with QT_QPA_PLATFORM=offscreen).
inline void EnsureApp()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv);
    gui::KeepNumbersClassic();
}

/// EnsureApp with the offscreen screen sized width x height, when the application is made here
/// on the offscreen platform (each test case runs in a process of its own under ctest); an
/// application made before keeps its screen.
inline void EnsureAppWithScreen(int width, int height)
{
    if (!QCoreApplication::instance()) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (platform.isEmpty() || platform == "offscreen") {
            static QTemporaryDir dir;
            const QString path = dir.filePath("screen.json");
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                          "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                               .arg(width)
                               .arg(height)
                               .toUtf8());
                file.close();
                qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
            }
        }
    }
    EnsureApp();
}

/// Runs action on the next modal window that accept takes, polling every 10 ms from the event
/// loop; after 20 s (a busy machine can take seconds to show one) it fails the test and closes
/// the open modal window, so nothing hangs.
inline void OnNextModal(std::function<bool(QWidget*)> accept, std::function<void(QWidget*)> action)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && accept(modal)) {
            action(modal);
            return;
        }
        if (clock->elapsed() > 20000) {
            ADD_FAILURE() << "the expected modal window did not show";
            if (modal)
                modal->close();
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

/// Processes events until done() holds; false when ms pass first.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    const auto deadline = plat::MonotonicMs() + ms;
    while (!done()) {
        if (plat::MonotonicMs() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        plat::SleepMs(2);
    }
    return true;
}

/// A left click (press and release) at the middle of widget, sent at once.
inline void ClickMiddle(QWidget* widget)
{
    const QPointF at(widget->width() / 2, widget->height() / 2);
    QMouseEvent down(
        QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent up(
        QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QApplication::sendEvent(widget, &up);
}

/// The texts of the actions, separators left out.
inline QStringList ActionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* a : actions) {
        if (!a->isSeparator())
            texts << a->text();
    }
    return texts;
}

/// Page objects of a PDF file ("/Type /Page", not the "/Type /Pages" of the page tree); -1 when
/// it cannot be read.
inline int PdfPageCount(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

/// Pixels of an image that are clearly the first curve's red.
inline int CurvePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            count += qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110 ? 1 : 0;
        }
    }
    return count;
}

/// The first page of a PDF file written by the application (one image over the whole page, as
/// the printer code places it) rasterised at dpi: the page's image resampled to the size of the
/// page's media box at that resolution. A null image when the file holds no such page.
inline QImage PdfPageRaster(const std::string& path, int dpi)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    const auto number = [&](const QByteArray& dict, const char* key) {
        const QRegularExpression re(QStringLiteral("/%1\\s+(\\d+)").arg(QLatin1String(key)));
        const auto m = re.match(QString::fromLatin1(dict));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const auto box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"))
                         .match(QString::fromLatin1(pdf));
    const qsizetype at = pdf.indexOf("/Subtype /Image");
    if (!box.hasMatch() || at < 0)
        return {};
    const qsizetype open = pdf.lastIndexOf("<<", at);
    const qsizetype streamAt = pdf.indexOf("stream", at);
    if (open < 0 || streamAt < 0)
        return {};
    const QByteArray dict = pdf.mid(open, streamAt - open);
    const int width = number(dict, "Width");
    const int height = number(dict, "Height");
    if (width <= 0 || height <= 0 || number(dict, "BitsPerComponent") != 8 || !dict.contains("/FlateDecode")
        || !dict.contains("/DeviceRGB"))
        return {};
    qsizetype begin = streamAt + 6;
    while (begin < pdf.size() && (pdf[begin] == '\r' || pdf[begin] == '\n'))
        ++begin;
    const qsizetype end = pdf.indexOf("endstream", begin);
    if (end < 0)
        return {};
    // qUncompress takes zlib data behind the expected size, big-endian.
    const quint32 size = static_cast<quint32>(width) * static_cast<quint32>(height) * 3u;
    QByteArray packed;
    packed.append(static_cast<char>(size >> 24)).append(static_cast<char>(size >> 16));
    packed.append(static_cast<char>(size >> 8)).append(static_cast<char>(size));
    packed.append(pdf.mid(begin, end - begin));
    const QByteArray rgb = qUncompress(packed);
    if (rgb.size() < static_cast<qsizetype>(size))
        return {};
    QImage image(reinterpret_cast<const uchar*>(rgb.constData()), width, height, width * 3, QImage::Format_RGB888);
    const double pageWidth = box.captured(3).toDouble() - box.captured(1).toDouble();
    const double pageHeight = box.captured(4).toDouble() - box.captured(2).toDouble();
    const QSize raster(qRound(pageWidth / 72.0 * dpi), qRound(pageHeight / 72.0 * dpi));
    return image.scaled(raster, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

} // namespace ectest
