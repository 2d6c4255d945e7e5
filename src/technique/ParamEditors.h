// The per-dialog halves of CParam19F::EditParameters: each editor builds its dialog on its own
// stack, copies the record's members in with the conversions they need, runs the dialog and,
// on OK, copies the members back. It returns 1 on OK and 0 on Cancel; the sensitivity values
// and the normalisation that follow belong to EditParameters.
//
// A family of dialogs adds its editor here: one function template over its dialog classes,
// defined and instantiated for each of them in CParam19F_Edit<Family>.cpp, with one name per
// dialog class, and a row to the table in CParam19F_Edit.cpp. The editor names each pair of a
// record member and a dialog member once, in a field list that serves both ways (Exchange), and
// runs the dialog with Run.
#pragma once

#include "doc/twoway.h"
#include "platform/Dialog.h"
#include "platform/numtext.h"

#include <functional>
#include <type_traits>

class CParam19F;
class CCv2200d;
class CCv2202D;
class CLsv19C;
class CLsv2202C;
class CScv19C;
class CScv20C;
class CTafel19C;
class CIt19F;
class CIt20F;
class CDpa19C;
class CDpa22C;
class CTpa19C;
class CTpa2202B;
class CDdpa19C;
class CIpad19C;
class CSmpl;
class CCa19F;
class CCa20F;
class CCc19C;
class CSsf;
class CStep19E;
class CDpv19C;
class CDpv20C;
class CNpv19C;
class CNpv20C;
class CSwv19C;
class CSwv20C;
class CDnpv19C;
class CCp22C;
class CCpcr22C;
class CCpcs22C;
class CPsa19B;
class COcpt19D;
class CBe19C;
class CEcn19C;
class CLvdt;
class CGitt;
class CPitt;
class CAcv19C;
class CShacv19C;
class CHmv19C;
class CFtAcv;
class CActb;
class CImp19F;
class CImpt19C;
class CImpe19C;
class CSecm22C;
class CSecm57C;
class CPac22C;
class CPac57C;
class CPxc22C;
class CPxc57C;
class CSpc22C;
class CSisecm;
class CZccc22C;

