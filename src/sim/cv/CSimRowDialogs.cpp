/*
 * Builds one layout for three kinds of species table; the kind, fixed at construction, decides
 * which columns exist and how they are exchanged. The constructor creates controls for the full
 * set of rows with the species edits hidden, then OnInitDialog fills and shows the rows in use and
 * fits the window to them. The counts, letters and equation texts must therefore be set before the
 * dialog opens.
 */
#include "sim/cv/CSimRowDialogs.h"

#include "sim/cv/simbounds.h"
#include "sim/cv/simrows.h"

#include <algorithm>

using namespace simrows;

CSimRowDialogs::CSimRowDialogs(int resourceId, const char* caption, Kind kind)
    : Dialog(resourceId, caption)
    , m_kind(kind)
{
    // The equations on the left, one row per species on the right.
    AddNote("Reactions").At(5, 6, 70, 10);
    for (int r = 1; r <= kEquationRows; ++r)
        AddStatic(kEquationText[r], "").At(5, 20 + 14 * (r - 1), 70, 12);
    AddNote("Species").At(85, 6, 30, 10);
    AddNote(kind == Kind::Diffusive     ? simbounds::kConc.label
                : kind == Kind::Surface ? simbounds::kSurfaceConc.label
                                        : "Concentration")
        .At(118, 6, 60, 10);
    if (kind == Kind::Diffusive)
        AddNote(simbounds::kDiffusion.label).At(182, 6, 60, 10);
    for (int r = 1; r <= kSpeciesRows; ++r) {
        const int y = 20 + 14 * (r - 1);
        AddStatic(kFirstLabel[r], "").At(85, y, 20, 12);
        auto edit = AddEdit(kFirstEdit[r], "").Hidden().At(118, y, 60, 12);
        if (kind == Kind::Equilibrium)
            edit.Disabled();
        // The other kinds have no second edit, so later code must test the kind before it uses
        // kSecondEdit.
        if (kind == Kind::Diffusive)
            AddEdit(kSecondEdit[r], "").Hidden().At(182, y, 60, 12);
    }
    AddOkCancel();
}

bool CSimRowDialogs::OnInitDialog()
{
    Dialog::OnInitDialog();
    // The clamp keeps r inside the rows created above: a count of 12 shows 9 rows, a negative one
    // shows none.
    const int species = std::clamp(m_speciesCount, 0, kSpeciesRows);
    for (int r = 1; r <= species; ++r) {
        SetText(kFirstLabel[r], std::string(1, static_cast<char>(m_speciesLetters[r])) + ":");
        Show(kFirstEdit[r]);
        if (m_kind == Kind::Diffusive)
            Show(kSecondEdit[r]);
    }
    const int equations = ListedEquations(m_equationText);
    for (int r = 1; r <= equations; ++r)
        SetText(kEquationText[r], SpacedEquation(m_equationText[r - 1]));
    // With 5 species and 7 equations the height is the larger of 145 + 38 = 183 and 145 + 27 =
    // 172, so 183.
    SetWindowHeight(SpeciesDialogHeight(kTemplateHeight, species, equations));
    return true;
}

void CSimRowDialogs::DoDataExchange(plat::DataExchange& dx)
{
    // Hidden rows are exchanged as well; the species count plays no part here.
    for (int r = 1; r <= kSpeciesRows; ++r) {
        switch (m_kind) {
        case Kind::Diffusive:
            dx.Field(kFirstEdit[r], m_value[r], simbounds::kConc.bounds);
            dx.Field(kSecondEdit[r], m_diffusion[r], simbounds::kDiffusion.bounds);
            break;
        case Kind::Surface:
            dx.Field(kFirstEdit[r], m_value[r], simbounds::kSurfaceConc.bounds);
            break;
        case Kind::Equilibrium:
            dx.Float(kFirstEdit[r], m_value[r]);
            break;
        }
    }
}
