// File > Text File Format's dialog "Text File Format": the sections a text file of data holds,
// the x-y separator, significant figures, thinning, segment selection and the special layouts.
// The command copies the process-wide settings in and, on OK, back.
#pragma once

#include "platform/Dialog.h"

class CTextForm : public plat::Dialog
{
public:
    static constexpr int kResource = 261;
    static constexpr int kIdMemo = 287;
    static constexpr int kIdParameters = 288;
    static constexpr int kIdResults = 289;
    static constexpr int kIdNumericData = 290;
    static constexpr int kIdComma = 201; ///< "X Y Separator": 201 .. 204
    static constexpr int kIdSigFigures = 541;
    static constexpr int kIdPointInterval = 1055;
    static constexpr int kIdDigiSim = 1110;
    static constexpr int kIdExcel3D = 1054;
    static constexpr int kIdNanoscope = 1049;
    static constexpr int kIdCpBattery = 1631;
    static constexpr int kIdCompare = 1742;
    static constexpr int kId3ColumnImp = 1194;
    static constexpr int kIdSegmentSeparator = 1604;
    static constexpr int kIdCvSegments = 1756;
    static constexpr int kIdSegFrom = 273;
    static constexpr int kIdSegTo = 274;
    static constexpr int kIdCharge = 1554;
    static constexpr int kIdChargeReset = 1695;
    static constexpr int kIdTime = 1603;
    static constexpr int kIdMottSchottky = 1792;

    CTextForm();

    int m_iMemo = 0;
    int m_iParameters = 0;
    int m_iResults = 0;
    int m_iNumericData = 0;
    int m_iSeparator = -1;
    int m_iSigFigures = 0;
    int m_iPointInterval = 0;
    int m_iDigiSim = 0;
    int m_iExcel3D = 0;
    int m_iNanoscope = 0;
    int m_iCpBattery = 0;
    int m_iCompare = 0;
    int m_i3ColumnImp = 0;
    int m_iSegmentSeparator = 0;
    int m_iCvSegments = 0;
    int m_iSegFrom = 1;
    int m_iSegTo = 1;
    int m_iCharge = 0;
    int m_iChargeReset = 0;
    int m_iTime = 0;
    int m_iMottSchottky = 0;
    int m_iTechnique = 0;     ///< technique of the present parameters
    float m_fSegments = 2.0f; ///< segment count of the present parameters

    void OnCvSelectedSegments();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    /// From 1 and To the whole segments of the present parameters.
    void ResetSegmentRange();
};
