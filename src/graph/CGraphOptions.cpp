/*
 * Lets the user edit a record of graph options and works out how far its plot types can be
 * stepped. Editing picks a dialog from the technique and the extra-data flags, copies the fields
 * in, runs the dialog and copies them back unless it was cancelled, then puts segments, area and
 * frozen ranges in order. One list of field pairs per dialog serves both directions of copying.
 * The technique and the data flags have to be filled in beforehand, since they steer the choice of
 * dialog, the field behind its data choice and the plot type count.
 */
#include "graph/CGraphOptions.h"

#include "datafile/techniqueids.h"
#include "graph/COptCV2.h"
#include "graph/COptTafel.h"
#include "graph/COptionAC.h"
#include "graph/COptionCC.h"
#include "graph/COptionCV.h"
#include "graph/COptionGE.h"
#include "graph/COptionSECM.h"
#include "platform/log.h"
#include "platform/numtext.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// CV2 and LinearSweep run the same dialog class but set it up differently and are tidied
// differently afterwards.
enum class Form {
    CV,
    CV2,
    LinearSweep,
    Tafel,
    AC,
    CC,
    GE,
    SECM,
};

Form DialogOf(const CGraphOptions& r)
{
    // Resonance data alone do not count as extra here; the frequency flag is what selects the
    // larger dialog.
    const bool extra = r.m_bSecondChannel || r.m_bVoltageData || r.m_bQcmFreqData;
    switch (r.m_iTechnique) {
    case tech::CV:
    case tech::SCV:
        return extra ? Form::CV2 : Form::CV;
    case tech::LSV:
        // A linear sweep with extra data takes the CV2 form, so its segments are clipped and
        // ordered instead of being fixed at 1.
        return extra ? Form::CV2 : Form::LinearSweep;
    case tech::TAFEL:
        return Form::Tafel;
    case tech::ACV:
    case tech::SHACV:
        return Form::AC;
    case tech::SECM:
        return Form::SECM;
    case tech::DPV:
    case tech::NPV:
    case tech::TPA:
    case tech::DNPV:
    case tech::PAC:
    case tech::STEP:
        // For these techniques the frequency data make no difference; only a second channel or
        // voltage data lead to the CC dialog.
        return r.m_bSecondChannel || r.m_bVoltageData ? Form::CC : Form::GE;
    case tech::CA:
    case tech::CC:
    case tech::SWV:
    case tech::IT:
    case tech::BE:
    case tech::IMP:
    case tech::CP:
    case tech::PSA:
    case tech::IMPT:
    case tech::DPA:
    case tech::DDPA:
    case tech::CPCR:
    case tech::PSC:
    case tech::OCPT:
    case tech::SSF:
    case tech::IMPE:
    case tech::QCM:
    case tech::SSTEP:
    case tech::ISTEP:
    case tech::ECN:
    case tech::SISECM:
    case tech::LVDT:
    case tech::FTACV:
    case tech::ZCCC:
    case tech::GCD:
    case tech::PITT:
        return Form::CC;
    default:
        return Form::GE;
    }
}

// Runs a dialog of the family on the record. pairs(dialog, f) names the dialog's own members
// with their record fields as f(member, field); they go in, and back after OK with the common
// set. handIn(dialog) sets what the dialog only reads. Returns the dialog's end code.
template <class D, class Pairs, class HandIn>
int RunOptions(CGraphOptions& r, bool reference, Pairs pairs, HandIn handIn)
{
    // The dialog works on its own copies, so a cancel needs no undo. pairs is called twice with
    // opposite assignments; a field added to the list is thereby both loaded and stored.
    D dialog;
    dialog.LoadCommon(r, reference);
    pairs(dialog, [](auto& member, auto& field) { member = field; });
    // Runs last before the dialog opens, so it may override values loaded just before, as the
    // linear sweep does with its segments.
    handIn(dialog);
    const int result = dialog.DoModal();
    // Any end code other than cancel stores the choices.
    if (result != plat::kIdCancel) {
        dialog.StoreCommon(r, reference);
        pairs(dialog, [](auto& member, auto& field) { field = member; });
    }
    return result;
}

