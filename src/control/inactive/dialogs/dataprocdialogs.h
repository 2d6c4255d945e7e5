// DataProc dialogs of an eight-channel series and older forms: baseline fitting and subtraction
// (CBasecr23), baseline correction (CBaseln23), data point modifying (CModify23, and CModifySECM
// for scanning-probe images) and math operation (CMathop23). The first three add a "Data Set"
// choice of channel and data segment, whose segment list follows the technique. They collect the
// user's choices for the caller; nothing in the running application opens them.
#pragma once

#include "platform/Dialog.h"

/// The "Data Set" group: a channel list "1".."8" and a data segment list by technique.
class CDataSetDialog : public plat::Dialog
{
public:
    static constexpr int kIdChannel = 1448;
    static constexpr int kIdSegment = 1162;
    static constexpr int kMaxCvSegments = 10;

    int m_iChannel = -1; ///< 0..7
    int m_iSegment = -1;
    int m_iTechnique = 0;    ///< handed in: chooses the segment list
    int m_nSegments = 1;     ///< handed in: cyclic voltammetry's segments, lowered to 10

protected:
    CDataSetDialog(int resourceId, const char* caption);
    /// Declares the group (in the constructor, where it stands in tab order).
    void AddDataSet();
    void ExchangeDataSet(plat::DataExchange& dx);
    /// Fills both lists and selects the members' entries.
    bool OnInitDialog() override;
};

class CBasecr23 : public CDataSetDialog
{
public:
    enum { IDD = 695 };
    static constexpr int kIdOrder = 1314;
    /// From/To of the five peak feet: 349/350, then 353..360 in pairs.
    static constexpr int kIdFeet[10] = { 349, 350, 353, 354, 355, 356, 357, 358, 359, 360 };
    static constexpr int kIdSaveAction = 201; ///< "No Action", "Difference", "Baseline"
    static constexpr int kIdAlgorithm = 204;  ///< "Orthogonal L.S.", "Least Square"
    static constexpr int kIdViewBaseline = 1312;
    static constexpr int kIdViewDifference = 1313;

    CBasecr23();

    int m_iOrder = 0;
    float m_fFeet[10] = {}; ///< V: From and To of each peak foot
    int m_iSaveAction = -1;
    int m_iAlgorithm = -1;
    int m_bViewBaseline = 0;
    int m_bViewDifference = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};

class CBaseln23 : public CDataSetDialog
{
public:
    enum { IDD = 693 };
    static constexpr int kIdOverride = 172;

    CBaseln23();

    int m_bOverride = 0;

protected:
    CBaseln23(int resourceId, const char* caption);
    void DoDataExchange(plat::DataExchange& dx) override;
};

/// Data Point Modifying with the data set choice: the members and controls of CBaseln23.
class CModify23 : public CBaseln23
{
public:
    enum { IDD = 697 };
    CModify23();
};

class CModifySECM : public plat::Dialog
{
public:
    enum { IDD = 325 };
    static constexpr int kIdNewValue = 350;
    static constexpr int kIdOriginal = 349;

    CModifySECM();

    float m_fNewValue = 0;
    float m_fOriginal = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};

class CMathop23 : public plat::Dialog
{
public:
    enum { IDD = 724 };
    static constexpr int kIdOperation = 201; ///< 201..209: add .. reciprocal
    /// X, Y1, Y2 .. Y8 and All Y.
    static constexpr int kIdArrays[10] = { 210, 211, 1198, 1215, 1106, 1107, 1108, 1109, 1110, 1111 };
    static constexpr int kIdOverride = 172;
    static constexpr int kIdOperand = 1762;

    CMathop23();

    int m_iOperation = -1; ///< 0..8
    int m_iDataArray = -1; ///< 0 X, 1..8 Y1..Y8, 9 all Y
    int m_bOverride = 0;
    float m_fOperand = 1.0f;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
