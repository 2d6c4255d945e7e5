// What the four analysis dialogs (calibration curve, standard addition, data file report, time
// dependence) share: their definition files of one layout (identifier, version, the type's
// fixed 4-byte fields with reserved blocks, counted UTF-16LE texts, five reserved texts) read
// and written through one walk of the layout, the Read and Save buttons with their file
// dialogs and questions, and the dialog's own error box. CPointAnalysis and CReportDialog add
// what the two pairs of them share.
#pragma once

#include "platform/Dialog.h"
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <vector>

class CAnalysisDialog : public plat::Dialog
{
public:
    /// The most characters a definition file keeps of a text (the dialogs' edit limit).
    static constexpr int kMaxTextChars = 255;
    /// The largest definition file (report, time dependence, calibration curve, standard
    /// addition): a few hundred counted texts of at most 510 bytes and their numbers hold under
    /// 1 MB; 16 MB is a generous bound.
    static constexpr plat::FileKind kDefinitionFile{ "definition file", std::uint64_t(16) << 20 };

    CAnalysisDialog(int resourceId, std::string caption, int fileId, std::string extension, std::string errorCaption);

    int m_iReading = 0;          ///< 1 while a file is read, 0 while one is written
    int m_iFileId;               ///< the identifier of this dialog's files
    int m_iVersion = 1;          ///< takes the version of a file read
    std::string m_strSaveFolder; ///< initial folder of the save dialog

    /// Reads or writes count bytes at buffer (m_iReading). A read past the end of the file
    /// copies nothing and marks the file as refused.
    int Transfer(void* buffer, int count);
    /// The dialog's error box: a beep, then the code's text with the exclamation icon.
    void ShowError(int code);

    /// Reads a definition file into the dialog's members. The whole file is checked first, so
    /// that a file which is not one of this dialog's (other identifier, cut short, a text count
    /// above 510 or past the end) leaves every member as it was: error 7; so does a value that
    /// the field it lands in refuses, after the dialog's error box that names the field and the
    /// file. A text count of 0 or less is an empty text. 1 when read.
    int ReadDefinitionFile(const std::string& path);
    /// The bytes of the dialog's definition file from its members.
    std::vector<std::uint8_t> DefinitionBytes();
    /// Writes the definition file; "Can not open file for write." on failure. 1 when written.
    int WriteDefinitionFile(const std::string& path);

protected:
    /// The dialog's error texts by code.
    virtual const char* ErrorText(int code) const = 0;
    /// Walks the type's fields after identifier and version, in file order, through the
    /// Transfer helpers below.
    virtual void TransferFields() = 0;

    /// A field of the dialog that a number of the file lands in: its name and what it takes.
    struct FileField
    {
        std::string name;
        plat::FieldBounds bounds;
    };
    /// A number of the file; with a field, reading holds the number to the field's bounds.
    void TransferInt(int& value, const FileField* field = nullptr);
    void TransferFloat(float& value, const FileField* field = nullptr);
    /// Five reserved 4-byte words, written as 0.
    void TransferReserved();
    /// A counted text: at most kMaxTextChars characters are written.
    void TransferText(std::string& text);
    /// The five reserved texts, written empty.
    void TransferReservedTexts();
    /// The Read button: file-open dialog, extension, open and read. 1 when the members took a
    /// file (the caller shows them).
    int ReadFromChosenFile();
    /// The Save button after the members were taken: file-save dialog, extension, questions
    /// and write. folder is the save dialog's initial folder.
    void SaveToChosenFile(const std::string& folder);

private:
    /// The next 4-byte word of the file read; false past its end.
    bool ReadWord(std::uint32_t& word);
    /// Notes the first value of the file read that its field refuses.
    void Hold(const FileField* field, int value);
    void Hold(const FileField* field, float value);

    // Reading runs twice: once to check the whole file (nothing stored), then for real.
    int m_iCheckOnly = 0;
    int m_iRefused = 0;
    std::string m_strReadName;   ///< the file name a refused value's box gives
    std::string m_strValueError; ///< the box of the first value refused, empty when none
    plat::BinaryReader m_in;
    plat::BinaryWriter m_out;
    std::string m_strExtension; ///< without the dot: "cal"
    std::string m_strErrorCaption;
};
