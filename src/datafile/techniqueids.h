// Technique identifiers as parameter blocks, data files, retrieve records and the instrument's
// set-up number them (the rows of the identifier table in CTechInfo.cpp).
#pragma once

namespace tech {

/// A plain enum in a namespace: the identifiers compare with the int fields that hold them
/// (`m_iTechnique == tech::CA`) and index the tables that are laid out by them.
enum Id : int {
    CV = 0,      ///< Cyclic Voltammetry
    LSV = 1,     ///< Linear Sweep Voltammetry
    SCV = 2,     ///< Staircase Voltammetry
    TAFEL = 3,   ///< Tafel Plot
    CA = 4,      ///< Chronoamperometry
    CC = 5,      ///< Chronocoulometry
    DPV = 6,     ///< Differential Pulse Voltammetry
    NPV = 7,     ///< Normal Pulse Voltammetry
    SWV = 8,     ///< Square Wave Voltammetry
    ACV = 9,     ///< A.C. Voltammetry
    SHACV = 10,  ///< 2nd Harmonic A.C. Voltammetry
    IT = 11,     ///< Amperometric i-t Curve
    BE = 12,     ///< Bulk Electrolysis with Coulometry
    HMV = 13,    ///< Hydrodynamic Modulation Voltammetry
    IMP = 14,    ///< A.C. Impedance
    CP = 15,     ///< Chronopotentiometry
    PSA = 16,    ///< Potentiometric Stripping Analysis
    IMPT = 17,   ///< Impedance - Time
    DPA = 18,    ///< Differential Pulse Amperometry
    TPA = 19,    ///< Triple Pulse Amperometry
    DDPA = 20,   ///< Double Differential Pulse Amperometry
    CPCR = 21,   ///< Chronopotentiometry with Current Ramp
    DNPV = 22,   ///< Differential Normal Pulse Voltammetry
    SECM = 23,   ///< Scanning Electrochemical Microscope
    PAC = 24,    ///< Probe Approach Curve
    PSC = 25,    ///< Probe Scan Curve
    OCPT = 26,   ///< Open Circuit Potential - Time
    SSF = 27,    ///< Sweep-Step Functions
    IMPE = 28,   ///< Impedance - Potential
    STEP = 29,   ///< Multi-Potential Steps
    QCM = 30,    ///< Quartz Crystal Microbalance
    SSTEP = 31,  ///< Special Step Functions
    ISTEP = 32,  ///< Multi-Current Steps
    IPAD = 33,   ///< Integrated Pulse Amperometric Detection
    SPC = 34,    ///< Surface Patterned Conditioning
    SWG = 35,    ///< Square Wave Generator
    SONIC = 36,  ///< CP with Sonic
    ECN = 37,    ///< Electrochemical Noise Measurement
    SMPL = 38,   ///< Sampling Scheme
    SISECM = 39, ///< Surface Interrogation SECM
    LVDT = 40,   ///< Linear Variable Differential Transformer
    FTACV = 41,  ///< FT A.C. Voltammetry
    ZCCC = 42,   ///< Z Probe Constant Current Control
    GCD = 43,    ///< Galvanostatic Charge-Discharge (data only; not selectable)
    ACTB = 44,   ///< AC Amperometry
    GITT = 45,   ///< Galvanostatic Intermittent Titration Technique
    PITT = 46,   ///< Potentiostatic Intermittent Titration Technique
};

/// Number of identifiers (0 .. Count - 1).
inline constexpr int Count = 47;

} // namespace tech