// The segments shown lie within the data's segments and run upwards.
void OrderSegments(CGraphOptions& r)
{
    const int n = plat::ToIntChecked(r.m_fSegCount, std::numeric_limits<int>::max());
    // With 4 segments, a choice of 9 to 2 is first cut to 4 and 2, then swapped to 2 to 4.
    // Clipping both ends first keeps the swapped result within the count.
    r.m_iSegFirst = std::min(r.m_iSegFirst, n);
    r.m_iSegLast = std::min(r.m_iSegLast, n);
    if (r.m_iSegFirst > r.m_iSegLast)
        std::swap(r.m_iSegFirst, r.m_iSegLast);
}

} // namespace

bool CGraphOptions::DataChoiceIsDataSel() const
{
    // Voltage data take precedence: with them the choice is the plot type, even if a second
    // channel is present.
    if (!m_bSecondChannel || m_bVoltageData)
        return false;
    switch (m_iTechnique) {
    case tech::DPV:
    case tech::NPV:
    case tech::TPA:
    case tech::DNPV:
    case tech::PAC:
    case tech::STEP:
        return true;
    case tech::CP:
    case tech::DDPA:
    case tech::GCD:
        return false;
    default:
        // For the other techniques a second channel has its own choice unless frequency data are
        // present as well.
        return !m_bQcmFreqData;
    }
}

