// CSimDlg (dialog 239 "Digital Simulation"): the reaction mechanism and every setting of a
// simulated cyclic or linear sweep voltammogram. The object is also the mechanism object that
// CV Simulate and the fitter use without its window: the parser of the mechanism text with its
// presets and edit errors (CSimDlg_Parser.cpp), the dependent constants and the initial
// equilibrium (CSimDlg_Chemistry.cpp) and the simulation files (CSimDlg_File.cpp).
#pragma once

#include "doc/CSimSettings.h"
#include "platform/Dialog.h"
#include "platform/files.h"
#include "sim/cv/simbounds.h"

#include <cstdint>
#include <string>
#include <vector>

class CSimDlg
    : public plat::Dialog
    , public CSimSettings
{
public:
    static constexpr int kPresetCount = 11;
    static constexpr int kMaxEditorChars = 198;  ///< the editor text a button takes
    static constexpr int kFileHeaderBytes = 438; ///< a simulation file without its text
    /// The largest simulation file: the header and a mechanism text of a 2-byte length.
    static constexpr plat::FileKind kSimFile{ "simulation file", kFileHeaderBytes + 65535 };

    CSimDlg();
    ~CSimDlg() override;

    // ---- Parser (CSimDlg_Parser.cpp) ----

    /// Nonzero when m_workingMechanism is a valid mechanism: fills the species letters, the
    /// equation texts and their counts and builds the reaction table. Otherwise shows the first
    /// edit error and returns 0; the tables then hold a partial result.
    int ParseMechanism();
    /// Parses m_currentLine as line m_lineCount; 0 after its edit error.
    int ParseEquation();
    /// The reaction table from m_equationText and m_speciesLetters.
    void BuildReactionTable();
    /// Beeps and shows edit error 1..16 in a box titled "Edit Error".
    void ShowEditError(int code);
    /// The Mechanism Select list changed: the preset's text goes into the editor.
    void OnSelectMechanism();
    /// The name and text (lines ending in CR LF) of preset 0..10.
    static const char* PresetName(int index);
    static std::string PresetText(int index);
    /// The editor's text, at most 198 characters, becomes the working copy.
    void TakeEditorText();
    /// A text, cut to 198 characters as the editor's is, becomes the working copy.
    void TakeMechanismText(const std::string& text);

    // ---- Dependent constants and equilibrium (CSimDlg_Chemistry.cpp) ----

    /// The equilibrium constant of every equation, the Determined list and the Eo or kb of
    /// every Determined equation; rate constants and potentials are sanitised first. With a
    /// total concentration of 0: error 16, m_eqConc = m_conc and nothing else changes.
    void ComputeDependentConstants();
    /// Nonzero when no rate constant is negative and no free potential lies outside -10..10 V
    /// (nor a Determined one is infinite); diffusion coefficients not above 0 become 1e-20.
    int CheckKinetics();
    /// m_eqConc at Init E from the constants as they stand; 0 (error 16) when the total
    /// concentration is 0.
    int ComputeEquilibrium();
    /// BuildReactionTable, ComputeDependentConstants, ComputeEquilibrium.
    int SolveEquilibrium();
    void SolveLinearEquilibrium();
    /// 1-based n x n systems (n <= 9) in 10 x 10 arrays, inverted in place.
    static void InvertMatrix(double a[10][10], int n);
    static void GaussJordan(double a[10][10], int n);
    static void MultiplyMatrixVector(const double a[10][10], const double x[10], double y[10], int n);
    bool IsDetermined(int equation) const;
    /// The equilibrium constant of equation r from the settings as they stand.
    double EquilibriumConstant(int r) const;

    // ---- Simulation files (CSimDlg_File.cpp) ----

    void OnSave();
    void OnRead();
    /// Parses the working copy and writes the settings and it to path, replacing the file
    /// whole. 0 after the parse error or the message of a failed write.
    int WriteSimFile(const std::string& path);
    /// Reads a simulation file into the settings and the working copy. 0 after error 10 when
    /// the file cannot be read, is too short, its text runs past its end or a count lies out
    /// of range, or after the box of a value that the dialog of its field refuses; the
    /// settings are then unchanged.
    int ReadSimFile(const std::string& path);
    /// The file's bytes from the settings and the working copy as they stand.
    std::vector<std::uint8_t> SimFileBytes();
    /// Reads or writes one field of the file at the file position (m_fileMode 1 reading).
    void TransferField(void* field, int bytes);

    /// Nonzero when the settings of `use` hold values their dialogs take; otherwise 0 after a
    /// box titled "Edit Error" that names the first field refused (and the file, when given).
    int CheckValues(simbounds::Use use, const std::string& fileName = {});

    // ---- Values the dialog exchanges and holds ----

    int m_technique = 0;     ///< 0 cyclic voltammetry, 1 linear sweep
    std::string m_mechanism; ///< the editor's text (UTF-8, lines ending in CR LF)
    float m_concRange = 1.0f;
    float m_distRange = 1.0f;
    int m_delayUs = 0;
    int m_sensitivityIndex = 10;
    float m_initE = 0.1f;
    float m_finalE = 0.0f;
    float m_highE = 0.1f;
    float m_lowE = -0.1f;
    float m_segments = 2.0f;
    float m_sweepSegments = 2.0f;
    float m_scanPolarity = 0.0f; ///< 0 negative first, 1 positive first
    float m_scanRate = 0.1f;
    float m_quietTime = 2.0f;
    float m_sensitivity = 1e-6f;
    float m_sampleInterval = 0.001f;
    float m_area = 1.0f;

    // ---- Parser and chemistry working data ----

    std::string m_workingMechanism; ///< the text the parser reads
    std::string m_currentLine;      ///< the line being parsed, as split from the text
    int m_lineCount = 1;
    int m_electronCount = 1;
    int m_errorEquation = 0; ///< the equation an error 13..15 names
    /// Per equation r: 0, first reactant, 99 / -99 (reduction / oxidation) or the second
    /// reactant, first product, second product (species numbers from 1).
    int m_reactionTable[kEquationSlots][5] = {};
    int m_chemicalTable[kEquationSlots][5] = {};
    int m_determinedCount = 0;
    int m_determined[kEquationSlots] = {}; ///< 1-based
    double m_K[kEquationSlots] = {};
    double m_work[kSpeciesSlots] = {};
    double m_T = 298.15;
    double m_total = 0.0;
    /// A Determined electron transfer whose Eo the cycle cannot give (a free constant of 0).
    int m_infiniteEo = 0;
    std::string m_initialFolder;

    /// Dialog height in dialog units as the template gives it.
    static constexpr int kTemplateHeight = 260;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void OnConc();
    void OnEquilibrium();
    void OnKinetics();
    void OnExpParam();
    void OnVariables();
    void OnSystemChange();
    void OnEditorChange();
    void OnEquilibriumCheck();
    /// Takes the editor's text and parses it.
    int ParseEditor();
    int SpeciesNumber(char16_t letter) const;
    void FindCycles();
    /// The record's fields in file order through TransferField.
    void TransferRecord();

    // The cycles of the mechanism, each a list of (equation, column) nodes.
    struct Node
    {
        int q = 0;
        int c = 0;
    };
    std::vector<std::vector<Node>> m_cycles;

    std::vector<std::uint8_t> m_fileBytes;
    std::size_t m_filePos = 0;
    int m_fileMode = 0;
    std::vector<std::int32_t> m_workBlock;
};