namespace techedit {

using Editor = int (*)(CParam19F& record);

/// The record's values go forward into the dialog before it opens and come back after OK.
using twoway::Exchange;
using twoway::Way;

/// A count or choice that the record holds as a real and the dialog as a whole number
/// (truncated toward zero on the way in).
inline void Exchange(Way way, float& record, int& dialog)
{
    if (way == Way::Forward)
        dialog = plat::ToIntChecked(record);
    else
        record = static_cast<float>(dialog);
}

/// True when D is one of the dialog classes listed: the editors' fields name their families so.
template <class D, class... Dialogs>
constexpr bool kOneOf = (std::is_same_v<D, Dialogs> || ...);

/// What takes the dialog's place while the record's values are held to its fields' bounds
/// (CParam19F::HoldToDialogBounds): it gets the filled dialog, and the field list to read it back.
class BoundsCheck
{
public:
    virtual ~BoundsCheck() = default;
    virtual void Check(plat::Dialog& dialog, const std::function<void(Way)>& fields) = 0;
};
/// The check in force on this thread, nullptr while the dialogs open as usual.
BoundsCheck*& ActiveBoundsCheck();

/// The editor of the dialog that Setup > Parameters opens for the record, nullptr when it opens
/// none.
Editor EditorOf(const CParam19F& record);

/// Builds dialog D, fills it through fields(Way::Forward, dialog), runs it and, after OK, reads
/// it back through fields(Way::Back, dialog) and calls afterOk(). 1 on OK, 0 on Cancel. While a
/// bounds check is in force the filled dialog goes to it instead of opening (0).
template <class D, class Fields, class AfterOk>
int Run(Fields fields, AfterOk afterOk)
{
    D dialog;
    fields(Way::Forward, dialog);
    if (BoundsCheck* check = ActiveBoundsCheck()) {
        check->Check(dialog, [&](Way way) { fields(way, dialog); });
        return 0;
    }
    if (dialog.DoModal() != plat::kIdOk)
        return 0;
    fields(Way::Back, dialog);
    afterOk();
    return 1;
}

// Sweep voltammetry.
template <class D>
int EditSweep(CParam19F& record);
inline constexpr Editor EditCCv2200d = EditSweep<CCv2200d>;
inline constexpr Editor EditCCv2202D = EditSweep<CCv2202D>;
inline constexpr Editor EditCLsv19C = EditSweep<CLsv19C>;
inline constexpr Editor EditCLsv2202C = EditSweep<CLsv2202C>;
inline constexpr Editor EditCScv19C = EditSweep<CScv19C>;
inline constexpr Editor EditCScv20C = EditSweep<CScv20C>;
inline constexpr Editor EditCTafel19C = EditSweep<CTafel19C>;

// Amperometric detection.
template <class D>
int EditAmperometric(CParam19F& record);
inline constexpr Editor EditCIt19F = EditAmperometric<CIt19F>;
inline constexpr Editor EditCIt20F = EditAmperometric<CIt20F>;
inline constexpr Editor EditCDpa19C = EditAmperometric<CDpa19C>;
inline constexpr Editor EditCDpa22C = EditAmperometric<CDpa22C>;
inline constexpr Editor EditCTpa19C = EditAmperometric<CTpa19C>;
inline constexpr Editor EditCTpa2202B = EditAmperometric<CTpa2202B>;
inline constexpr Editor EditCDdpa19C = EditAmperometric<CDdpa19C>;
inline constexpr Editor EditCIpad19C = EditAmperometric<CIpad19C>;
inline constexpr Editor EditCSmpl = EditAmperometric<CSmpl>;

// Potential steps.
template <class D>
int EditStep(CParam19F& record);
inline constexpr Editor EditCCa19F = EditStep<CCa19F>;
inline constexpr Editor EditCCa20F = EditStep<CCa20F>;
inline constexpr Editor EditCCc19C = EditStep<CCc19C>;
inline constexpr Editor EditCSsf = EditStep<CSsf>;
inline constexpr Editor EditCStep19E = EditStep<CStep19E>;

// Pulse voltammetry.
template <class D>
int EditPulse(CParam19F& record);
inline constexpr Editor EditCDpv19C = EditPulse<CDpv19C>;
inline constexpr Editor EditCDpv20C = EditPulse<CDpv20C>;
inline constexpr Editor EditCNpv19C = EditPulse<CNpv19C>;
inline constexpr Editor EditCNpv20C = EditPulse<CNpv20C>;
inline constexpr Editor EditCSwv19C = EditPulse<CSwv19C>;
inline constexpr Editor EditCSwv20C = EditPulse<CSwv20C>;
inline constexpr Editor EditCDnpv19C = EditPulse<CDnpv19C>;

// Galvanostatic, potentiometric and other single-dialog techniques.
template <class D>
int EditGalvanostatic(CParam19F& record);
inline constexpr Editor EditCCp22C = EditGalvanostatic<CCp22C>;
inline constexpr Editor EditCCpcr22C = EditGalvanostatic<CCpcr22C>;
inline constexpr Editor EditCCpcs22C = EditGalvanostatic<CCpcs22C>;
inline constexpr Editor EditCPsa19B = EditGalvanostatic<CPsa19B>;
inline constexpr Editor EditCOcpt19D = EditGalvanostatic<COcpt19D>;
inline constexpr Editor EditCBe19C = EditGalvanostatic<CBe19C>;
inline constexpr Editor EditCEcn19C = EditGalvanostatic<CEcn19C>;
inline constexpr Editor EditCLvdt = EditGalvanostatic<CLvdt>;
inline constexpr Editor EditCGitt = EditGalvanostatic<CGitt>;
inline constexpr Editor EditCPitt = EditGalvanostatic<CPitt>;

// A.C. and modulation techniques.
template <class D>
int EditAc(CParam19F& record);
inline constexpr Editor EditCAcv19C = EditAc<CAcv19C>;
inline constexpr Editor EditCShacv19C = EditAc<CShacv19C>;
inline constexpr Editor EditCHmv19C = EditAc<CHmv19C>;
inline constexpr Editor EditCFtAcv = EditAc<CFtAcv>;
inline constexpr Editor EditCActb = EditAc<CActb>;

// Impedance.
template <class D>
int EditImpedance(CParam19F& record);
inline constexpr Editor EditCImp19F = EditImpedance<CImp19F>;
inline constexpr Editor EditCImpt19C = EditImpedance<CImpt19C>;
inline constexpr Editor EditCImpe19C = EditImpedance<CImpe19C>;

// Scanning probe: the model 2200 family, the model 2210/2220 family and the single dialogs.
template <class D>
int EditProbe(CParam19F& record);
inline constexpr Editor EditCSecm22C = EditProbe<CSecm22C>;
inline constexpr Editor EditCSecm57C = EditProbe<CSecm57C>;
inline constexpr Editor EditCPac22C = EditProbe<CPac22C>;
inline constexpr Editor EditCPac57C = EditProbe<CPac57C>;
inline constexpr Editor EditCPxc22C = EditProbe<CPxc22C>;
inline constexpr Editor EditCPxc57C = EditProbe<CPxc57C>;
inline constexpr Editor EditCSpc22C = EditProbe<CSpc22C>;
inline constexpr Editor EditCSisecm = EditProbe<CSisecm>;
inline constexpr Editor EditCZccc22C = EditProbe<CZccc22C>;

} // namespace techedit