int CGraphOptions::EditOptions()
{
    if (m_fSunIntensity == 0.0f)
        m_fSunIntensity = 1.0f;

    // The form is fixed before the dialog runs and is used again afterwards, so the tidying
    // matches the dialog that was shown.
    const Form form = DialogOf(*this);
    int result = plat::kIdCancel;
    auto none = [](auto&) {};
    // The segments and the overlay and time-display switches of the sweep dialogs.
    auto sweep = [this](auto& d, auto f) {
        f(d.m_iSegFirst, m_iSegFirst);
        f(d.m_iSegLast, m_iSegLast);
        f(d.m_bApplyToOverlay, m_bApplyToOverlay);
        f(d.m_bCvTimeDisplay, m_bCvTimeDisplay);
    };
    switch (form) {
    case Form::CV:
        result = RunOptions<COptionCV>(*this, true, sweep, none);
        break;
    case Form::CV2:
    case Form::LinearSweep:
        result = RunOptions<COptCV2>(
            *this,
            true,
            [&](COptCV2& d, auto f) {
                sweep(d, f);
                f(d.m_iDataSel, m_iDataSel);
                f(d.m_fSunIntensity, m_fSunIntensity);
            },
            [&](COptCV2& d) {
                if (form == Form::LinearSweep) {
                    d.m_bLinearSweep = 1;
                    // Set after the loading, so the dialog opens with segment 1 whatever the
                    // record holds.
                    d.m_iSegFirst = d.m_iSegLast = 1;
                } else {
                    // These flags only inform the dialog. They are not in the pair list, so this
                    // list does not carry them back.
                    d.m_bVoltageData = m_bVoltageData;
                    d.m_bQcmFreqData = m_bQcmFreqData;
                    d.m_bQcmResData = m_bQcmResData;
                }
            });
        break;
    case Form::Tafel:
        result = RunOptions<COptTafel>(
            *this,
            true,
            [this](COptTafel& d, auto f) {
                f(d.m_iSegFirst, m_iSegFirst);
                f(d.m_iSegLast, m_iSegLast);
                f(d.m_iPlotType, m_iPlotType);
            },
            none);
        break;
    case Form::AC:
        result = RunOptions<COptionAC>(
            *this,
            true,
            [this](COptionAC& d, auto f) {
                f(d.m_iPlotType, m_iPlotType);
                f(d.m_fPhase, m_fPhase);
                f(d.m_iDataSel, m_iDataSel);
            },
            [this](COptionAC& d) {
                d.m_iTechnique = m_iTechnique;
                d.m_bQcmFreqData = m_bQcmFreqData;
                d.m_bSecondChannel = m_bSecondChannel;
            });
        break;
    case Form::CC:
        result = RunOptions<COptionCC>(
            *this,
            true,
            [this](COptionCC& d, auto f) {
                // Both branches are int members, so the expression names the field itself and the
                // store after OK reaches the chosen one. The choice must come out the same on
                // loading and storing, or the value would land in the other field.
                f(d.m_iData, DataChoiceIsDataSel() ? m_iDataSel : m_iPlotType);
                f(d.m_iPlotType2, m_iPlotType2);
                f(d.m_iVtkZplotType, m_iVtkZplotType);
                f(d.m_bVtkProjectionsOnly, m_bVtkProjectionsOnly);
            },
            [this](COptionCC& d) {
                d.m_iTechnique = m_iTechnique;
                d.m_bSecondChannel = m_bSecondChannel;
                d.m_bVoltageData = m_bVoltageData;
                d.m_bCurrentData = m_bCurrentData;
                d.m_bQcmFreqData = m_bQcmFreqData;
                d.m_bQcmResData = m_bQcmResData;
                d.m_iProbeMode = m_iProbeMode;
                d.m_iEcnMode = m_iEcnMode;
                d.m_iRunCount = m_iRunCount;
            });
        break;
    case Form::GE:
        // This dialog has no fields beyond the common set, hence the empty pair list.
        result = RunOptions<COptionGE>(
            *this, true, [](COptionGE&, auto) {}, none);
        break;
    case Form::SECM:
        result = RunOptions<COptionSECM>(
            *this,
            false,
            [this](COptionSECM& d, auto f) {
                f(d.m_bZFreeze, m_bZFreeze);
                f(d.m_fZFreezeFrom, m_fZFreezeFrom);
                f(d.m_fZFreezeTo, m_fZFreezeTo);
                f(d.m_bZInvert, m_bZInvert);
                f(d.m_iPlotType, m_iPlotType);
                f(d.m_iSecmZData, m_iSecmZData);
                f(d.m_iSecmDataSel, m_iSecmDataSel);
                f(d.m_fOverlayDelay, m_fOverlayDelay);
                f(d.m_b3dColor, m_b3dColor);
                f(d.m_b3dYScale, m_b3dYScale);
                f(d.m_b3dGridlines, m_b3dGridlines);
                f(d.m_b3dTriangulate, m_b3dTriangulate);
                f(d.m_b3dSmoothing, m_b3dSmoothing);
                f(d.m_b3dGlasses, m_b3dGlasses);
                f(d.m_f3dZScale, m_f3dZScale);
                f(d.m_i3dAxes, m_i3dAxes);
            },
            [this](COptionSECM& d) {
                d.m_iProbeMode = m_iProbeMode;
                d.m_bSecondChannel = m_bSecondChannel;
            });
        break;
    }
    if (result == plat::kIdCancel)
        return 0;
    // A second channel chosen apart from the plot type shows plot type 0 of that channel.
    if (form == Form::CC && DataChoiceIsDataSel())
        m_iPlotType = 0;

    // The choices are put in order.
    if (form == Form::LinearSweep) {
        // A linear sweep has one segment, so the record is set to it regardless of what came back
        // from the dialog.
        m_iSegFirst = m_iSegLast = 1;
    } else if (form == Form::CV || form == Form::CV2 || form == Form::Tafel) {
        OrderSegments(*this);
    }
    // Zero and negative areas become 1, so the area is positive after OK.
    if (m_fElectrodeArea <= 0.0f)
        m_fElectrodeArea = 1.0f;
    // A range entered as 5 to -5 is stored as -5 to 5, so code reading it can rely on the lower
    // end coming first.
    if (m_fXFreezeFrom > m_fXFreezeTo)
        std::swap(m_fXFreezeFrom, m_fXFreezeTo);
    if (m_fYFreezeFrom > m_fYFreezeTo)
        std::swap(m_fYFreezeFrom, m_fYFreezeTo);
    return 1;
}

