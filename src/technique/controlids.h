// The control ids of the per-series technique dialogs' templates, by name. A control that a live
// dialog has under the same id keeps the live dialogs' name (techdialog.h, impedancedialogs.h);
// here are the rest: the member vocabulary the families share, the electrode and channel groups,
// and each family's own controls. The live dialogs number some of the same controls from 1600 on;
// where the live name is taken so, the name here carries SERIES. One id has several names where
// the families give it several meanings.
#pragma once

#include "technique/impedancedialogs.h"
#include "technique/techdialog.h"

namespace techdlg {

// The member vocabulary that most families share.
enum : int {
    IDC_SERIES_PULSE_WIDTH = 152,
    IDC_SAMPLING_WIDTH = 155,
    IDC_PULSE_PERIOD = 156,
    IDC_STEP_PERIOD = 156, ///< staircase voltammetry
    IDC_SCAN_MODE = 201,   ///< radio group "Simultaneous", "Sequential"
    IDC_EXTERNAL_TRIGGER = 450,
    IDC_E1_ON = 1012,
    IDC_SWAP_ELECTRODES = 1063,
    IDC_HIGH_RES_ADC = 1111,
    IDC_QCM_ON = 1113,
    IDC_OCP_AS_CENTER = 1114,
    IDC_SCAN_COMPLETE_CYCLES = 1180,
    IDC_INDEPENDENT_CELL = 1449,
};

// The second electrode's mode group of the sweeps: "Off", "Constant E", "Scan", "Diff Scan"
// from here up, and the differential potential that "Diff Scan" uses.
enum : int {
    IDC_ELECTRODE2_MODE = 201,
    IDC_DIFFERENTIAL_E = 1257,
};

// The electrode group: electrodes 2 to 8 (electrode 2's potential, sensitivity and On are the
// live dialogs' IDC_E2_POTENTIAL, IDC_SENSITIVITY2 and IDC_E2_ON) and the all-electrodes row.
enum : int {
    IDC_E3_POTENTIAL = 535,
    IDC_E4_POTENTIAL = 532,
    IDC_E5_POTENTIAL = 523,
    IDC_E6_POTENTIAL = 536,
    IDC_E7_POTENTIAL = 533,
    IDC_E8_POTENTIAL = 529,
    IDC_E3_SENS = 511,
    IDC_E4_SENS = 512,
    IDC_E5_SENS = 513,
    IDC_E6_SENS = 514,
    IDC_E7_SENS = 515,
    IDC_E8_SENS = 516,
    IDC_E3_ON = 524,
    IDC_E4_ON = 525,
    IDC_E5_ON = 526,
    IDC_E6_ON = 527,
    IDC_E7_ON = 528,
    IDC_E8_ON = 530,
    IDC_E2_SCAN = 1199,
    IDC_E3_SCAN = 1200,
    IDC_E4_SCAN = 1201,
    IDC_E5_SCAN = 1202,
    IDC_E6_SCAN = 1203,
    IDC_E7_SCAN = 1204,
    IDC_E8_SCAN = 1205,
    IDC_E5_AC_COUPLING = 1701,
    IDC_E6_AC_COUPLING = 1702,
    IDC_E7_AC_COUPLING = 1703,
    IDC_E8_AC_COUPLING = 1704,
    IDC_E5_GAIN10 = 1697,
    IDC_E6_GAIN10 = 1698,
    IDC_E7_GAIN10 = 1699,
    IDC_E8_GAIN10 = 1700,
    IDC_ALL_E = 541,
    IDC_ALL_SENS = 517,
    IDC_ALL_ON = 531,
    IDC_ALL_SCAN = 1206,
    IDC_COPY_ALL_E = 1760, ///< "^"
    /// "E2-8 (V):" of CSsf23A and the triple-pulse templates.
    IDC_ALT_ALL_E = 534,
};

// The triple-pulse templates: the three potentials and durations, and the group's On boxes and
// row "On" of their own ids (CTpa28 numbers electrodes 5 to 8 otherwise).
enum : int {
    IDC_TPA_POTENTIAL1_E = 531,
    IDC_TPA_POTENTIAL2_E = 522,
    IDC_TPA_POTENTIAL3_E = 535,
    IDC_TPA_GROUP_POTENTIAL2_E = 537, ///< where the electrode group takes 522 and 535
    IDC_TPA_GROUP_POTENTIAL3_E = 539,
    IDC_TPA_DURATION1 = 524,
    IDC_TPA_DURATION2 = 525,
    IDC_TPA_DURATION3 = 526,
    IDC_TPA_OPEN_CIRCUIT = 450,
    IDC_TPA_EXTERNAL_TRIGGER = 451,
    IDC_TPA_E3_ON = 540,
    IDC_TPA_E4_ON = 541,
    IDC_TPA_E5_ON = 530,
    IDC_TPA_E6_ON = 527,
    IDC_TPA_E7_ON = 528,
    IDC_TPA_E8_ON = 542,
    IDC_TPA28_E5_ON = 527,
    IDC_TPA28_E6_ON = 528,
    IDC_TPA28_E7_ON = 529,
    IDC_TPA28_E8_ON = 530,
    IDC_TPA_ALL_ON = 538,
};

// The channel group "Also apply to" and the real-time filter.
enum : int {
    IDC_APPLY_CH1 = 1744, ///< "CH1" .. "CH8" up to 1751
    IDC_APPLY_CH2,
    IDC_APPLY_CH3,
    IDC_APPLY_CH4,
    IDC_APPLY_CH5,
    IDC_APPLY_CH6,
    IDC_APPLY_CH7,
    IDC_APPLY_CH8,
    IDC_APPLY_ALL = 1752,
    IDC_FILTER1_TYPE = 1637,
    IDC_FILTER2_TYPE = 1638,
    IDC_FILTER1_POINTS = 1639,
    IDC_FILTER2_POINTS = 1640,
    IDC_FILTER1_CUTOFF = 1641,
    IDC_FILTER2_CUTOFF = 1642,
};

// Step tables: six steps (multi-potential steps, special steps, the pulsed amperometric
// detection's six stages, the sweep-step functions' steps), and steps 7 to 12 in the two
// twelve-step layouts, A (CStep23A, CStep28) and B (the others).
enum : int {
    IDC_STEP1_E = 1076,
    IDC_STEP2_E = 1077,
    IDC_STEP3_E = 1080,
    IDC_STEP4_E = 1084,
    IDC_STEP5_E = 1088,
    IDC_STEP6_E = 1092,
    IDC_STEP1_TIME = 1072,
    IDC_STEP2_TIME = 1075,
    IDC_STEP3_TIME = 1081,
    IDC_STEP4_TIME = 1085,
    IDC_STEP5_TIME = 1089,
    IDC_STEP6_TIME = 1093,
    IDC_STEP7A_E = 1078,
    IDC_STEP8A_E = 1079,
    IDC_STEP9A_E = 1083,
    IDC_STEP10A_E = 1087,
    IDC_STEP11A_E = 1091,
    IDC_STEP12A_E = 1096,
    IDC_STEP7A_TIME = 1073,
    IDC_STEP8A_TIME = 1082,
    IDC_STEP9A_TIME = 1086,
    IDC_STEP10A_TIME = 1090,
    IDC_STEP11A_TIME = 1094,
    IDC_STEP12A_TIME = 1097,
    IDC_STEP7B_E = 1094,
    IDC_STEP8B_E = 1097,
    IDC_STEP9B_E = 1099,
    IDC_STEP10B_E = 1101,
    IDC_STEP11B_E = 1103,
    IDC_STEP12B_E = 1105,
    IDC_STEP7B_TIME = 1096,
    IDC_STEP8B_TIME = 1098,
    IDC_STEP9B_TIME = 1100,
    IDC_STEP10B_TIME = 1102,
    IDC_STEP11B_TIME = 1104,
    IDC_STEP12B_TIME = 1106,
    IDC_STEP_SI = 1095, ///< "Smpl Intv (s)", "Step S.I. (s)"
    IDC_SWEEP_SI = 1094,
    IDC_STEP2_SMPL_WIDTH = 1211,
    IDC_STEP4_SMPL_WIDTH = 1212,
    IDC_STEP6_SMPL_WIDTH = 1213,
};

// The sweep-step functions' six sweeps (sequences 1, 3, .. 11).
enum : int {
    IDC_SWEEP1_INIT_E = 1070,
    IDC_SWEEP2_INIT_E = 1073,
    IDC_SWEEP3_INIT_E = 1078,
    IDC_SWEEP4_INIT_E = 1082,
    IDC_SWEEP5_INIT_E = 1086,
    IDC_SWEEP6_INIT_E = 1090,
    IDC_SWEEP1_FINAL_E = 1071,
    IDC_SWEEP2_FINAL_E = 1074,
    IDC_SWEEP3_FINAL_E = 1079,
    IDC_SWEEP4_FINAL_E = 1083,
    IDC_SWEEP5_FINAL_E = 1087,
    IDC_SWEEP6_FINAL_E = 1091,
    IDC_SWEEP1_RATE = 351, ///< to IDC_SWEEP6_RATE
    IDC_SWEEP2_RATE,
    IDC_SWEEP3_RATE,
    IDC_SWEEP4_RATE,
    IDC_SWEEP5_RATE,
    IDC_SWEEP6_RATE,
};

// The A.C. techniques: hydrodynamic modulation, the second harmonic, Fourier transform, Tafel.
enum : int {
    IDC_SERIES_MODUL_AMPLITUDE = 154,
    IDC_SERIES_ROTATION_RATE = 155,
    IDC_SERIES_MODUL_FREQUENCY = 157,
    IDC_SERIES_MODUL_CYCLES = 465,
    IDC_SERIES_SAMPLE_PERIOD = 156,
    IDC_SERIES_TOTAL_POINTS = 1629,
    IDC_SERIES_POINTS_PER_SINE = 1630,
    IDC_HOLD_TIME_AT_FINAL_E = 278,
};

// The impedance ladder, one row per frequency decade named by its lower edge (100K for
// "100K - 1M Hz", 0P1 for "0.1 - 1 Hz"): the averaging of rows 100K to 1, the cycles below, the
// points edits and combos, and the manual sensitivity dialogs' combos.
enum : int {
    IDC_AVRG_100K = 283,
    IDC_AVRG_10K = 279,
    IDC_AVRG_1K = 280,
    IDC_AVRG_100 = 281,
    IDC_AVRG_10 = 282,
    IDC_AVRG_1 = 1409,
    IDC_CYCLES_0P1 = 466,
    IDC_CYCLES_0P01 = 467,
    IDC_CYCLES_0P001 = 468,
    IDC_CYCLES_0P0001 = 470,
    IDC_CYCLES_0P00001 = 471,
    IDC_POINTS_100K = 1419, ///< the points edits, consecutive down to IDC_POINTS_0P00001
    IDC_POINTS_10K,
    IDC_POINTS_1K,
    IDC_POINTS_100,
    IDC_POINTS_10,
    IDC_POINTS_1,
    IDC_POINTS_0P1,
    IDC_POINTS_0P01,
    IDC_POINTS_0P001,
    IDC_POINTS_0P0001,
    IDC_POINTS_0P00001,
    IDC_POINTS_SEL_10K = 1075,
    IDC_POINTS_SEL_1K = 1076,
    IDC_POINTS_SEL_100 = 1077,
    IDC_POINTS_SEL_10 = 1078,
    IDC_POINTS_SEL_1 = 1079,
    IDC_POINTS_SEL_0P1 = 1068,
    IDC_POINTS_SEL_0P01 = 1071,
    IDC_POINTS_SEL_0P001 = 1072,
    IDC_POINTS_SEL_0P0001 = 1073,
    IDC_POINTS_SEL_0P00001 = 1074,
    IDC_TIME_1_TO_100HZ = 278,
    IDC_ZERO_CORRECTION = 450,
    IDC_DECADE_SENS_100K = 520,
    IDC_DECADE_SENS_10K = 509,
    IDC_DECADE_SENS_1K = 510,
    IDC_DECADE_SENS_100 = 511,
    IDC_DECADE_SENS_10 = 512,
    IDC_DECADE_SENS_1 = 513,
    IDC_DECADE_SENS_0P1 = 514,
    IDC_DECADE_SENS_0P01 = 515,
    IDC_DECADE_SENS_0P001 = 516,
    IDC_DECADE_SENS_0P0001 = 517,
    IDC_DECADE_SENS_0P00001 = 518,
    IDC_MANUAL_AUTOMATIC = 519, ///< the manual sensitivity dialogs' "Automatic" button
};

// Potentiometric stripping, the square-wave generator, chronopotentiometry with sonication.
enum : int {
    IDC_SERIES_DEPOSITION_E = 456,
    IDC_SERIES_DEPOSITION_TIME = 457,
    IDC_STRIPPING_CURRENT = 458,
    IDC_SWG_STEP_EI = 531,
    IDC_SWG_STEP_EF = 522,
    IDC_SWG_CYCLES = 465,
    IDC_SONIC_CURRENT = 458,
    IDC_ON_TIMER = 524,
    IDC_OFF_TIMER = 525,
    IDC_SONICATION_TIMER = 526,
    IDC_SONICATION_INTENSITY = 1392,
    IDC_SONICATION_ON_WHEN = 201, ///< radio group "Current Off", "Current On"
};

// The scanning-probe templates (probe scan curve, imaging, patterned conditioning, and the
// approach curve dialogs of the older records). A radio group by its first button.
enum : int {
    IDC_SERIES_PROBE_E = 1006,
    IDC_SERIES_SUBSTRATE_E = 1007,
    IDC_PULSE_E = 1008,
    IDC_SERIES_SUBSTRATE_E2 = 1009,
    IDC_SERIES_PROBE_E2 = 539,
    IDC_SERIES_HOLD_TIME1 = 524,
    IDC_SERIES_HOLD_TIME2 = 525,
    IDC_SERIES_X_DISTANCE = 1010,
    IDC_SERIES_Y_DISTANCE = 1011,
    IDC_SERIES_INCR_DIST = 1013,
    IDC_SERIES_INCR_TIME = 1014,
    IDC_TRAVEL_DISTANCE = 1033,
    IDC_SERIES_MAX_Z_INCR = 1043,
    IDC_WITHDRAW_DIST = 1056,
    IDC_RETURN_TO_ORIGIN = 1059,
    IDC_STOP_LEVEL_LESS = 1061, ///< "<"
    IDC_END_I_LEVEL = 1061,
    IDC_STOP_LEVEL_GREATER = 1062, ///< ">"
    IDC_SERIES_PROBE_MODE = 1106,  ///< "Amperometry", "Potentiometry", "Constant Current"
    IDC_MODE_CONSTANT_CURRENT = 1108,
    IDC_CURRENT_TOLERANCE = 1109,
    IDC_SERIES_CONSTANT_CURRENT = 1110,
    IDC_APPROACH_SURFACE = 1192,
    IDC_E1_PULSE_ON = 1259,
    IDC_PULSE_DURATION = 1260,
    IDC_DELAY_TIME = 1261,
    IDC_CREATE_NEW_PATTERN = 1335,
    IDC_END_I_RATIO = 477,
    IDC_SCAN_DIRECTION = 201, ///< "X", "Y", "Z"
    IDC_LONG_DIRECTION = 201, ///< "X Axis as Long Direction", "Y Axis as Long Direction"
    IDC_PAC_STOP = 201,       ///< the approach curve's "Ratio (%)", "Absolute (A)"
    IDC_MOTOR_SELECTION = 203,
    IDC_PROBE_STOP = 204,
    IDC_SAMPLING_SCHEME = 205,
    IDC_SAMPLING_BOTH = 206,
    IDC_PSC_MOTOR_SELECTION = 206,
    IDC_APPROACH_SPEED = 206,
    IDC_REPOSITION_END = 207,
};

// The chronopotentiometry of the eight-channel series, whose currents and hold times keep clear
// of the channel group's ids.
enum : int {
    IDC_CHARGING_CURRENT = 1790,
    IDC_DISCHARGING_CURRENT = 1791,
    IDC_HIGH_E_HOLD_TIME = 1792,
    IDC_LOW_E_HOLD_TIME = 1793,
    IDC_CHARGE_TIME = 1794,
    IDC_DISCHARGE_TIME = 1795,
    IDC_CHARGE_PRIORITY = 1796,
};

} // namespace techdlg
