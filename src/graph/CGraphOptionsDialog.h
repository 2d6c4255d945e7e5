// CGraphOptionsDialog: what the seven Graph Options dialogs share: the members every one of them
// exchanges (what screen and printer show, grids, inverted and frozen axes, user titles,
// header and note, electrode area and current density, scales), the reference electrode,
// Y freeze during a run and the cursor lock that all but the scanning-probe dialog have, the
// declaration of those controls in blocks, and their exchange in the dialogs' order. Each
// dialog class adds its own controls and members.
#pragma once

#include "platform/Dialog.h"

#include <string>

class CGraphOptions;

class CGraphOptionsDialog : public plat::Dialog
{
public:
    int m_bCurrentDensity = 0;
    int m_bPrnAxis = 1;
    int m_bPrnBaseline = 1;
    int m_bPrnHeader = 1;
    int m_bPrnParam = 1;
    int m_bPrnResult = 1;
    int m_bEvsRef = 0;
    int m_bScrAxis = 1;
    int m_bScrBaseline = 1;
    int m_bScrHeader = 1;
    int m_bScrParam = 1;
    int m_bScrResult = 1;
    int m_bXFreeze = 0;
    int m_bXGrid = 0;
    int m_bXInvert = 0;
    int m_bXTitle = 0;
    int m_bYFreeze = 0;
    int m_bYGrid = 0;
    int m_bYInvert = 0;
    int m_bYTitle = 0;
    float m_fElectrodeArea = 1.0f;
    std::string m_szHeader;
    std::string m_szNote;
    std::string m_szRefElectrode;
    float m_fXFreezeTo = 0.0f;
    float m_fXFreezeFrom = 0.0f;
    float m_fXScale = 1.0f;
    std::string m_szXTitle;
    std::string m_szXUnit;
    float m_fYFreezeTo = 0.0f;
    float m_fYFreezeFrom = 0.0f;
    float m_fYScale = 1.0f;
    std::string m_szYTitle;
    std::string m_szYUnit;
    int m_bYFreezeRun = 0;
    int m_bCursorLock = 0; ///< not exchanged: the Lock and Free buttons set it

    /// The common members from the record and back; with reference, also the reference
    /// electrode, Y freeze during a run and the cursor lock.
    void LoadCommon(const CGraphOptions& r, bool reference);
    void StoreCommon(CGraphOptions& r, bool reference) const;

protected:
    explicit CGraphOptionsDialog(int resourceId);

    /// Every block below but the segments, with Y freeze during a run, the reference electrode
    /// and the cursor lock (all dialogs but the scanning-probe one).
    void AddCommonControls();

    // Control blocks, in the order a dialog declares them.
    /// The "Screen", "Printer" and "Grid and Inv" groups; zInvert adds "Z &Invert".
    void AddShowGroups(bool zInvert);
    /// X and Y freeze rows; zFreeze adds the Z row, yFreezeRun "Y Freeze during Run".
    void AddFreezeRows(bool zFreeze, bool yFreezeRun);
    void AddTitleRows();
    void AddScaleRows();
    void AddAreaRows();
    void AddReferenceRows();
    /// The "Cursor Lock to Data Points" group with its Lock and Free buttons.
    void AddCursorLock();
    void AddHeaderNote();
    /// "Segments:" and "T&o:" (the sweep dialogs).
    void AddSegmentRows();

    /// The common exchange; with reference, the reference electrode and Y freeze during a
    /// run take part too. Then the dialog's own exchange follows.
    void ExchangeCommon(plat::DataExchange& dx, bool reference);
    /// Its parts: the check boxes from "A&xis" (Printer) to "Y &Title:" and the electrode
    /// area (with "E &vs Reference Electrode" when reference) ...
    void ExchangeShown(plat::DataExchange& dx, bool reference);
    /// ... and the texts and numbers from the header to the Y unit (with the reference
    /// electrode when reference).
    void ExchangeTexts(plat::DataExchange& dx, bool reference);
    /// Lock or Free on by m_bCursorLock.
    void ShowCursorLock();
    /// The Lock and Free buttons: set and clear the cursor lock.
    void OnLock() { m_bCursorLock = 1; }
    void OnFree() { m_bCursorLock = 0; }

private:
    template <class Self, class Record, class F>
    static void PairCommon(Self& d, Record& r, bool reference, F f);
};

/// The Graph Options dialogs' Data lists, their edit for a segment range and their control ids.
namespace graphoptions {
constexpr int kIdData = 266;
constexpr int kIdData2 = 270;
constexpr int kIdSegFirst = 273;
constexpr int kIdSegLast = 274;
constexpr int kIdLock = 201;
constexpr int kIdFree = 202;
} // namespace graphoptions
