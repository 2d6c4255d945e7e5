// Channel > Ch 1 .. Ch 8 and All Ch: one channel of a multi-channel instrument's stored data
// becomes the present data, or the view shows all channels together.
#include "datafile/filelists.h"
#include "doc/CEcDoc.h"
#include "doc/Globals.h"
#include "platform/App.h"
#include "platform/basepath.h"

#include <algorithm>
#include <string>

namespace {

// Amperes per volt of a stored current-range code; codes outside the table read as 1 mA/V.
float ChannelSensitivityScale(int code)
{
    constexpr float kScale[] = { 2.5f, 0.1f, 0.01f, 0.001f, 1e-4f, 1e-5f, 1e-6f, 1e-7f, 1e-8f };
    return code >= 0 && code < 9 ? kScale[code] : 0.001f;
}

} // namespace

void CEcDoc::OnCh1()
{
    SelectChannel(1);
}

void CEcDoc::OnCh2()
{
    SelectChannel(2);
}

void CEcDoc::OnCh3()
{
    SelectChannel(3);
}

void CEcDoc::OnCh4()
{
    SelectChannel(4);
}

void CEcDoc::OnCh5()
{
    SelectChannel(5);
}

void CEcDoc::OnCh6()
{
    SelectChannel(6);
}

void CEcDoc::OnCh7()
{
    SelectChannel(7);
}

void CEcDoc::OnCh8()
{
    SelectChannel(8);
}

void CEcDoc::SelectChannel(int n)
{
    g_iAllChannels = 0;
    // Another channel's points are new present data: a special plot ends.
    ResetPlotMode();
    g_iChannel = n;
    const CChannelStore& c = m_channelStore[n - 1];
    m_strTitle = c.m_strTitle;
    SetTitle(m_strTitle);
    if (plat::App* app = plat::App::Get())
        app->RunIdle(0);
    m_iRunning = 0;
    // The points the channel holds, never more than the present arrays take.
    const long long wanted = static_cast<long long>(std::max(c.m_iCount1, 0)) + std::max(c.m_iCount2, 0);
    const int count = static_cast<int>(std::min<long long>(wanted, m_iDataLength));
    auto copy = [count](const std::vector<float>& from, float* to) {
        const int n = std::min(count, static_cast<int>(from.size()));
        std::copy(from.begin(), from.begin() + n, to);
        std::fill(to + n, to + count, 0.0f);
    };
    copy(c.m_fX, m_pRawX);
    copy(c.m_fY, m_pRawY);
    copy(c.m_f3, m_pRaw3);
    m_readCut = CutRead();
    m_strXFromText.clear();
    CopyChannelStates(c, count);
    const CParamBlock before = m_setup;
    LoadChannelParameters(n - 1);
    HoldChannelSetupToDialogBounds(n, before);
    // Another channel's measured points: the source and a fit of the data before do not stay
    // with them.
    SetMeasuredSource(false);
    DropCvFitResult();
    CopySetupToData();
    PrepareDisplayData();
    UpdateAllViews(nullptr);
}

