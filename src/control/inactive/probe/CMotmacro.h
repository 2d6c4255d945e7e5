// "Macro Command" (dialog 855) of the stepper stage: an editor for the stage's small macro
// language (relative and absolute moves, home, reset, speed, delays, one For...Next loop), its
// checker and its interpreter, which runs the text line by line while the dialog stays open.
// Every motion goes through a window-less CProbe22C built for that one command. Macros are kept
// in the macro files (*.mcr, *.txt) with a text of at most 4095 bytes.
#pragma once

#include "platform/Dialog.h"

#include <string>
#include <utility>
#include <vector>

class CMotmacro : public plat::Dialog
{
public:
    static constexpr int kResource = 855;
    static constexpr int kIdEditor = 308;
    static constexpr int kIdStatus = 349;
    static constexpr int kIdLoopLeft = 1709;
    static constexpr int kIdRead = 309;
    static constexpr int kIdSave = 310;
    static constexpr int kIdRunMacro = 312;
    static constexpr int kIdStopMacro = 1376;

    /// The text a macro holds: the editor's limit less one, the file buffer's size.
    static constexpr std::size_t kMaxText = 4095;
    /// The status line and the line label hold this many characters.
    static constexpr std::size_t kMaxLabel = 99;
    /// A line's parameter is read from at most this many characters.
    static constexpr std::size_t kMaxParam = 499;

    enum Error : int {
        kErrRange = 1,
        kErrCommand,
        kErrNotMacroFile,
        kErrSaveExtension,
        kErrSaveExists,
        kErrBusy,
        kErrNestedFor,
        kErrDecimalComma, ///< a number written with a decimal comma
    };

    CMotmacro();

    void OnRead();
    void OnSave();
    void OnRunMacro();
    void OnStopMacro();

    /// Checks every line of text; 1 when all pass, else 0 after the error box.
    int CheckLines(const std::string& text);
    /// Checks m_strLine; 1 or 0.
    int CheckLine();
    /// 1 when minimum <= m_fValue <= maximum, else the range error and 0.
    int CheckRange(float minimum, float maximum);
    /// Runs m_strRunLine; 1 to go on, 0 to end the macro.
    int ExecuteLine();
    /// Loads a macro file into the editor; 1, or 0 after "Can not open file for read.".
    int ReadMacroFile(const std::string& path, const std::string& extension);
    void MoveAxis(int axis, float value);
    void GotoAxis(int axis, float value);
    void HomeAxis(int axis);
    void ResetAxis(int axis);
    void PumpMessages();
    void ShowError(int code, float minimum = 0.0f, float maximum = 0.0f);

    /// Splits a line (comments already off) into command and parameter by the language's rules;
    /// the command filtered, the parameter as it stands.
    static void SplitLine(const std::string& line, std::string& command, std::string& parameter);
    /// The line without its comment: cut at the first "#", then at the first ";".
    static std::string StripComment(std::string line);

    std::string m_strText; ///< the editor text
    int m_bRunning = 0;
    int m_bLoopActive = 0;
    int m_bForMark = 0;
    int m_bNextMark = 0;
    int m_bStopRequest = 0;
    int m_nLoopLeft = 0;
    int m_nModel = 2200;
    int m_nLine = 0;
    float m_fValue = 0.0f;
    /// The speed of moves; 200 um/s until a "speed" line sets it.
    float m_fSpeed = 200.0f;
    std::string m_strLabel; ///< "Line %d: %s" of the line being run, at most kMaxLabel characters
    std::string m_strInitialDir;
    std::string m_strLine; ///< the line being examined
    std::string m_strCommand;
    std::string m_strParam;
    std::string m_strRunLine; ///< the line being run
    /// What the two read-outs showed, in order: (control id, text). A window-less run leaves its
    /// trace here.
    std::vector<std::pair<int, std::string>> m_readouts;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowReadout(int id, const std::string& text);
    /// The delay line: waits value seconds with its countdown; 1 to go on, 0 to end.
    int Delay(float value);
};
