// The species dialogs of the simulation (CSimC0, CSimC1, CSimEq): one row per species with its
// letter and values, the equations of the mechanism beside them, and a window as high as the
// rows in use.
#pragma once

#include "doc/CSimSettings.h"
#include "platform/Dialog.h"

class CSimRowDialogs : public plat::Dialog
{
public:
    int m_speciesCount = 0;
    char16_t m_speciesLetters[CSimSettings::kSpeciesSlots] = {};
    /// The settings' table: equation r in row r - 1.
    char16_t m_equationText[CSimSettings::kEquationSlots][CSimSettings::kEquationChars] = {};
    float m_value[CSimSettings::kSpeciesSlots] = {};     ///< concentration of species 1..9
    float m_diffusion[CSimSettings::kSpeciesSlots] = {}; ///< diffusion coefficient (CSimC0)

    /// The window's height with every row, in dialog units: the height the rows in use scale.
    static constexpr int kTemplateHeight = 250;

protected:
    enum class Kind {
        Diffusive,  ///< concentration 0..10 M and diffusion coefficient 0..0.001 cm2/s
        Surface,    ///< concentration 0..1 mol/cm2
        Equilibrium ///< concentration shown, not edited
    };
    CSimRowDialogs(int resourceId, const char* caption, Kind kind);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    Kind m_kind;
};

/// CSimC0 (dialog 240): concentrations and diffusion coefficients of the diffusive system.
class CSimC0 : public CSimRowDialogs
{
public:
    CSimC0()
        : CSimRowDialogs(240, "Concentration and Diffusion Coefficients", Kind::Diffusive)
    { }
};

/// CSimC1 (dialog 241): surface concentrations of the surface system.
class CSimC1 : public CSimRowDialogs
{
public:
    CSimC1()
        : CSimRowDialogs(241, "Surface Concentration", Kind::Surface)
    { }
};

/// CSimEq (dialog 242): the concentrations at equilibrium, shown only.
class CSimEq : public CSimRowDialogs
{
public:
    CSimEq()
        : CSimRowDialogs(242, "Concentration at Equilibrium", Kind::Equilibrium)
    { }
};
