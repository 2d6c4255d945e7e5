/*
 * Fills a summary dialog from public members that the caller sets before it opens. The constructor
 * lays out the controls, OnInitDialog turns the members into text, and ApplyProcessing marks the
 * history list from m_iProcessing. The static formatters need no dialog object, and CClock uses
 * two of them as well.
 */
#include "app/CDataInfo.h"

#include "datafile/TextFormat.h"
#include "platform/numtext.h"

namespace {

constexpr const char* kMonths[] = { "-Jan-", "-Feb-", "-Mar-", "-Apr-", "-May-", "-Jun-",
                                    "-Jul-", "-Aug-", "-Sep-", "-Oct-", "-Nov-", "-Dec-" };

} // namespace

CDataInfo::CDataInfo()
    : Dialog(kResource, "Data Information")
{
    AddStatic(kIdFileName, "Filename:");
    AddStatic(kIdSource, "Source:");
    AddStatic(kIdModel, "Model:");
    AddStatic(kIdSerial, "Serial #: ");
    AddStatic(kIdDate, "Date:");
    AddStatic(kIdTime, "Time:");
    AddStatic(kIdRomVersion, "ROM Vers:");
    AddStatic(kIdProgVersion, "Prog Vers:");
    AddStatic(kIdHeader, "Header:");
    AddStatic(kIdNote, "Note:");
    AddMultiList(kIdProcessing, "Data Proc Performed:").ReadOnly();
    AddCheck(kIdEraseNote, "Erase Note After Run");
    AddButton(plat::kIdOk, "OK");
    AddButton(plat::kIdHelp, "&Help");
    // Any click in the list puts the selection back: it shows the history, it does not edit it.
    On(plat::Notify::SelChange, kIdProcessing, &CDataInfo::ApplyProcessing);
    On(plat::Notify::DoubleClick, kIdProcessing, &CDataInfo::ApplyProcessing);
}

std::string CDataInfo::DateText(int year, int month, int day)
{
    // Months count from 1, so month 3 reads kMonths[2]; the range check keeps other values from
    // indexing outside the table.
    const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
    return plat::Format("%i", day) + name + plat::Format("%d", year);
}

std::string CDataInfo::TimeText(int hour, int minute, int second)
{
    return plat::Format("%2.2d : %2.2d : %2.2d", hour, minute, second);
}

std::string CDataInfo::ModelText(int model, int revision)
{
    // The range is checked before the table is read, so an index outside 0..6 gives the model
    // number alone.
    return plat::Format("QEL%d%s", model, revision >= 0 && revision <= 6 ? textformat::kRevisionLetters[revision] : "");
}

bool CDataInfo::OnInitDialog()
{
    Dialog::OnInitDialog();
    SetText(kIdFileName, m_strFileName);

    const char* source = textformat::SourceText(m_iExperiment, m_iDummy, m_iSimulation, m_iFit);
    SetText(kIdSource, source ? source : "");

    SetText(kIdModel, ModelText(m_iModel, m_iRevision));
    SetText(kIdDate, DateText(m_iYear, m_iMonth, m_iDay));
    SetText(kIdTime, TimeText(m_iHour, m_iMinute, m_iSecond));
    // Versions are held times 100: 251 shows as 2.51, while 200 or less writes nothing into the
    // field.
    if (m_iRomVersion > 200)
        SetText(kIdRomVersion, plat::Format("%.2f", m_iRomVersion / 100.0));
    if (m_iProgVersion > 1000)
        SetText(kIdProgVersion, plat::Format("%.2f", m_iProgVersion / 100.0));
    SetText(kIdSerial, m_strSerial);
    SetText(kIdHeader, m_strHeader);
    SetText(kIdNote, m_strNote);

    // Emptied first, so that running this again does not list the entries twice.
    ResetContent(kIdProcessing);
    // The order must match m_iProcessing, because ApplyProcessing pairs entry i with flag i for
    // all kProcessingCount entries.
    AddStrings(kIdProcessing,
               { "Smoothing",
                 "1st Derivative",
                 "2nd Derivative",
                 "3rd Derivative",
                 "4th Derivative",
                 "5th Derivative",
                 "Integration",
                 "Semi-Derivative",
                 "Semi-Integral",
                 "Interpolation",
                 "Baseline Correction",
                 "Data Point Removing",
                 "Data Point Modifying",
                 "Bkgnd Subtraction",
                 "Signal Averaging",
                 "X Math Operation",
                 "Y Math Operation",
                 "Fourier Spectra" });
    ApplyProcessing();
    return true;
}

void CDataInfo::ApplyProcessing()
{
    // Writes both states, selected and not, so a click is undone whether it marked or cleared an
    // entry.
    for (int i = 0; i < kProcessingCount; ++i)
        SetSel(kIdProcessing, i, m_iProcessing[i] != 0);
}