// The result is the last index, not a count: 2 means the plot types 0, 1 and 2. Where several data
// flags are set, the order of the tests decides which one counts.
void CGraphOptions::CountPlotTypes()
{
    const bool sc = m_bSecondChannel;
    const bool v = m_bVoltageData;
    const bool qf = m_bQcmFreqData;
    const bool qr = m_bQcmResData;
    const bool cd = m_bCurrentData;
    int n = 0;
    switch (m_iTechnique) {
    case tech::CV:
    case tech::SCV:
        // The second channel is tested first, then voltage, then frequency; without any of them n
        // stays 0.
        if (sc) {
            DebugTrace("1\n");
            n = 2;
        } else if (v) {
            DebugTrace("2\n");
            n = 2;
        } else if (qf) {
            DebugTrace("3\n");
            n = 9;
        } else {
            DebugTrace("0\n");
        }
        break;
    case tech::LSV:
        // No extra data gives 3, a second channel or voltage gives 2, and 9 is left for frequency
        // data alone.
        n = !sc && !v && !qf ? 3 : sc || v ? 2 : 9;
        break;
    case tech::TAFEL:
        n = 2;
        break;
    case tech::CA:
        // Resonance adds two plots to the frequency data, 7 instead of 5, and has no effect
        // without them.
        n = v ? 3 : qf ? (qr ? 7 : 5) : 1;
        break;
    case tech::CC:
        n = 1;
        break;
    case tech::DPV:
    case tech::NPV:
    case tech::TPA:
    case tech::DNPV:
    case tech::PAC:
    case tech::STEP:
        n = sc ? 2 : 0;
        break;
    case tech::SWV:
        n = sc ? 2 : 6;
        break;
    case tech::ACV:
        n = qf ? 7 : 4;
        break;
    case tech::SHACV:
        n = 2;
        break;
    case tech::IT:
        n = v ? 2 : qf && !qr ? 7 : sc ? 2 : 1;
        break;
    case tech::BE:
        n = 2;
        break;
    case tech::IMP:
        n = 14;
        break;
    case tech::CP:
        // Tested in the order second channel or voltage, current, frequency. Resonance matters
        // only in the frequency case, where it raises 9 to 11.
        n = sc || v ? 7 : cd ? 6 : qf ? (qr ? 11 : 9) : 5;
        break;
    case tech::PSA:
        n = 2;
        break;
    case tech::IMPT:
        n = 16;
        break;
    case tech::DPA:
        n = sc ? 2 : 3;
        break;
    case tech::DDPA:
        n = 9;
        break;
    case tech::CPCR:
        n = 4;
        break;
    case tech::SECM:
        // The probe mode decides first: modes 0 to 2 give 1, or 2 with a second channel, and mode
        // 3 gives 4 either way. Any other mode gives 0.
        n = m_iProbeMode >= 0 && m_iProbeMode <= 2 ? (sc ? 2 : 1) : m_iProbeMode == 3 ? 4 : 0;
        break;
    case tech::PSC:
        // Unlike SECM, a second channel is tested before the probe mode here and gives 2 in every
        // mode.
        n = sc ? 2 : m_iProbeMode == 3 ? 6 : m_iProbeMode == 4 ? 1 : 0;
        break;
    case tech::OCPT:
        n = qf ? (qr ? 8 : 6) : 2;
        break;
    case tech::SSF:
        n = v ? 1 : sc ? 2 : 14;
        break;
    case tech::IMPE:
        n = 18;
        break;
    case tech::QCM:
        n = qr ? 3 : 1;
        break;
    case tech::SSTEP:
    case tech::ISTEP:
    case tech::PITT:
        n = 3;
        break;
    case tech::ECN:
        n = m_iEcnMode == 0 || m_iEcnMode == 1 ? 1 : m_iEcnMode == 2 ? 5 : 0;
        break;
    case tech::SISECM:
    case tech::LVDT:
    case tech::ZCCC:
        n = 1;
        break;
    case tech::FTACV:
        n = 15;
        break;
    case tech::GCD:
        // More than one run makes one further plot type available.
        n = m_iRunCount > 1 ? 6 : 5;
        break;
    default:
        break;
    }
    m_iPlotTypeMax = n;
}
