/*
 * Describes each circuit element's fitting dialog as a constant Form and lets CFitDialog build and
 * exchange all of them from that data. The element classes only pick a Form; the base constructor
 * takes labels from it, and DoDataExchange takes limits and order. Labels and limits share one
 * index order: starting value, minimum, maximum. A change to one Form therefore affects only its
 * own dialog, except that YoForm supplies three of them.
 */
#include "control/inactive/dialogs/fitdialogs.h"

namespace {

constexpr const char* kShortName = "&Name .................";
constexpr const char* kLongName = "&Name ......................";
constexpr const char* kYoLabels[3] = { "&Yo Init (1/ohm) ....", "Yo &Min (1/ohm) .....", "Yo Ma&x (1/ohm) ....." };

constexpr float kPico = 1e-12f;

using Form = CFitDialog::Form;

/// The constant phase element, thin layer and diffusion layer dialogs share labels and limits.
constexpr Form YoForm(int resourceId, const char* caption)
{
    // The closing false makes these dialogs exchange the starting value before its bounds.
    return { resourceId, caption, kLongName, { kYoLabels[0], kYoLabels[1], kYoLabels[2] },
             { { kPico, 1000.f }, { kPico, 1000.f }, { kPico, 1000.f } }, false };
}

// Only the minimum may be zero or negative here; the starting value and the maximum must be at
// least 0.001 ohm.
constexpr Form kResistor = { 399, "Resistor Fitting", kShortName,
                             { "&R Init (ohm) ........", "R &Min (ohm) .....", "R Ma&x (ohm) ....." },
                             { { 0.001f, 1e12f }, { -1e12f, 1e12f }, { 0.001f, 1e12f } }, false };
// The closing true exchanges both bounds before the starting value, as for the inductor.
constexpr Form kCapacitor = { 400, "Capacitor Fitting", kShortName,
                              { "&C Init (Farad) ....", "C &Min (Farad) ...", "C Ma&x (Farad) ..." },
                              { { kPico, 1.f }, { kPico, 1.f }, { kPico, 1.f } }, true };
constexpr Form kInductor = { 401, "Inductor Fitting", kShortName,
                             { "&L Init (Henry) ......", "L &Min (Henry) ...", "L Ma&x (Henry) ..." },
                             { { kPico, 1000.f }, { kPico, 1000.f }, { kPico, 1000.f } }, true };
constexpr Form kConstantPhase = YoForm(402, "Conatant Phase Element Fitting");
constexpr Form kThinLayer = YoForm(404, "Thin Layer Cell Parameter Fitting");
constexpr Form kDiffusionLayer = YoForm(405, "Constant Thickness Diffusion Layer Fitting");

} // namespace

// The dialog keeps a reference to the form, not a copy, so the form must outlive it. The constants
// above last for the whole program.
CFitDialog::CFitDialog(const Form& form)
    : Dialog(form.resourceId, form.caption)
    , m_form(form)
{
    AddEdit(kIdName, form.nameLabel);
    AddEdit(kIdInit, form.labels[0]);
    AddEdit(kIdMin, form.labels[1]);
    AddEdit(kIdMax, form.labels[2]);
    AddOkCancel();
}

void CFitDialog::DoDataExchange(plat::DataExchange& dx)
{
    dx.Text(kIdName, m_strName, kMaxNameChars);
    // Rows are starting value, minimum, maximum; columns are low and high. For the capacitor,
    // l[2][1] is 1, the largest maximum accepted.
    const auto& l = m_form.limits;
    // Both branches exchange the same three fields with the same limits; only the order differs.
    if (m_form.boundsFirst) {
        dx.Float(kIdMin, m_fMin, l[1][0], l[1][1]);
        dx.Float(kIdMax, m_fMax, l[2][0], l[2][1]);
        dx.Float(kIdInit, m_fInit, l[0][0], l[0][1]);
    } else {
        dx.Float(kIdInit, m_fInit, l[0][0], l[0][1]);
        dx.Float(kIdMin, m_fMin, l[1][0], l[1][1]);
        dx.Float(kIdMax, m_fMax, l[2][0], l[2][1]);
    }
}

CFitR::CFitR()
    : CFitDialog(kResistor)
{ }

CFitC::CFitC()
    : CFitDialog(kCapacitor)
{ }

CFitL::CFitL()
    : CFitDialog(kInductor)
{ }

CFitQ::CFitQ()
    : CFitDialog(kConstantPhase)
{ }

CFitT::CFitT()
    : CFitDialog(kThinLayer)
{ }

CFitO::CFitO()
    : CFitDialog(kDiffusionLayer)
{ }
