// "Hardware Test Results" (dialog 235): the self test's report in a read-only edit, in the short
// layout of Setup > Hardware Test or the detailed layout of the panel, ending with the verdict
// and its beeps.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CSelftest : public plat::Dialog
{
public:
    static constexpr int kResource = 235;
    static constexpr int kIdReport = 349;

    CSelftest();

    /// The whole report, lines ended by CR LF; sets m_iAllOk from the limits.
    std::string Report();

    int m_iSecondChannel = 0;
    int m_iGalvanostat = 0;
    int m_iBeepOnce = 1;
    int m_iAllOk = 1;
    int m_iDetailed = 0;
    int m_iModel = 1900;
    int m_iYear = 1980;
    int m_iMonth = 1;
    int m_iDay = 1;
    float m_fRomVersion = 0.0f;
    int m_iCheckCode[2] = {}; ///< the identity's two check bytes, as the caller hands them
    float m_fPotentialOffset = 0.0f;
    float m_fOffsets[14] = {};
    float m_fSensitivity[6] = {}; ///< ranges 1..6
    float m_fCurrentGain[3] = {};
    float m_fPotentialGain[3] = {};
    /// 0 when the caller measured no gain stages: the report then leaves out their groups and
    /// the verdict does not read the two gain arrays.
    int m_iGainStagesMeasured = 1;
    float m_fGalvanostatDiff = 0.0f;

protected:
    bool OnInitDialog() override;

private:
    void AppendLine(std::string& text) const;
    void FormatAnalogResults(std::string& text);
    std::string m_strLine;
};
