// ecctl gain: the filter and gain-stage decision of a technique's run, as the run engine asks
// it of CGainFilter, with the Filter Setting list texts of the filters chosen.
#include "commands.h"
#include "control/CFilter19.h"
#include "control/gainfiltersetup.h"
#include "ecctl.h"
#include "engine/CGainFilter.h"
#include "params.h"
#include "rundoc.h"
#include "technique/CParam19F.h"

// Resolves the technique and its parameters into a run document, copies that document's setup into
// a CGainFilter, lets it choose five filters and the gain stages, and prints the outcome as JSON.
// FindTechnique runs first, but its verdict waits until the arguments are parsed, so a bad
// argument is reported before an unknown keyword. The CGainFilter is shared state: the setup must
// be in it before the choosers run, and its fields are printed only after ComputeGainStages.
int ecctl::RunGain(const Args& args)
{
    CTechInfo info;
    const bool known = FindTechnique(args, info);
    CParam19F record;
    Args rest;
    std::string error;
    if (!RecordFromArgs(args, record, rest, error))
        return Fail(error);
    int accessory = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A missing, unreadable or negative value fails this condition, so the option falls
        // through to the usage message like an unknown argument. On success the extra step skips
        // the value.
        if (rest[i] == "--accessory" && i + 1 < rest.size() && ParseInt(rest[i + 1], accessory) && accessory >= 0) {
            ++i;
            continue;
        }
        return FailUsage("gain");
    }
    if (!known)
        return Fail("unknown technique keyword");
    RunDocument run;
    if (const std::string refusal = run.Make(args, info, 1); !refusal.empty())
        return Fail(refusal);
    const CParamBlock& s = run.Doc().m_setup;

    CGainFilter g;
    control::FillGainFilter(g, s, accessory);
    // These four fields are set here in addition to what FillGainFilter takes from the setup, and
    // must be in place before the choosers below are called.
    g.m_bAutoSens = s.m_iAutoSens;
    g.m_iSens2 = s.m_iSensitivity2;
    g.m_iConvSel1 = s.m_iFilter2;
    g.m_iConvSel2 = s.m_iFilter4;
    // The choosers in the run engine's order; a stored selection other than 0 stands.
    const int potential = s.m_iFilter1 != 0 ? s.m_iFilter1 : g.GetAutoPotentialFilter();
    // Unlike the potential and signal filters, a stored converter selection is not taken as the
    // index itself: it goes through the manual chooser, whose return value is what gets printed.
    const int converter = s.m_iFilter2 == 0 ? g.GetAutoConverterFilter() : g.GetManualConverterFilter();
    const int signal = s.m_iFilter3 != 0 ? s.m_iFilter3 : g.GetAutoSignalFilter();
    const int converter2 = s.m_iFilter4 == 0 ? g.GetAutoConverterFilter2() : g.GetManualConverterFilter2();
    const int signal2 = s.m_iFilter5 != 0 ? s.m_iFilter5 : g.GetAutoSignalFilter2();
    g.ComputeGainStages();

    nlohmann::ordered_json out;
    out["m_iTechnique"] = g.m_iTechnique;
    out["m_iAccessoryMode"] = g.m_iAccessoryMode;
    out["timeScaleExponent"] = g.GetTimeScaleExponent();
    out["m_iRange1"] = g.m_iRange1;
    out["m_bGainA1"] = g.m_bGainA1;
    out["m_bGainB1"] = g.m_bGainB1;
    out["m_bGainC1"] = g.m_bGainC1;
    out["m_iRange2"] = g.m_iRange2;
    out["m_bGainA2"] = g.m_bGainA2;
    out["m_bGainB2"] = g.m_bGainB2;
    out["m_bGainC2"] = g.m_bGainC2;
    out["m_iAccRange1"] = g.m_iAccRange1;
    out["m_iAccRange2"] = g.m_iAccRange2;
    out["potentialFilter"] = { { "index", potential }, { "text", CFilter19::PotentialFilterText(potential) } };
    out["converterFilter"] = { { "index", converter },
                               { "m_iConvStage1", g.m_iConvStage1 },
                               { "text", CFilter19::ConverterFilterText(converter) } };
    // Signal filters are described with the potential filter's texts; only the converter filters
    // have a list of their own.
    out["signalFilter"] = { { "index", signal }, { "text", CFilter19::PotentialFilterText(signal) } };
    out["converterFilter2"] = { { "index", converter2 },
                                { "m_iConvStage2", g.m_iConvStage2 },
                                { "text", CFilter19::ConverterFilterText(converter2) } };
    out["signalFilter2"] = { { "index", signal2 }, { "text", CFilter19::PotentialFilterText(signal2) } };
    PrintOrdered(out);
    return 0;
}
