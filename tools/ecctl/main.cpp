// ecctl: the headless inspection and automation tool over the ecore library.
// Usage: ecctl [--home DIR] COMMAND ARGS...
#include "commands.h"
#include "ecctl.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

using ecctl::Command;

// The command table: one row per command, sorted by name. A command's usage line is its help
// text and the message of its bad input.
constexpr Command kCommands[] = {
    { "analysis",
      ecctl::RunAnalysis,
      "analysis FILE.bin corrosion|simparams|channel N [--set Name=Value,...] [--script \"...\"]  an Analysis "
      "command on a document opened from FILE: corrosion runs Special Analysis, simparams the simulation parameter "
      "editing, each with its dialog driven by the script (\"ok\" when none); channel N (1..8 or all) runs Ch N or All Ch after the script's macro lines; --set writes document "
      "values (for channel: the channel's m_strTitle, m_iCount1, m_iCount2, m_iTechnique, m_iRange; for simparams: m_strMechanism, "
      "m_iTechnique, m_fSimValue[0], m_fSimValue[1], m_fSimDelay, m_conc[1]) first; prints "
      "the dialog, the boxes and the values stored" },
    { "axis",
      ecctl::RunAxis,
      "axis --min A --max B [--y] [--eng] [--technique N] [--majors N] [--minors N]  the scale an axis chooses" },
    { "baseline-ranges", ecctl::RunBaselineRanges, "baseline-ranges FILE.bin" },
    { "bin", ecctl::RunBin, "bin dump FILE [--points A:B] | bin write JSON OUT | bin roundtrip IN OUT" },
    { "cal",
      ecctl::RunCal,
      "cal dump FILE.cal | cal fit FILE.cal  a calibration-curve file field by field, or the slope, intercept, "
      "correlation and unknown's concentration that Calculate shows for it" },
    { "cfg", ecctl::RunCfg, "cfg dump FILE" },
    { "circuit",
      ecctl::RunCircuit,
      "circuit FILE.net|FILE.imp | circuit impedance FILE --freq HZ | circuit simulate FILE [--low HZ --high HZ "
      "--ppd N] [--out OUT.csv] | circuit model N --out M.imp | circuit convert FILE.net --out FILE.imp | circuit "
      "edit [--data FILE.bin] [--circuit C.imp] --script \"tool resistor; click X,Y; press X,Y; release X,Y; "
      "dblclick X,Y; set LABEL=TEXT; ok; key Delete; undo; simulate\" [--out OUT.imp]  an equivalent circuit's "
      "tables, impedance or spectrum; a model circuit or a circuit text as a circuit file; the circuit editor "
      "worked with the mouse, keys and toolbar at canvas points (ecrender circuit edit ... --png draws it)" },
    { "convert",
      ecctl::RunConvert,
      "convert WORD VALUE [--step V] [--dac-cal F] [--conversion-time S] [--accessory N] [--amplitude V]: WORD is "
      "fine, offset, e2, aux, ir, rotation, step, scaled-step, timer, averaging, range or sine (VALUE in Hz)" },
    { "datainfo", ecctl::RunDataInfo, "datainfo FILE.bin" },
    { "dataproc",
      ecctl::RunDataProc,
      "dataproc FILE.bin COMMAND [--set Name=Value,...] [--files 'A.bin|B.bin'] [--override] [OUT.bin]  a DataProc "
      "command (smooth, deriv, integrate, semi, interp, average, mathop, spectrum, baseline, linbase, remove, "
      "modify, background) on a data file as the application applies it: each Name (a control's label or #id) set as "
      "a user sets it, then OK; prints the boxes, title, history flags and display window and saves to OUT" },
    { "dialog",
      ecctl::RunDialog,
      "dialog --tech KEYWORD [--second] [--model M] [--set Name=Value,...] [--script \"set LABEL=TEXT; click LABEL; ok\"] "
      "[--selector]  drive a technique's parameter dialog, or the technique selector (its profile section printed); "
      "ecrender dialog draws it. dialog --graphics options|axis-x|axis-y|text|color|font --file FILE.bin "
      "[--at X,Y] [--script \"set LABEL=TEXT; pick VALUE; click LABEL; ok\"] [--save OUT.bin]  run a Graphics "
      "command's dialog on a document. dialog --class CLASS [--set member=value,...] [--script \"...\"] "
      "[--nested \"...\"] [--sim FILE.sim] [--file PATH] [--port N] [--state GLOBAL=V,...] [--after MS \"...\"] [--ticks T]  a per-series "
      "dialog, CMacro (each --file PATH answering one file chooser of its Read or Save), CSimDlg (with --sim read first) or CTest19F (the hardware test panel; --port N or --set "
      "g_iComPort=N, --set m_iInstrumentModel=M) with its controls and members, --nested answering the dialogs "
      "its buttons open (--nested wait: countdown prompts run on their timers); --port, --state and --after are for the classes that talk to an instrument (its port, "
      "the globals set first, a script acting MS ms after the dialog opens; --ticks: T ticks of the dialog's timers before the script). dialog --control cell|stepfn|ocp|precond|rde|strip|other|mux|filter|ircomp --port N "
      "[--tech KEYWORD] [--script \"...\"] [--prompt end|wait]  a Control-menu command on the instrument of the "
      "port: the settings stored, the prompts and the boxes. "
      "dialog --record CParam17|CParam17A|CParam17B|CParam18A|CParam19|CParam19A|CParam22D|CParam24|CParam24A|"
      "CParam24B --tech KEYWORD [--set "
      "F=V,...] [--system ...] "
      "[--script \"...\"] [--nested \"...\"]  a series-variant record's EditParameters: the dialog it opened, "
      "result, record, boxes" },
    { "dialogs",
      ecctl::RunDialogs,
      "dialogs [--family F] [--subsystem N]  the per-series dialog classes: class, template id, family, subsystem, "
      "records that open it, caption" },
    { "doc", ecctl::RunDoc, "doc new [--tech ID] [--line 50|60] [--dump setup|data|both]" },
    { "engine-send",
      ecctl::RunEngineSend,
      "engine-send [--port N] [--model M] [--fast] CODE [--slots FILE.json]: FILE.json maps slot numbers (\"163\") "
      "and the frame's member words (m_fSegments, m_fInitPN, m_iPolarographic, m_bStirActiveHigh, m_iIrCompOn, "
      "m_iPositioner2, m_bTiltAdjust, m_iLoopCommand, m_iLoopArgument, m_iStoredDataSelector, m_iBoosterPower) to "
      "values" },
    { "filelist", ecctl::RunFileList, "filelist 'LIST' [--folder DIR] [--count N]" },
    { "firmware",
      ecctl::RunFirmware,
      "firmware --port N [--fast] [--model M] FILE.hex  File > Update Instrument Program: the image checked, then "
      "sent to the instrument's loader; prints the boxes, the blocks written and the line speed after" },
    { "fit",
      ecctl::RunFit,
      "fit circuit DATA.bin|DATA.csv --circuit C.imp|C.net [--low HZ --high HZ] [--out FITTED.imp] [--stop-after MS]  "
      "fits a circuit's values to an impedance spectrum | fit cv DATA.bin|DATA.csv --mech MECH.json [--free "
      "k1,e01,alpha1,cdl] [--fix ...] [--window LOW,HIGH] [--tolerance T] [--skip N] [--stop-after MS]  fits the "
      "mechanism's constants to a voltammogram (DATA.csv: \"E,i\" lines swept as MECH.json sets) and prints the "
      "estimates, the window, the skip choices, the fitted constants, m_bestError, restarts, iterations and elapsedMs | "
      "fit cv-prepare DATA --mech MECH.json  the preparation and the initial guess only | fit cv-doc DATA.bin [--mech "
      "MECH.json] --script \"set Fit_el(v)=-0.2; ...; ok\" [--out OUT.bin] [--png OUT.png]  Sim > CV Fitting on a "
      "document, the fit run in the view's paint: the CV Fitting Parameter dialog driven by the script (rows' edits "
      "#2041.. k, #2101.. Eo or kb, #2181.. alpha, Fix boxes #2061.., #2141.., #2201..), the return prompt clicked; "
      "prints the dialogs, the boxes, the texts the fit left on the canvas and the document's fit results" },
    { "gain",
      ecctl::RunGain,
      "gain --tech KEYWORD [--set Name=Value,...] [--accessory N]  the run's current ranges, gain stages and "
      "filters as CGainFilter decides them, with the filters' list texts" },
    { "hwtest",
      ecctl::RunHwTest,
      "hwtest --port N [--model M] selftest [--detailed] | calibrate | readcal [--cancel]  the hardware test of the "
      "instrument: the self test (--detailed: the panel's report layout), the calibration measured and written into "
      "the instrument, or the stored calibration read (--cancel answers its question with Cancel); prints the "
      "report, the calibration in use, the boxes and the beeps" },
    { "imp-plan",
      ecctl::RunImpPlan,
      "imp-plan --high HZ --low HZ [--points N|N0,...,N11] [--amplitude V] [--line 50|60]  an impedance sweep's "
      "frequency plan: the rows measured (decade, grid index, grid and measured frequency, sample interval or timer "
      "words, N, word 271, FFT bin), the sine tables uploaded and the expected duration" },
    { "imp-range",
      ecctl::RunImpRange,
      "imp-range DECADE --range R --high V --low V [--fixed F]  one decision of an impedance sweep's current-range "
      "search on a signal's extremes" },
    { "ini", ecctl::RunIni, "ini get FILE SECTION KEY | set FILE SECTION KEY VALUE | dump FILE | decode LETTERS" },
    { "irtest",
      ecctl::RunIrTest,
      "irtest --port N [--tech KEYWORD] [--set Name=Value,...]  Control > iR Compensation's "
      "resistance test; --set also takes m_fTestE, m_fStepAmplitude, m_fCompLevel, m_fOvershoot; prints Ru, RC, "
      "the level reached and the boxes" },
    { "link",
      ecctl::RunLink,
      "link [--port N] [--model M] [--fast] ACTION [ARGS]: ACTION is handshake, scan, identity, hwcode, cellon E, "
      "celloff, purge on|off, stir on|off, rotate RPM, knock, stepfn E1,E2,E3 T1,T2,T3 CYCLES [--current], "
      "stepstop, mux CH or ocp" },
    { "list",
      ecctl::RunList,
      "list FILE.bin|--fixture F.json [--text Name=Value,...] [--out OUT] [--dialog]  the text listing of a data "
      "file as View > Data Listing gives it after File > Open (--dialog: the Data List dialog's text), or of a "
      "fixture of the listing's members (data m_pfX, m_pfY, m_piI; scanning-probe images m_pfImage0, m_pfImage1 in rows of 512); --text sets "
      "File > Text File Format settings (g_iTextSeparator=3,g_iTextCharge=1 ...); exit 2 for a file that is "
      "missing, no data file or cut before its points, 1 for one cut inside its points (listed as far as it goes)" },
    { "listfmt", ecctl::RunListFmt, "listfmt number VALUE | fixed VALUE DECIMALS | exp VALUE DECIMALS" },
    { "macro",
      ecctl::RunMacro,
      "macro FILE [--port N] [--test] [--unchecked] [--debug-log LOG] [--tech KEYWORD|--doc FILE.bin] [--dump-setup]  "
      "check a macro file as Run Macro does and run it headless (--test: in test mode, as after macrotest) on a new "
      "document, one of that technique with its defaults or one that opened the data file, against the instrument "
      "on COM N: its trace, boxes, the files it wrote and its end (--dump-setup: then the setup block, its channel "
      "copies and the document's option words by member name)" },
    { "macro-check", ecctl::RunMacroCheck, "macro-check FILE  the three checks of the macro editor's Test" },
    { "macro-split",
      ecctl::RunMacroSplit,
      "macro-split LINE  the macro editor's second line splitter: the line as cut, its command and parameter" },
    { "menus", ecctl::RunMenus, "menus" },
    { "messages", ecctl::RunMessages, "messages" },
    { "mouse",
      ecctl::RunMouse,
      "mouse FILE.bin --script \"dblclick X,Y; press X,Y; move X,Y; release X,Y; wheel D; key NAME; menu X,Y [ID]; "
      "command ID\" [--width W --height H] [--cursor-lock]  replay mouse and key events on a data file's view at "
      "canvas points of its plot; prints the readout, ranges, plot type, marks, menu and boxes after each (ecrender "
      "mouse with --png OUT.png draws the window at the end)" },
    { "multiplexer",
      ecctl::RunMultiplexer,
      "multiplexer --port N --tech KEYWORD [--set Name=Value,...] --channels 3,17 --base PATH "
      "[--prompt none|manual|trigger] [--end-at CHANNEL]  one run on each channel, saved as PATH + channel + .bin" },
    { "num",
      ecctl::RunNum,
      "num OP [--option value ...] < numbers: OP is smooth, deriv, ftsmooth, fft, ifft, spectrum, interp, "
      "harmband, integrate, semiint, semideriv, mathop, linfit, polyfit, peaks, timepeaks, notch (--line HZ --width "
      "HZ --second 0|1 --third 0|1), approach-distance (a distance per tip current) or approach-solve (a b c d, on one "
      "line or several: the code, then root and residual of each of three slots)" },
    { "open", ecctl::RunOpen, "open FILE" },
    { "overlay", ecctl::RunOverlay, "overlay PRESENT.bin FILE.bin [--layout 1|2]" },
    { "pac",
      ecctl::RunPac,
      "pac [--rg R] [--radius UM] [--io A] [--substrate 0|1] [--dimensionless 0|1] [--out OUT.bin] [--png OUT.png]  "
      "Sim > CV Simulate on a probe approach curve document: the theoretical approach curve (1000 points) over an "
      "insulator (0) or a conductor (1) | pac fit FILE.bin --script \"set Tip RG Ratio=5; ok\" [--out OUT.bin] "
      "[--png OUT.png]  Sim > CV Fitting on the file's approach data, the dialog driven by the script" },
    { "params",
      ecctl::RunParams,
      "params --tech KEYWORD [--second] [--set Name=Value,...]  normalise a parameter record and print it with the "
      "warnings shown. params --record CLASS --tech KEYWORD [--set F=V,...] [--system "
      "DataLength=S,Baud=B,DataPointInterval=N] [--snap]  a series-variant record (as for dialog --record; DataLength "
      "0..7 a Setup > System setting, more points) normalised (or its sensitivities "
      "snapped) with its boxes" },
    { "plot-demo",
      ecctl::RunPlotDemo,
      "plot-demo surface GRID.csv OUT.png [--step S] [--orientation O] [--scheme K] [--wireframe] [--input \"drag D; "
      "key K; wheel W; click X,Y\"] [--record]  the older scanning-probe surface plot of a grid file (as ecctl secm "
      "plot reads it), turned, zoomed and probed, drawn by the ecrender program (--record: its recorded lines "
      "printed instead); plot-demo frame3d GRID.csv OUT.png --type T [--columns] [--record]  the grid's rows (or "
      "columns) as traces in the graph engine's oblique 3-D frame of plot type T (2..7); other kinds are ecrender "
      "plot-demo's" },
    { "present", ecctl::RunPresent, "present FILE.bin [--plot N] [--channel N] [--density AREA] [--segments FROM:TO]" },
    { "render",
      ecctl::RunRender,
      "render FILE.bin [--overlay 'A.bin|B.bin' [--layout 1|2]] ... OUT.png|OUT.pdf  the ecrender program's render "
      "command with these arguments (the "
      "picture needs the Qt front end, which ecctl does not link)" },
    { "rep",
      ecctl::RunRep,
      "rep dump FILE.rep | rep run DEF.rep 'A.bin|B.bin|...' OUT.txt  a report-definition file field by field, or "
      "the data file report of the listed files written as Report writes it" },
    { "repetitive",
      ecctl::RunRepetitive,
      "repetitive --port N --tech KEYWORD [--set Name=Value,...] --runs K --base PATH [--interval S] "
      "[--prompt none|manual|trigger] [--average] [--report] [--end-at K]  the experiment K times, saved as PATH1.bin "
      ".." },
    { "retrieve",
      ecctl::RunRetrieve,
      "retrieve FILE.tmp [--multi] [--model N] | retrieve --channels [--store C]  a retrieve record as File > "
      "Retrieve reads it, in the form its run wrote it (--multi: in the multi-electrode layout); or the home's per-channel records <base>_1.tmp .. _8.tmp into the "
      "channel sets, set C (0..7) then stored as the present data and saved automatically when auto-save is on" },
    { "rules", ecctl::RunRules, "rules STATE.json" },
    { "run",
      ecctl::RunRun,
      "run --port N --tech KEYWORD [--set Name=Value,...] [--out FILE.bin] [--stop-after MS] "
      "[--pause-at MS --resume-at MS]" },
    { "sa",
      ecctl::RunSa,
      "sa dump FILE.sa | sa fit FILE.sa  a standard-addition file field by field, or the slope, correlation and "
      "unknown's concentration that Calculate shows for it" },
    { "save", ecctl::RunSave, "save IN OUT [--dialog [--type bin|txt|csv|all]] [--text-too] [--take-rebuilt-x]" },
    { "secm",
      ecctl::RunSecm,
      "secm plot GRID.csv --x-dist UM --y-dist UM --incr UM --plot 8|9 [--keys K,...]  a scanning-probe image's "
      "grid file (a line of Y positions, then a line per X position with its values) loaded into the image plot "
      "as the view loads the image, the view keys K (C, F, A, L, R, T, B, Insert, Delete, Left, Right ...) "
      "pressed; prints the plot's size, ranges and flags (ecrender secm plot ... OUT.png draws it). secm stage --port "
      "N [--model 2200|2210|2220] [--closed-loop]  the positioners' pre-run check: stepper positions, status words, "
      "boxes (--closed-loop: the closed-loop controller's initialisation on 2220). secm move --port N --axis x|y|z "
      "(--stepper UM [--speed V] | --piezo UM) [--model M] [--closed-loop]  one stepper or piezo move: its words, "
      "frame and the positions. secm zaber --port N DEVICE COMMAND VALUE [--microsteps]  one motorised-stage "
      "instruction (device 0..3, a listed command number, VALUE in um or microsteps) relayed by the instrument: "
      "the bytes sent and received and the decoded position. "
      "secm zccc --port N [--model 2200|2210|2220] --set Name=Value,... [--out F.bin]  "
      "Z-probe constant current control as Run Experiment runs it (model 2220 when none): the points, the last "
      "time, current and displacement. secm spc --port N [--model M] --pattern P.csv --set ...  patterned "
      "conditioning over the pattern of a grid file (rows X, columns Y, as secm image --csv writes it): the "
      "raster and its pulse-2 pixels. secm image|scan|approach --port N [--model 2200|2210|2220] [--closed-loop] "
      "[--set Name=Value,...] [--out FILE.bin] [--csv IMG.csv]  one SECM image, probe scan curve or "
      "approach curve run as Run Experiment runs it on that model (2220 by default; --closed-loop: the piezo stages "
      "under the closed-loop controller): the boxes, counts, i0, nX, nY "
      "and the values in the retrieve record; --csv (image) writes the image channels as a grid file (impedance mode, "
      "m_iProbeMode=3 with m_fFrequency: Z' and then Z''). "
      "secm motor-macro check|run FILE.mcr|FILE.txt [--port N] [--after MS stop]  the "
      "stepper stage's macro checked, or run on the port (Stop Macro after MS ms): the status and loop read-outs, "
      "the boxes and the positions. secm probe-settings read | write [--create] [--state g_x[0]=V,...]  the probe "
      "settings file secm.cfg read, or written with the positioner state. secm stepper-check --port N [--state "
      "g_iStepperWordLo[0]=V,...]  the stored stepper position words checked against the controller: the frames "
      "sent and the positioner state" },
    { "sim",
      ecctl::RunSim,
      "sim mech MECH.json|FILE.sim [--set m_initE=0.1,...] | sim file write MECH.json OUT.sim | sim file dump "
      "FILE.sim  the mechanism object of the simulation: mech runs the checks of the Digital Simulation dialog's OK "
      "(parse, dependent constants, kinetics, equilibrium) and prints the species letters, equations, reaction "
      "table, K, the Determined equations, the constants and m_eqConc or the boxes (MECH.json: CSimDlg members, "
      "arrays from slot 0; without m_mechanism the text of m_presetIndex); file writes or dumps a *.sim file | "
      "sim cv MECH.json|FILE.sim [--dimensionless] [--datalength N] [--out cv.csv] [--stop-at N] [--reverse-at N]  "
      "runs the simulation engine after CV Simulate's checks and prints m_points, m_step, m_segments, both peaks and "
      "their separation (--out: \"E,i\" lines; --stop-at, --reverse-at: Stop or Reverse once N points are stored) | "
      "sim doc FILE.bin|--tech cv --mech MECH.json|FILE.sim [--out OUT.bin] [--png OUT.png]  Sim > CV Simulate on a "
      "document and the simulation in its paint; prints the boxes and the present data. A value outside the bounds "
      "of its dialog field is refused in one line naming the field" },
    { "td",
      ecctl::RunTd,
      "td dump FILE.td | td run DEF.td 'A.bin|B.bin|...' OUT.txt | td combine BASE N [--one-point] OUT.bin  a "
      "time-dependence file field by field, its report over the listed files, or the numbered files BASE1.bin .. "
      "BASEN.bin combined into one" },
    { "techinfo", ecctl::RunTechInfo, "techinfo --id ID [--polar] [--strip] | --keyword WORD" },
    { "xy",
      ecctl::RunXy,
      "xy dump FILE.xy | xy write OUT.xy < TABLE  an X-Y plot file as the X-Y Plot dialog reads it (version, widths, "
      "points, texts), or the lines \"x, y\" on stdin parsed as the dialog parses its table and saved as version 100" },
};

// The order is checked while compiling, so a row put in the wrong place stops the build. Names are
// compared by their characters, and a name that is the start of another comes first: "macro" goes
// before "macro-check", then "macro-split", and "menus" follows because 'a' sorts before 'e' at
// the second letter. A hyphen sorts before the letters, so a "list-x" row would go between "list"
// and "listfmt". Two equal neighbours still count as sorted, so a repeated name passes this check
// and has to be avoided by hand.
static_assert(std::ranges::is_sorted(kCommands, std::less<std::string_view>(), &Command::name),
              "the command table is sorted by name");

} // namespace

// Holds no command logic of its own: each command's work is in the Run function named in its table
// row, and the value handed back here becomes the exit status of the process. A new command
// therefore needs a Run function and a row in the table at its sorted place, and nothing in this
// function changes.
int main(int argc, char** argv)
{
    // The table is a constant with static storage, so its rows, names and usage texts stay valid
    // until the process ends and can be referred to without copying. Its length follows from the
    // initialiser, so adding or removing a row needs no count to be kept in step. The status is
    // passed on unaltered, which lets a script that calls the tool tell the outcomes apart.
    return ecctl::Main("ecctl", kCommands, argc, argv);
}
