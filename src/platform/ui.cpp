#include "platform/ui.h"

#include "platform/Dialog.h"

namespace plat {

namespace {

std::string DialogCaption(const Dialog& dialog)
{
    return dialog.Caption();
}

UiHost* g_host = nullptr;

std::string& Title()
{
    static std::string title = "EcStudio";
    return title;
}

// The button a box's default position means for its button set.
Answer DefaultAnswer(const MessageBoxRequest& r)
{
    static const std::vector<Answer> kOk{ Answer::Ok };
    static const std::vector<Answer> kOkCancel{ Answer::Ok, Answer::Cancel };
    static const std::vector<Answer> kYesNo{ Answer::Yes, Answer::No };
    static const std::vector<Answer> kYesNoCancel{ Answer::Yes, Answer::No, Answer::Cancel };
    static const std::vector<Answer> kRetryCancel{ Answer::Retry, Answer::Cancel };
    static const std::vector<Answer> kAbortRetryIgnore{ Answer::Abort, Answer::Retry, Answer::Ignore };
    const std::vector<Answer>* set = &kOk;
    switch (r.buttons) {
    case MsgButtons::Ok:
        set = &kOk;
        break;
    case MsgButtons::OkCancel:
        set = &kOkCancel;
        break;
    case MsgButtons::YesNo:
        set = &kYesNo;
        break;
    case MsgButtons::YesNoCancel:
        set = &kYesNoCancel;
        break;
    case MsgButtons::RetryCancel:
        set = &kRetryCancel;
        break;
    case MsgButtons::AbortRetryIgnore:
        set = &kAbortRetryIgnore;
        break;
    }
    const int index =
        r.defaultButton >= 1 && r.defaultButton <= static_cast<int>(set->size()) ? r.defaultButton - 1 : 0;
    return (*set)[static_cast<std::size_t>(index)];
}

} // namespace

UiHost& Ui()
{
    return g_host ? *g_host : DefaultScriptedUi();
}

void SetUi(UiHost* host)
{
    g_host = host;
}

ScriptedUi& DefaultScriptedUi()
{
    static ScriptedUi ui;
    return ui;
}

Answer
ShowMessage(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon, int defaultButton)
{
    MessageBoxRequest r;
    r.caption = caption;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return Ui().MessageBox(r);
}

const std::string& AppTitle()
{
    return Title();
}

void SetAppTitle(const std::string& title)
{
    Title() = title;
}

Answer ShowAppMessage(const std::string& text, MsgButtons buttons, MsgIcon icon, int defaultButton)
{
    return ShowMessage(text, AppTitle(), buttons, icon, defaultButton);
}

Answer ScriptedUi::MessageBox(const MessageBoxRequest& request)
{
    plat::Answer answer = DefaultAnswer(request);
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    m_boxes.push_back({ request.caption, request.text, request.buttons, request.icon, answer });
    return answer;
}

void ScriptedUi::Beep(BeepKind kind)
{
    m_beeps.push_back(kind);
}

FileDialogResult ScriptedUi::ChooseFile(const FileDialogRequest& request)
{
    m_fileRequests.push_back(request);
    if (m_files.empty())
        return {};
    FileDialogResult result = std::move(m_files.front());
    m_files.pop_front();
    return result;
}

bool ScriptedUi::SetClipboardImage(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    m_clipWidth = width;
    m_clipHeight = height;
    m_clipPixels = pixels;
    return true;
}

bool ScriptedUi::ShowHelp(const std::string& helpFile, int context)
{
    m_help.emplace_back(helpFile, context);
    return m_helpAvailable;
}

int ScriptedUi::RunDialog(Dialog& dialog)
{
    if (m_dialogHandler)
        return m_dialogHandler(dialog);
    return static_cast<int>(Answer::Cancel);
}

void ScriptedUi::ShowModeless(Dialog& dialog)
{
    m_modeless.push_back(DialogCaption(dialog));
    ++m_modelessOpen;
}

void ScriptedUi::CloseModeless(Dialog&)
{
    if (m_modelessOpen > 0)
        --m_modelessOpen;
}

void ScriptedUi::Reset()
{
    m_modeless.clear();
    m_modelessOpen = 0;
    m_answers.clear();
    m_files.clear();
    m_boxes.clear();
    m_beeps.clear();
    m_fileRequests.clear();
    m_help.clear();
    m_clipWidth = 0;
    m_clipHeight = 0;
    m_clipPixels.clear();
}

} // namespace plat