void CEcDoc::LoadChannelParameters(int index)
{
    if (index < 0 || index > 7)
        return;
    const CChannelStore& c = m_channelStore[index];
    CParamBlock& s = m_setup;
    m_strTitle = c.m_strTitle;
    s.m_iPointCount = c.m_iCount1;
    s.m_iPointCount2 = c.m_iCount2;
    s.m_iTechnique = c.m_iTechnique;
    s.m_iSensitivity = c.m_iRange;
    int* const date[6] = { &s.m_iRunYear, &s.m_iRunMonth, &s.m_iRunDay, &s.m_iRunHour, &s.m_iRunMinute, &s.m_iRunSecond };
    for (int k = 0; k < 6; ++k)
        *date[k] = c.m_iRunDate[k];
    std::string* const headers[8] = { &s.m_strTechAbbr, &s.m_strTechName, &s.m_strHeader, &s.m_strNote,
                                      &s.m_strText5,    &s.m_strText6,    &s.m_strText7,  &s.m_strText8 };
    for (int k = 0; k < 8; ++k)
        *headers[k] = c.m_strHeader[k];
    g_strText10 = c.m_strHeader9;
    std::copy(c.m_fStepE, c.m_fStepE + 6, s.m_fStepE);
    float* const electrodes[4] = { s.m_fSegInitE, s.m_fSegFinalE, s.m_fSegScanRate, s.m_fStepTime };
    for (int g = 0; g < 4; ++g)
        std::copy(c.m_fElectrode[g], c.m_fElectrode[g] + 6, electrodes[g]);
    float* const params[18] = { &s.m_fInitE,        &s.m_fFinalE,         &s.m_fHighE,          &s.m_fLowE,
                                &s.m_fScanRate,     &s.m_fInitPN,         &s.m_fSegments,       &s.m_fSampleInterval,
                                &s.m_fRunTime,      &s.m_fCathodicCurrent, &s.m_fAnodicCurrent, &s.m_fQuietTime,
                                &s.m_fHighEHoldTime, &s.m_fLowEHoldTime,  &s.m_fPulseWidth,     &s.m_fAmplitude,
                                &s.m_fSampleWidth,  &s.m_fFrequency };
    for (int k = 0; k < 18; ++k)
        *params[k] = c.m_fParam[k];
    int* const options[7] = { &s.m_iAutoSens, &s.m_iFinalEOn, &s.m_iFullCycle, &s.m_iInitEMode,
                              &s.m_iAux,      &s.m_iQcmFreq,  &s.m_iQcmRes };
    for (int k = 0; k < 7; ++k)
        *options[k] = c.m_iOption[k];
    int* const headerInts[6] = { &s.m_iModel,     &s.m_iModelRevision, &s.m_iDataChannel,
                                 &s.m_iHeader63, &s.m_iHeader64,      &s.m_iHeader65 };
    for (int k = 0; k < 6; ++k)
        *headerInts[k] = c.m_iHeaderInt[k];
    std::copy(c.m_iDocInt, c.m_iDocInt + 4, m_iChannelValue);
    // The header word after the last three copied ones carries the first document word.
    s.m_iHeader66 = m_iChannelValue[0];
    m_iChannelFlag[0] = m_iChannelFlag[1] = 0;
    const float scale = ChannelSensitivityScale(c.m_iRange);
    s.m_fSensitivity = scale;
    m_data.m_fSensitivity = scale;
}

void CEcDoc::HoldChannelSetupToDialogBounds(int n, const CParamBlock& before)
{
    // The parameters a channel's record brought, which a run may take next, meet their dialog's
    // bounds; a set no record filled has no file to name. The sensitivity stays out of the check:
    // the set keeps a current-range code (0 for 2.5 A/V) that no entry of the dialog's list stands
    // for, so a listed entry stands in while the bounds are checked and the channel's own comes
    // back after.
    if (n < 1 || n > 8 || !m_channelStore[n - 1].m_bFromRecord)
        return;
    const int rangeCode = m_setup.m_iSensitivity;
    const float scale = m_setup.m_fSensitivity;
    m_setup.m_iSensitivity = 5;
    m_setup.m_fSensitivity = 1e-6f;
    const std::string record = plat::BasePath() + "_" + std::to_string(n) + ".tmp";
    (void)HoldSetupToDialogBounds(filelists::FileNameOf(record), before);
    m_setup.m_iSensitivity = rangeCode;
    m_setup.m_fSensitivity = scale;
}

void CEcDoc::CopyChannelStates(const CChannelStore& c, int count)
{
    const int n = std::min(count, static_cast<int>(c.m_iState.size()));
    std::copy(c.m_iState.begin(), c.m_iState.begin() + std::max(n, 0), m_pPointState);
}

void CEcDoc::OnAllCh()
{
    g_iAllChannels = 1;
    m_iPlotLayout = 4;
    UpdateAllViews(nullptr);
}
