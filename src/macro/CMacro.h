// The "Macro Command" dialog (164): the editor of the macro text, with Read and Save of macro
// files ("*.mcr": a 32-bit little-endian byte count, then the text; "*.txt": the text alone),
// Test, Run Macro, and OK that checks and asks for a run when "R&un on OK" is ticked. The three
// checks of a macro text (every line, for...next pairs, subroutines) are members of the class;
// without a window (the start-up macro) they check the text the object read. The "RunOnOK"
// setting of profile section "CMacro" lives here.
#pragma once

#include "platform/Dialog.h"

#include <string>

/// The codes of the checker's "Macro Error" box (CMacro::ShowError).
enum MacroError : int {
    kMacroErrRange = 1,   ///< the parameter is outside its bounds
    kMacroErrPn = 2,      ///< pn needs p or n
    kMacroErrCommand = 3, ///< not a command of the language
    kMacroErrNoFileName = 4,
    kMacroErrFileExists = 5,   ///< the file of a save line exists
    kMacroErrTechnique = 6,    ///< invalid technique for this model
    kMacroErrNotMacroFile = 7, ///< Read: the extension is neither mcr nor txt
    kMacroErrSaveExtension = 8,
    kMacroErrSaveExists = 9,         ///< Save: the name with its appended extension exists
    kMacroErrDir = 10,               ///< dir needs x, y or z
    kMacroErrSecmMode = 11,          ///< secmmode needs i, E, ci or imp
    kMacroErrFolder = 12,            ///< no file can be created in the folder
    kMacroErrMissingParameter = 13,  ///< the separator or the number is missing
    kMacroErrUnwantedParameter = 14, ///< a command without parameter has a digit
    kMacroErrDecimalComma = 15,      ///< a number written with a decimal comma
    kMacroErrNotNumber = 16,         ///< a number with other characters in or after it
};

class CMacro : public plat::Dialog
{
public:
    static constexpr int kIdEditor = 308;
    static constexpr int kIdRead = 309;
    static constexpr int kIdSave = 310;
    static constexpr int kIdRunMacro = 312;
    static constexpr int kIdTest = 1450;
    static constexpr int kIdRunOnOK = 1713;

    CMacro();
    ~CMacro() override;

    /// 1 when "R&un on OK" is to be ticked; loaded at start-up, stored by OK, written at exit.
    static int RunOnOK;
    static void LoadSettings();
    static void SaveSettings();

    /// Reads a macro file: extension "mcr" (any letter case) the length-prefixed format, any other
    /// the text alone; at most 262,143 bytes from the code page, taken whole or not at all
    /// (macro::ReadMacroText). The text replaces the editor's (intoEditor nonzero) or the
    /// editor-text member. Returns 1; 0 after "Can not open file for read." or the box that names
    /// a file refused and why, nothing changed.
    int ReadMacroFile(const std::string& path, const std::string& extension, int intoEditor);

    // ---- The checks (CMacro_Checks.cpp) ----------------------------------------------------------
    /// Each reads the present text (the editor's while the dialog is open, else m_strText) and
    /// returns 1 when it passes, 0 after showing the first fault.
    int CheckLines();
    int CheckForNextPairs();
    int CheckSubroutines();
    /// The three in order, stopping at the first that fails.
    int CheckAll();
    /// Checks m_strLine; 1 or 0.
    int CheckLine();
    /// Splits m_strLine (cutting it) into m_strCommand and m_strParam; sets the separator and
    /// digit flags.
    void SplitLine();
    /// Splits m_strLine2 (cutting it) into m_strCommand2 and m_strParam2 as SplitLine does,
    /// without its flags (CMacro_SplitLine2.cpp). A line is worked on in the splitters' buffer of
    /// kWorkChars characters: a longer one is cut to kWorkChars - 1.
    void SplitLine2();
    static constexpr std::size_t kWorkChars = 1024;
    int CheckRange(float low, float high);
    int CheckNoParameter();
    /// for 11, fora .. forj 1 .. 10, next -11, nexta .. nextj -1 .. -10, else 0.
    int GetLoopCode();
    /// Beeps and shows an error in the "Macro Error" box; low and high are the bounds of
    /// kMacroErrRange.
    void ShowError(MacroError code, float low = 0.0f, float high = 0.0f);

    /// "Error in line %i: %s\n": the prefix of the line errors.
    static std::string LinePrefix(int line, const std::string& text);
    /// "Parameter range between %f and %f.": the text of error 1.
    static std::string RangeText(float low, float high);
    /// Beeps and shows a text in the "Macro Error" box.
    static void ShowMacroError(const std::string& text, bool beep = true);

    static constexpr int kLoopSlots = 11; ///< for, fora .. forj

    std::string m_strText;        ///< the editor text (CR LF line breaks)
    int m_bRun = 0;               ///< the dialog closed with a request to run the macro
    int m_bOverride = 0;          ///< a "fileoverride" line was checked: existing files are accepted
    int m_bSeparator = 0;         ///< the line under test has ":" or "="
    int m_bDigit = 0;             ///< its parameter holds a digit
    int m_iLineNo = 0;            ///< the number of the line under test, from 1
    float m_fValue = 0.0f;        ///< its parameter read as a number
    std::string m_strMacroFolder; ///< the folder file names are tested in (set by "folder" lines)
    /// The macro file the editor's text was last read from or saved to, "" none: the macro's
    /// saves must not replace it.
    std::string m_strFilePath;
    std::string m_strFileName; ///< the full name built for the last file-name line
    std::string m_strLine;     ///< the line under test, as cut
    std::string m_strCommand;
    std::string m_strParam;
    std::string m_strLine2; ///< the second splitter's line, command and parameter
    std::string m_strCommand2;
    std::string m_strParam2;
    /// The file-number offsets of the loops (fileno .. filenoJ) when the text starts: the
    /// document's, which the runner keeps from one macro to the next.
    int m_iFileNoOffset[kLoopSlots] = {};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnRunMacro();
    void OnRead();
    void OnSave();
    void OnTest();

    /// Starts reading the present text with one LF appended; line number 0.
    void BeginText();
    /// The next line into m_strLine; false after the last.
    bool NextLine();
    int CheckFolder();
    int CheckFileName();
    int CheckTechnique();
    /// Follows the loops and file-number offsets through the text (CheckLines): the line just
    /// checked may open or close a loop or set an offset.
    void NoteLoopLine();
    /// The first name that a save line of base and extension writes inside the open loops and
    /// that is taken already; empty when none is, or no loop is open.
    std::string TakenLoopName(const std::string& base, const std::string& extension) const;

    std::string m_strWork;      ///< the text being read, one LF appended
    std::size_t m_iWorkPos = 0; ///< where its unread part starts
    bool m_bWindow = false;     ///< the dialog is open: the checks read the editor
    /// The loops open at the line under test, by slot: passes (0: closed) and the order in which
    /// they were opened; and the file-number offsets as the lines so far set them.
    int m_iLoopCountAt[kLoopSlots] = {};
    int m_iLoopOpenedAt[kLoopSlots] = {};
    int m_iLoopsOpened = 0;
    int m_iOffsetAt[kLoopSlots] = {};
};
