// What the window tests share: controls of a rendered dialog by id, pictures to look at, the
// menu commands they send.
#pragma once

#include "gui/DialogRenderer.h"
#include "platform/Dialog.h"
#include "support/GuiTestSupport.h"

#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ectest {

inline constexpr int kCmdParameters = 32790;
inline constexpr int kCmdRunExperiment = 32793;
inline constexpr int kCmdMacroCommand = 32799;

/// The control of dialog id in a rendered dialog window.
template <class W>
W* Control(QWidget* window, int id)
{
    W* w = window->findChild<W*>(gui::DialogRenderer::ObjectName(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

/// The edit box of dialog id in a rendered dialog window.
inline QLineEdit* Edit(QWidget* window, int id)
{
    return Control<QLineEdit>(window, id);
}

/// True when w is a dialog with that title.
inline bool IsDialog(QWidget* w, const char* title)
{
    return qobject_cast<QDialog*>(w) && w->windowTitle() == QLatin1String(title);
}

/// A new dialog of class D, for tables of dialogs to open.
template <class D>
std::unique_ptr<plat::Dialog> Make()
{
    return std::make_unique<D>();
}

/// Saves picture as NAME.png in $EC_SCREENSHOT_DIR when that is set, to be looked at.
inline void Keep(const QImage& picture, const std::string& name)
{
    if (const char* dir = std::getenv("EC_SCREENSHOT_DIR"))
        picture.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

/// A picture of the window, kept as above; the window has been drawn at a usable size.
inline void Keep(QWidget* w, const std::string& name)
{
    const QPixmap shot = w->grab();
    EXPECT_GT(shot.width(), 100);
    EXPECT_GT(shot.height(), 60);
    Keep(shot.toImage(), name);
}

/// Answers the next count message boxes with OK, each once read: "Caption: text" of each goes
/// into said, and the one numbered kept (from 1) is kept as a picture named name.
inline void AnswerBoxes(std::vector<std::string>& said, std::size_t count, std::size_t kept, const std::string& name)
{
    OnNextModal([](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                [&said, count, kept, name](QWidget* m) {
                    auto* box = static_cast<QMessageBox*>(m);
                    said.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
                    if (said.size() == kept)
                        Keep(box, name);
                    if (said.size() < count)
                        AnswerBoxes(said, count, kept, name);
                    box->button(QMessageBox::Ok)->click();
                });
}

} // namespace ectest
