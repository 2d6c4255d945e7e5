// The Peak Parameters Plot dialog of Graphics > Peak Parameter Plot: the peak potential window,
// the kind of plot, the straight-line fit options, the known quantities of the Levich relation
// with the one to report, and the data files to plot.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CIpV : public plat::Dialog
{
public:
    static constexpr int kIdLinearFit = 450;
    static constexpr int kIdEFrom = 349;
    static constexpr int kIdETo = 350;
    static constexpr int kIdPlotFirst = 201;
    static constexpr int kIdUseWindow = 452;
    static constexpr int kIdConc = 353;
    static constexpr int kIdDiameter = 354;
    static constexpr int kIdViscosity = 355;
    static constexpr int kIdElectrons = 356;
    static constexpr int kIdDiffusion = 357;
    static constexpr int kIdZeroIntercept = 453;
    static constexpr int kIdReport = 454;
    static constexpr int kIdTargetFirst = 206;
    static constexpr int kIdSelectFiles = 501;

    CIpV();

    int m_iLinearFit = 0;
    float m_fEFrom = 0.0f;
    float m_fETo = 0.0f;
    int m_iPlotType = 0; ///< 0 ip-v, 1 ip-sqrt(v), 2 Ep-log(v), 3 Levich, 4 Koutecky-Levich
    int m_iUseWindow = 0;
    float m_fConc = 0.0f;      ///< mol/L
    float m_fDiameter = 0.0f;  ///< mm
    float m_fViscosity = 0.0f; ///< cm^2/s
    float m_fElectrons = 0.0f;
    float m_fDiffusion = 0.0f; ///< cm^2/s
    int m_iZeroIntercept = 0;
    int m_iReport = 0;
    int m_iTarget = 0; ///< 0 concentration .. 4 diffusion coefficient
    int m_iFilesChosen = 0;
    int m_iFileCount = 0;
    std::string m_strDataFolder;
    std::string m_strFileList; ///< the first file's full path, then '|' and each further name

    void OnSelectFiles();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
};
