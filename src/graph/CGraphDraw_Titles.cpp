// Axis titles and units: the defaults, the title table by technique and plot type, and the
// rules for processed data, Fourier spectra and simulator views that override it.
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "graph/CGraphDraw.h"
#include "graph/GraphTitleTable.h"
#include "platform/log.h"

namespace {

// Indices into m_bDerivative.
constexpr int kIntegral = 5;
// Slots 0 to 4 of the same array stand for the first to fifth derivative, as SetAxisTitles reads
// them.
constexpr int kSemiIntegral = 6;
constexpr int kSemiDerivative = 7;

// Both ends belong to the range. The test relies on the numeric order of the technique ids.
bool InRange(int technique, int first, int last)
{
    return technique >= first && technique <= last;
}

/// Techniques whose charge is in coulombs and derivative in A/s (current against time or a
/// swept potential given as time).
bool IsCoulombTechnique(int technique)
{
    return technique == tech::CV || technique == tech::LSV || technique == tech::CA || technique == tech::IT;
}

/// Techniques whose integral is in VA and derivative in A/V.
bool IsVoltAmpereTechnique(int technique)
{
    // A technique id placed between DPV and SHACV would join this group without being named here.
    return technique == tech::SCV || InRange(technique, tech::DPV, tech::SHACV) || technique == tech::DNPV;
}

} // namespace

// The titles are built in layers, and a later layer overwrites an earlier one: defaults, table
// rules, processed data, Fourier spectrum, dimensionless view, concentration profile. Panel 3
// takes only the defaults and its own table before the final potential test. The result is the
// bare title and unit; FinishTitle adds prefix or factor when the axis is drawn.
void CGraphDraw::SetAxisTitles()
{
    // Both the switch and a name are required, so an empty electrode name never leaves a trailing
    // " vs ". With "Ag/AgCl" the unit "V" becomes "V vs Ag/AgCl".
    const bool withRef = m_bEvsRef && !m_strRefElectrode.empty();
    const auto ref = [&](const char* unit) {
        return withRef ? std::string(unit) + " vs " + m_strRefElectrode : std::string(unit);
    };

    // Defaults.
    m_strXTitle = "Potential";
    m_strXUnit = ref("V");
    if (tech::IsCvOrLsv(m_iTechnique) && m_bCvTimeDisplay && !m_bNoTimeAxis) {
        m_strXTitle = "Time";
        m_strXUnit = "sec";
    }
    m_strYTitle = m_bCurrentDensity ? "Current Density" : "Current";
    m_strYUnit = m_bCurrentDensity ? "(A/cm^2)" : "A";

    // Rules are tried in table order and all that match take effect, so a later one can replace
    // just the fields it sets; null fields keep what is there. The order of the table therefore
    // matters.
    const auto apply = [&](std::span<const CTitleRule> rules) {
        const unsigned data = (m_bVoltageData ? kTitleVoltage : 0u) | (m_bQcmFreqData ? kTitleQcmFreq : 0u)
            | (m_bQcmResData ? kTitleQcmRes : 0u) | (m_bCurrentData ? kTitleCurrentData : 0u)
            | (m_bSecondChannel ? kTitleSecond : 0u) | (m_bCurrentDensity ? kTitleDensity : 0u)
            | (m_bNegCurrent ? kTitleNegCurrent : 0u) | (m_iPlotType2 == 1 ? kTitlePlotType2 : 0u);
        // The ids are used as shift counts into bit masks, where a negative or too large count is
        // undefined. A technique outside 0 to 63 matches no rule; a plot type outside it matches
        // only rules that name no plot types.
        const bool knownTechnique = m_iTechnique >= 0 && m_iTechnique < 64;
        const bool knownPlotType = m_iDspData >= 0 && m_iDspData < 64;
        for (const CTitleRule& rule : rules) {
            if (!knownTechnique || !(rule.m_techniques >> m_iTechnique & 1))
                continue;
            if (rule.m_plotTypes != 0 && (!knownPlotType || !(rule.m_plotTypes >> m_iDspData & 1)))
                continue;
            // Every needed flag must be set and no excluded one. A rule that needs voltage and
            // excludes density is passed over as soon as density is on.
            if ((data & rule.m_need) != rule.m_need || (data & rule.m_without) != 0)
                continue;
            // A negative mode in the rule accepts any mode.
            if ((rule.m_probeMode >= 0 && rule.m_probeMode != m_iProbeMode)
                || (rule.m_ecnMode >= 0 && rule.m_ecnMode != m_iEcnMode))
                continue;
            // A matching stop rule ends the walk before its own titles are looked at. The return
            // leaves only this lambda, so a stop in the first plot table does not keep the second
            // one from being applied.
            if (rule.m_action & kTitleStop)
                return;
            if (rule.m_xTitle)
                m_strXTitle = rule.m_xTitle;
            if (rule.m_xUnit)
                m_strXUnit = rule.m_action & kTitleRefX ? ref(rule.m_xUnit) : rule.m_xUnit;
            if (rule.m_yTitle)
                m_strYTitle = rule.m_yTitle;
            if (rule.m_yUnit)
                m_strYUnit = rule.m_action & kTitleRefY ? ref(rule.m_yUnit) : rule.m_yUnit;
        }
    };

    if (m_iPanel == 3) {
        // The extra panel of the technique two-panel layout.
        if (m_iTechnique == tech::PITT)
            DebugTrace("m_iDspData=%d\n", m_iDspData);
        apply(PanelTitleRules());
    } else {
        // Has to precede the tables, which read this flag. The member itself is cleared and stays
        // so after the titles are set.
        if (tech::IsCvOrLsv(m_iTechnique) && m_bQcmFreqData)
            m_bSecondChannel = 0;
        apply(PlotTitleRules());
        apply(PlotTitleRulesAfter());

        // Processed data: a derivative order wins over the integral, and the semi operations
        // only name data that had nothing else done to them.
        const int* d = m_bDerivative;
        const bool anyOrder = d[0] || d[1] || d[2] || d[3] || d[4];
        // The semi integral is not tested here, and its own case below asks for no integral, so
        // data with both keep the integral's name.
        if (d[kIntegral] && !anyOrder && !d[kSemiDerivative]) {
            if (IsCoulombTechnique(m_iTechnique)) {
                m_strYTitle = "Charge";
                m_strYUnit = "C";
            } else if (IsVoltAmpereTechnique(m_iTechnique)) {
                m_strYTitle = "Charge";
                m_strYUnit = "VA";
            } else if (m_iTechnique == tech::PSA) {
                m_strYTitle = "Time";
                m_strYUnit = "s";
            } else {
                m_strYTitle = "Integral";
                m_strYUnit = "";
            }
        }
        // A semi integral suppresses the derivative names, whereas a semi derivative does not.
        const bool plain = !d[kSemiIntegral];
        if (d[0] && plain) {
            m_strYTitle = "Derivative";
            m_strYUnit = IsCoulombTechnique(m_iTechnique) ? "A/s" : IsVoltAmpereTechnique(m_iTechnique) ? "A/V" : "";
        }
        static constexpr const char* kOrders[] = {
            "2nd Derivative", "3rd Derivative", "4th Derivative", "5th Derivative"
        };
        // Runs upwards, so the highest order set gives the name: with slots 1 and 3 set the title
        // ends as "4th Derivative".
        for (int order = 1; order < 5; ++order) {
            if (d[order] && plain) {
                m_strYTitle = kOrders[order - 1];
                m_strYUnit = "";
            }
        }
        if (d[kSemiIntegral] && !anyOrder && !d[kIntegral] && !d[kSemiDerivative]) {
            m_strYTitle = "Semi Integral";
            m_strYUnit = "";
        }
        if (d[kSemiDerivative] && !anyOrder && !d[kIntegral] && !d[kSemiIntegral]) {
            m_strYTitle = "Semi Derivative";
            m_strYUnit = "";
        }

        if (m_bFourier) {
            if (m_iFtXScale == 0) {
                m_strXTitle = "FT Component";
                m_strXUnit = "";
            } else if (m_iFtXScale == 1) {
                m_strXTitle = "Frequency";
                m_strXUnit = "Hz";
            } else if (m_iFtXScale == 2) {
                m_strXTitle = "FT Component";
                m_strXUnit = "(1/V)";
            }
            static constexpr const char* kCoefficients[] = { "FT Coefficient",
                                                             "FT Real Coefficient",
                                                             "FT Imag Coefficient" };
            // The range test protects the index into the three names; any other value leaves the
            // title as it was. Expression 1 with scale 1 gives "log (FT Real Coefficient)".
            if (m_iFtYExpr >= 0 && m_iFtYExpr <= 2 && (m_iFtYScale == 0 || m_iFtYScale == 1)) {
                const std::string name = kCoefficients[m_iFtYExpr];
                m_strYTitle = m_iFtYScale == 0 ? name : "log (" + name + ")";
                m_strYUnit = "";
            }
        }
        if (m_bDimensionless) {
            m_strYTitle = "Dimensionless Current";
            m_strYUnit = "";
            if (tech::IsProbeCurve(m_iTechnique)) {
                m_strXTitle = "Dimensionless Distance";
                m_strXUnit = "";
            }
        }
        if (m_bConcProfile) {
            m_strXTitle = "Relative Distance";
            m_strXUnit = "";
            m_strYTitle = "Relative Concentration";
            m_strYUnit = "";
        }
    }

    if (m_bPotentialY) {
        m_strYTitle = "Potetnial";
        m_strYUnit = "V";
    }
}
