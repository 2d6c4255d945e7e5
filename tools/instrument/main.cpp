// ecinstrument: the virtual instrument. Options, the pseudo-terminal, the poll loop, and the
// wiring of parser, state, faults, replies and log.
#include "CommandCodes.h"
#include "EventLog.h"
#include "Faults.h"
#include "FrameParser.h"
#include "InstrumentState.h"
#include "LineSpeed.h"
#include "Loader.h"
#include "Series3000.h"
#include "Pty.h"
#include "ReplyWriter.h"
#include "cells/CellModel.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace ecinst;

// Goes to stdout for --help and to stderr after an unknown option; a bad value gets only its own
// line. The text is kept by hand beside the chain in ParseOptions, so an option added there has to
// be added here too.
constexpr const char* kUsage =
    "usage: ecinstrument [--link PATH] [--log FILE]\n"
    "                    [--cell resistor|rc|ocp|redox] [--r OHMS] [--rs OHMS] [--c FARADS] [--ocp VOLTS]\n"
    "                    [--e0 VOLTS] [--n ELECTRONS] [--area CM2] [--diffusion CM2_PER_S]\n"
    "                    [--conc-r MM] [--conc-o MM] [--aux-in VOLTS] [--dc-level VOLTS] [--core-speed UM_PER_S]\n"
    "                    [--speed FACTOR]\n"
    "                    [--model CODE] [--accept CODE,CODE...|any] [--accessory CODE] [--no-mux]\n"
    "                    [--series 2600|3000]\n"
    "                    [--trigger-after MS] [--cal OFFSET,GAIN|erased] [--dac-factor F] [--noise]\n"
    "                    [--dac-ranges F2,F3,F4,F5] [--dac-swing F2,F3,F4,F5]\n"
    "                    [--silent] [--no-aa] [--wrong-model] [--garbage] [--partial] [--slow MS]\n"
    "                    [--stall-after N] [--stall-at-code CODE] [--stall-at-control BYTE] [--stall-data-after N]\n"
    "                    [--disconnect-after N]\n"
    "                    [--image-out FILE] [--loader-miss STEP]\n"
    "                    [--stage stepper|stepper+piezo|inchworm|zaber] [--stage-at X,Y,Z] [--fault NAME]...\n"
    "                    (the steppers start at 0,0,500 um, Z inside its travel 0..50000 um, so that an\n"
    "                    approach can withdraw first)\n"
    "                    [--probe conductor|insulator|disk] [--probe-gap UM] [--piezo-range UM]\n"
    "                    [--topography step:H,X|tilt:SX,SY]\n";

// Filled once by ParseOptions. Instrument keeps a reference to it, so the object in main has to
// outlive the loop.
struct Options
{
    // Empty means that no link is made.
    std::string link;
    std::string log;
    std::string cell = "resistor";
    CellParams params;
    int model = 0;
    // While true, the set below is not looked at; ParseOptions settles the two together once every
    // option has been read.
    bool acceptAny = true;
    std::set<int> accepted;
    InstrumentConfig config;
    FaultConfig faults;
    std::string imageOut;
    // 0 when no step is to be missed; the option itself takes only 1 to 5.
    int loaderMiss = 0;
};

// True only when the whole text is one number: "12x" stops short of the end and "" has no digits,
// so both are refused. A refused "12x" has still stored 12 in value, so callers must drop the
// value on false.
template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// The range is checked after the store: "300" returns false with 300 left in value.
bool ParseByte(std::string_view text, int& value)
{
    return ParseNumber(text, value) && value >= 0 && value <= 255;
}

// Three comma-separated stepper positions in um.
bool ParseStageAt(std::string_view text, StageConfig& stage)
{
    // Positions are stored as they are read, so a bad third part leaves the first two in stage;
    // that is enough because false ends the start.
    for (int a = 0; a < 3; ++a) {
        const auto comma = text.find(',');
        // The first two parts need a comma after them and the third must have none. "1,2" fails at
        // a = 1 (true == true), "1,2,3,4" at a = 2 (false == false).
        if ((a < 2) == (comma == std::string_view::npos))
            return false;
        double um = 0;
        // from_chars also reads "nan", for which both comparisons are false; the negated range
        // therefore refuses it, where um < -100000 || um > 100000 would let it through.
        if (!ParseNumber(text.substr(0, comma), um) || !(um >= -100000 && um <= 100000))
            return false;
        stage.startUm[a] = um;
        // Keeps ParseOptions from putting its default Z over the one given here.
        stage.placed = true;
        // npos + 1 wraps round to 0, and substr(0) would hand back the last part again, hence the
        // separate case.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return true;
}

// "erased", or the converter's 10 V offset and gain "OFFSET,GAIN" as the store holds them.
bool ParseCalibration(std::string_view text, InstrumentConfig& config)
{
    if (text == "erased") {
        config.calibrationErased = true;
        return true;
    }
    // Only the first comma splits. In "0.01,1,3" the gain part is "1,3", which ParseNumber refuses
    // because of its tail.
    const auto comma = text.find(',');
    if (comma == std::string_view::npos)
        return false;
    // Both numbers are read into locals, so config is changed only when the pair as a whole is
    // good.
    double offset = 0;
    double gain = 0;
    if (!ParseNumber(text.substr(0, comma), offset) || !ParseNumber(text.substr(comma + 1), gain))
        return false;
    // The store's words hold offsets from -1 V up to 1 V and gains below 2.
    if (!(offset >= -1.0 && offset < 1.0 && gain >= 0.5 && gain <= 1.5))
        return false;
    config.adcOffset10V = offset;
    config.adcGain10V = gain;
    return true;
}

// Four factors of DAC ranges 2..5, each 0 < F < 2 (the store's words hold them times 32768).
bool ParseDacRangeFactors(std::string_view text, std::array<double, 4>& out)
{
    // Collected here and copied out at the end, so that a bad list leaves the earlier factors as
    // they were.
    std::array<double, 4> factors{};
    for (std::size_t r = 0; r < factors.size(); ++r) {
        const auto comma = text.find(',');
        const bool last = r + 1 == factors.size();
        // A comma must follow each part but the last. "1,1,1" fails at r = 2, which is not the
        // last and has no comma; "1,1,1,1,1" fails at r = 3, which is the last and has one.
        if (last != (comma == std::string_view::npos))
            return false;
        // Without a comma substr(0, npos) takes all that is left, which is how the last factor is
        // read.
        if (!ParseNumber(text.substr(0, comma), factors[r]) || !(factors[r] > 0 && factors[r] < 2))
            return false;
        text = last ? std::string_view() : text.substr(comma + 1);
    }
    out = factors;
    return true;
}

// Codes from repeated --accept options add up in the set. A trailing comma is taken, since "5,"
// leaves an empty rest that ends the loop; ",5" is refused for its empty first part.
bool ParseCodes(std::string_view text, Options& opt)
{
    if (text == "any") {
        opt.acceptAny = true;
        return true;
    }
    // Any list ends the default of taking every code, even an empty one, which then accepts
    // nothing by itself.
    opt.acceptAny = false;
    while (!text.empty()) {
        const auto comma = text.find(',');
        int code = 0;
        if (!ParseByte(text.substr(0, comma), code))
            return false;
        opt.accepted.insert(code);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return true;
}

/// Reads the options; false with a message on stderr for anything it cannot take.
bool ParseOptions(int argc, char** argv, Options& opt)
{
    // 0 is a valid model code and also the default, so opt.model cannot tell whether --model was
    // given; the flag can.
    bool modelGiven = false;
    bool acceptGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Moves i on to the value, so the loop does not read it as an option. The next argument is
        // taken whatever it looks like: "--log --noise" names a log file "--noise". At the end of
        // the line it returns false, which becomes the "needs a valid value" message.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        // Options without a value leave this true; the others set it from their whole && chain.
        bool ok = true;
        // In the branches below an assignment inside the && chain, such as (opt.link = v, true) or
        // (modelGiven = true), runs only when the tests before it held, and yields true itself.
        // Numbers are stored before their range is tested, so opt may hold a refused value when
        // this function returns false.
        if (name == "--link")
            ok = value(v) && !v.empty() && (opt.link = v, true);
        else if (name == "--log")
            ok = value(v) && !v.empty() && (opt.log = v, true);
        else if (name == "--cell")
            ok = value(v) && (opt.cell = v, true);
        else if (name == "--r")
            ok = value(v) && ParseNumber(v, opt.params.r);
        else if (name == "--rs")
            ok = value(v) && ParseNumber(v, opt.params.rs);
        else if (name == "--c")
            ok = value(v) && ParseNumber(v, opt.params.c);
        else if (name == "--ocp")
            ok = value(v) && ParseNumber(v, opt.params.ocp);
        else if (name == "--e0")
            ok = value(v) && ParseNumber(v, opt.params.e0);
        else if (name == "--n")
            ok = value(v) && ParseNumber(v, opt.params.n);
        else if (name == "--area")
            ok = value(v) && ParseNumber(v, opt.params.area);
        else if (name == "--diffusion")
            ok = value(v) && ParseNumber(v, opt.params.diffusion);
        else if (name == "--conc-r")
            ok = value(v) && ParseNumber(v, opt.params.concR);
        else if (name == "--conc-o")
            ok = value(v) && ParseNumber(v, opt.params.concO);
        else if (name == "--aux-in")
            ok = value(v) && ParseNumber(v, opt.config.auxInputVolts) && opt.config.auxInputVolts >= -10
                && opt.config.auxInputVolts <= 10;
        else if (name == "--dc-level")
            ok = value(v) && ParseNumber(v, opt.config.dcLevelVolts) && opt.config.dcLevelVolts >= -10
                && opt.config.dcLevelVolts <= 10 && (opt.config.dcLevel = true);
        else if (name == "--core-speed")
            ok = value(v) && ParseNumber(v, opt.config.coreSpeed) && opt.config.coreSpeed >= -1e6
                && opt.config.coreSpeed <= 1e6;
        else if (name == "--speed")
            ok = value(v) && ParseNumber(v, opt.config.speed) && opt.config.speed >= 0.001 && opt.config.speed <= 1e6;
        else if (name == "--model")
            ok = value(v) && ParseByte(v, opt.model) && (modelGiven = true);
        else if (name == "--accept")
            ok = value(v) && ParseCodes(v, opt) && (acceptGiven = true);
        else if (name == "--accessory")
            ok = value(v) && ParseByte(v, opt.config.accessoryCode);
        else if (name == "--series")
            ok = value(v) && (v == "2600" || v == "3000") && (opt.config.series = v == "2600" ? 2600 : 3000);
        else if (name == "--no-mux")
            opt.config.multiplexer = false;
        else if (name == "--trigger-after")
            ok = value(v) && ParseNumber(v, opt.config.triggerAfterMs) && opt.config.triggerAfterMs >= 0;
        else if (name == "--cal")
            ok = value(v) && ParseCalibration(v, opt.config);
        else if (name == "--dac-ranges")
            ok = value(v) && ParseDacRangeFactors(v, opt.config.dacRangeFactors);
        else if (name == "--dac-swing")
            ok = value(v) && ParseDacRangeFactors(v, opt.config.dacRangeSwing);
        else if (name == "--dac-factor")
            ok = value(v) && ParseNumber(v, opt.config.dacFactor) && opt.config.dacFactor > 0
                && opt.config.dacFactor < 2;
        else if (name == "--noise")
            opt.config.noise = true;
        else if (name == "--silent")
            opt.faults.silent = true;
        else if (name == "--no-aa")
            opt.faults.noAa = true;
        else if (name == "--wrong-model")
            opt.faults.wrongModel = true;
        else if (name == "--garbage")
            opt.faults.garbage = true;
        else if (name == "--partial")
            opt.faults.partial = true;
        else if (name == "--slow")
            ok = value(v) && ParseNumber(v, opt.faults.slowMs) && opt.faults.slowMs >= 0;
        else if (name == "--stall-at-code")
            ok = value(v) && ParseNumber(v, opt.faults.stallAtCode) && opt.faults.stallAtCode >= 0
                && opt.faults.stallAtCode <= 65535;
        else if (name == "--stall-at-control")
            ok = value(v) && ParseNumber(v, opt.faults.stallAtControl) && opt.faults.stallAtControl >= 0
                && opt.faults.stallAtControl <= 255;
        else if (name == "--stall-after")
            ok = value(v) && ParseNumber(v, opt.faults.stallAfter) && opt.faults.stallAfter > 0;
        else if (name == "--stall-data-after")
            ok = value(v) && ParseNumber(v, opt.faults.stallDataAfter) && opt.faults.stallDataAfter >= 0;
        else if (name == "--disconnect-after")
            ok = value(v) && ParseNumber(v, opt.faults.disconnectAfter) && opt.faults.disconnectAfter > 0;
        else if (name == "--image-out")
            ok = value(v) && !v.empty() && (opt.imageOut = std::string(v), true);
        else if (name == "--loader-miss")
            ok = value(v) && ParseNumber(v, opt.loaderMiss) && opt.loaderMiss >= 1 && opt.loaderMiss <= 5;
        else if (name == "--stage")
            ok = value(v)
                && (v == "inchworm" ? (opt.config.stage.inchworm = true)
                        : v == "zaber"
                        ? (opt.config.stage.zaber = true, opt.config.stage.piezo = true)
                        : (v == "stepper" || v == "stepper+piezo")
                            && (opt.config.stage.steppers = true, opt.config.stage.piezo = v == "stepper+piezo", true));
        else if (name == "--stage-at")
            ok = value(v) && ParseStageAt(v, opt.config.stage);
        else if (name == "--probe")
            ok = value(v) && ParseProbeSubstrate(std::string(v), opt.config.probe);
        else if (name == "--probe-gap")
            ok = value(v) && ParseNumber(v, opt.config.probe.gapUm) && opt.config.probe.gapUm > 0;
        else if (name == "--piezo-range")
            ok = value(v) && ParseNumber(v, opt.config.probe.piezoRangeUm) && opt.config.probe.piezoRangeUm > 0
                && opt.config.probe.piezoRangeUm <= 100000;
        else if (name == "--topography")
            ok = value(v) && ParseTopography(std::string(v), opt.config.topography);
        else if (name == "--fault")
            ok = value(v)
                && (v == "no-table-ack" ? (opt.config.noTableAck = true)
                                        : ParseStageFault(std::string(v), opt.config.stage));
        else if (name == "--help" || name == "-h") {
            // Ends the program on the spot: later options are not read, and neither the log nor
            // the terminal has been opened yet. A bad option before --help is reported first.
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            // No value has been taken in this branch, so argv[i] is still the option itself.
            std::fprintf(stderr, "ecinstrument: unknown option %s\n%s", argv[i], kUsage);
            return false;
        }
        if (!ok) {
            // By now i may stand on the value, so the message uses name, copied to a string
            // because a string_view promises no terminator.
            std::fprintf(stderr, "ecinstrument: %s needs a valid value\n", std::string(name).c_str());
            return false;
        }
    }
    // The probe rides on a stage: the steppers and the piezo stages unless --stage chose.
    if (opt.config.probe.substrate != ProbeConfig::Substrate::None && !opt.config.stage.steppers
        && !opt.config.stage.inchworm && !opt.config.stage.zaber) {
        // Comes before the default Z below, so that steppers chosen by the probe get that start
        // height as well.
        opt.config.stage.steppers = true;
        opt.config.stage.piezo = true;
    }
    // The steppers' Z starts inside its travel, where a run can withdraw the probe before it
    // approaches; --stage-at places them anywhere.
    if (opt.config.stage.steppers && !opt.config.stage.placed)
        opt.config.stage.startUm[2] = Stage::kStartZUm;
    // The instrument accepts its own model code and those listed; with neither given, any code.
    if (modelGiven || acceptGiven) {
        // --model 5 alone accepts only 5; --accept 7 with --model 5 accepts both; --accept any
        // with --model 5 still accepts every code, because acceptAny is left as ParseCodes set it.
        if (!acceptGiven)
            opt.acceptAny = false;
        if (modelGiven)
            opt.accepted.insert(opt.model);
    }
    return true;
}

// The one clock for all deadlines and log times. It is monotonic, so setting the system time
// neither fires nor delays anything. TimeoutMs reads negative times as no deadline.
std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A handler may write only a type such as this without a race. Run reads it right after each wait.
volatile std::sig_atomic_t g_stop = 0;
// A flag and not a count: pulses that arrive before Run clears it act as one.
volatile std::sig_atomic_t g_trigger = 0;

// Only sets the flag, since writing the log or freeing memory is not allowed inside a signal
// handler; Run does the rest.
void OnSignal(int)
{
    g_stop = 1;
}

// SIGUSR1 pulses the external trigger line.
void OnTriggerSignal(int)
{
    g_trigger = 1;
}

/// The instrument on its terminal: what each received byte and each passing moment leads to.
class Instrument
{
public:
    // The four arguments are held by reference and must outlive the object; main declares them
    // before it.
    Instrument(const Options& opt, Pty& pty, EventLog& log, InstrumentState& state)
        : m_opt(opt)
        , m_pty(pty)
        , m_log(log)
        , m_state(state)
        , m_faults(opt.faults)
        , m_loader(opt.loaderMiss)
    {
        // The inchworm dialog sends its Z motor word (52) with a count.
        if (opt.config.stage.inchworm)
            m_parser.CountCode(52);
    }

    /// Runs until a signal or a pulled link; the exit status.
    int Run();

private:
    // What ReadBytes tells Run: Go when the terminal has been read empty, Disconnect when the
    // fault pulls the link (exit status 0), Failed when reading broke (exit status 1).
    enum class Next { Go, Disconnect, Failed };
    Next ReadBytes(std::int64_t now);
    void Handle(const ParseEvent& e, std::int64_t now);
    void Answer(std::vector<std::uint8_t> bytes, std::int64_t now);
    /// When bytes produced at now leave: at once, or the slow fault's delay later.
    std::int64_t ReplyDueMs(std::int64_t now) const;
    void AnswerFrame(const std::vector<std::uint8_t>& reply, std::int64_t now);
    bool Accepts(int code) const;
    // Milliseconds until the next thing is due, or -1 to wait for input alone.
    int TimeoutMs(std::int64_t now);
    /// A byte for the program loader; false when it is a command's byte after all.
    bool FeedLoader(std::uint8_t byte, std::int64_t now);
    /// The image the loader has taken goes to --image-out.
    void EndLoader(std::int64_t now);

    const Options& m_opt;
    Pty& m_pty;
    EventLog& m_log;
    InstrumentState& m_state;
    Faults m_faults;
    FrameParser m_parser;
    ChannelFrameDecoder m_channelFrames;
    Loader m_loader;
    // Answers wait here with their due times; the only place where bytes leave is WriteDue at the
    // end of a pass in Run.
    ReplyWriter m_writer;
    // One buffer shared by ReadBytes and Run, each of which clears it before use. Handle is called
    // while it is being iterated, so Handle must not add to it.
    std::vector<ParseEvent> m_events;
    /// The line speed the host set last, as logged; 0 before the first look.
    int m_lineBaud = 0;
};

bool Instrument::Accepts(int code) const
{
    // The fault comes before the lists, so it refuses a code even under --accept any.
    if (m_faults.RefusesEveryModel())
        return false;
    return m_opt.acceptAny || m_opt.accepted.count(code) != 0;
}

// The gate for nearly all answers: when the faults allow none, the bytes are dropped here and not
// kept for later. Run goes round it for the last data before a stall.
void Instrument::Answer(std::vector<std::uint8_t> bytes, std::int64_t now)
{
    if (!m_faults.Answers())
        return;
    m_writer.Queue(std::move(bytes), ReplyDueMs(now));
}

std::int64_t Instrument::ReplyDueMs(std::int64_t now) const
{
    // The clock counts whole milliseconds: a byte read at 1000.9 ms reads as 1000, so a delayed
    // answer waits one more to leave no earlier than the delay after the byte came.
    const int delay = m_faults.DelayMs();
    // With a delay of 50, a byte read at 1000 falls due at 1051. At 1050 the answer could leave
    // 49.1 ms after a byte that really came at 1000.9.
    return delay > 0 ? now + delay + 1 : now;
}

void Instrument::AnswerFrame(const std::vector<std::uint8_t>& reply, std::int64_t now)
{
    // An empty reply means that there is nothing to say, so it does not reach the faults'
    // FrameReply either.
    if (!reply.empty())
        Answer(m_faults.FrameReply(reply), now);
}

// Carries out one parser event. For frames and control bytes the state acts first, then the event
// is logged, then the stall faults are asked, and only then is the reply queued. The parser is
// told last how many plain bytes to expect next.
void Instrument::Handle(const ParseEvent& e, std::int64_t now)
{
    switch (e.kind) {
    case ParseEvent::Handshake:
        m_log.Write(now, "handshake", { { "baud", LineSpeed(m_pty.Master()) } });
        Answer(m_faults.HandshakeAnswer(kHandshakeByte), now);
        return;
    case ParseEvent::ModelCode: {
        const bool accepted = Accepts(e.byte);
        m_log.ModelCode(now, e.byte, accepted);
        if (accepted) {
            // With the no-aa fault an accepted code is logged as accepted but gets no byte back.
            if (m_faults.SendsAccepted())
                Answer(m_faults.HandshakeAnswer(kHandshakeAccepted), now);
            return;
        }
        // Refused: no 0xAA; the instrument names its own model code instead.
        m_parser.Reset();
        // A model code equal to the accepting byte would tell the host the opposite of a refusal,
        // so in that case nothing is sent.
        if (m_opt.model != kHandshakeAccepted)
            Answer({ static_cast<std::uint8_t>(m_opt.model) }, now);
        return;
    }
    case ParseEvent::FrameDone: {
        // This command goes to the loader and not to m_state. Once started, the loader is offered
        // each received byte before the parser is.
        if (e.frame.code == kCmdProgramMode) {
            m_log.FrameEvent(now, e.frame, true, {});
            m_loader.Start(now);
            m_log.Write(now, "loader", { { "step", "program mode" }, { "baud", LineSpeed(m_pty.Master()) } });
            return;
        }
        const Outcome out = m_state.Apply(e.frame, now);
        m_log.FrameEvent(now, e.frame, out.handled, out.notes);
        // Clear drops the answers still waiting from earlier commands. This frame's own reply is
        // queued after it, if Answers() still allows one.
        if (m_faults.StallsAtFrame(e.frame.code)) {
            m_log.Fault(now, "stall");
            m_writer.Clear();
        }
        AnswerFrame(out.reply, now);
        // The bytes that follow such a frame have no frame structure. The parser has to know their
        // count before it is fed the next byte, or it would read them as commands.
        if (out.expectRaw > 0 && out.rawOptional)
            m_parser.ExpectOptionalRaw(out.expectRaw, now);
        else if (out.expectRaw > 0)
            m_parser.ExpectRaw(out.expectRaw, now, out.untimed);
        return;
    }
    case ParseEvent::Control: {
        const Outcome out = m_state.Control(e.byte, now);
        m_log.Control(now, e.byte);
        // The same order as for a frame: what waits is dropped before this byte's reply is
        // considered.
        if (m_faults.StallsAtControl(e.byte)) {
            m_log.Fault(now, "stall");
            m_writer.Clear();
        }
        AnswerFrame(out.reply, now);
        if (out.expectRaw > 0)
            m_parser.ExpectRaw(out.expectRaw, now);
        return;
    }
    case ParseEvent::Raw: {
        const Outcome out = m_state.Raw(e.bytes, now);
        m_log.Raw(now, e.bytes, out.notes);
        AnswerFrame(out.reply, now);
        // The next part of the host's answer to a point comes after the host's own wait.
        if (out.expectRaw > 0)
            m_parser.ExpectRaw(out.expectRaw, now, out.untimed);
        return;
    }
    // Bytes that make no command are only logged; the state does not hear of them and the host
    // gets no answer.
    case ParseEvent::Garbage:
        m_log.Garbage(now, e.bytes);
        return;
    case ParseEvent::Incomplete:
        m_log.Incomplete(now, e.frame);
        return;
    }
}

// Reads until the terminal has nothing left, and handles each byte completely before the next. The
// terminal is in packet mode, so each read begins with a status byte and holds at most 4095 bytes
// of data.
Instrument::Next Instrument::ReadBytes(std::int64_t now)
{
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_pty.Master(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // The normal way out: everything waiting has been read.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Next::Go;
        if (n <= 0)
            return Next::Failed;
        // A status byte alone, or 0 before the bytes the host wrote.
        if (buf[0] != TIOCPKT_DATA) {
            // The host flushed its input queue and so threw away replies it had not read yet; the
            // state is told. Other status bits are passed over.
            if (buf[0] & TIOCPKT_FLUSHREAD) {
                m_log.Write(now, "purge");
                m_state.HostPurged(now);
            }
            continue;
        }
        // Starts at 1 to step over the status byte.
        for (ssize_t i = 1; i < n; ++i) {
            // The faults see every data byte before the loader or a parser does.
            switch (m_faults.OnReceived()) {
            case Faults::Link::Disconnects:
                // The rest of the buffer is dropped with the link.
                return Next::Disconnect;
            case Faults::Link::Stalls:
                m_log.Fault(now, "stall");
                m_writer.Clear();
                // Leaves only the switch: the byte that sets off the stall is still parsed and
                // logged.
                break;
            case Faults::Link::Normal:
                break;
            }
            // When FeedLoader returns false, the byte goes on to the parser below, so a command's
            // first byte is not lost on leaving the loader.
            if (m_loader.Active() && FeedLoader(buf[i], now))
                continue;
            // The 3000 series' byte frames come without a handshake.
            if (m_opt.config.series == 3000) {
                // In this series the frames are logged and nothing more: neither m_parser nor
                // m_state sees these bytes.
                ChannelFrame f;
                if (m_channelFrames.Feed(buf[i], f))
                    m_log.Write(now, "channel_frame", { { "code", f.code }, { "channel", f.channel }, { "bytes", f.bytes } });
                continue;
            }
            m_events.clear();
            // Events are handled after each single byte, because Handle can change how the parser
            // has to take the next one, for instance as raw data or after a reset.
            m_parser.Feed(buf[i], now, m_events);
            for (const auto& e : m_events)
                Handle(e, now);
        }
    }
}

// Passes a byte to the loader, logs sync steps with the line speed at that moment, and queues the
// loader's answer. The answer goes through Answer, so the delay and silence faults apply to it as
// well.
bool Instrument::FeedLoader(std::uint8_t byte, std::int64_t now)
{
    const Loader::Step step = m_loader.Feed(byte, now);
    if (!step.taken) {
        m_log.Write(now, "loader", { { "step", "left" }, { "byte", byte } });
        return false;
    }
    if (step.syncStep > 0) {
        m_log.Write(now,
                    "loader",
                    { { "step", "sync" },
                      { "n", step.syncStep },
                      { "byte", byte },
                      { "answered", step.answered },
                      { "baud", LineSpeed(m_pty.Master()) } });
        // The fourth echo goes out with the ready byte, unless that is the step missed.
        if (step.syncStep == 4 && step.answered)
            m_log.Write(now, "loader", { { "step", "ready" }, { "answered", step.answer.size() == 2 } });
    }
    // A step without an answer, such as one being missed, sends nothing, but its byte counts as
    // taken.
    if (!step.answer.empty())
        Answer(step.answer, now);
    return true;
}

// Called when the loader's Poll reports its end. The outcome goes to the log alone: an image file
// that cannot be written does not stop the instrument.
void Instrument::EndLoader(std::int64_t now)
{
    const std::vector<std::uint8_t>& image = m_loader.Image();
    if (image.empty()) {
        m_log.Write(now, "loader", { { "step", "gave up" } });
        return;
    }
    // Stays false without --image-out and when the file cannot be opened.
    bool written = false;
    if (!m_opt.imageOut.empty()) {
        if (std::FILE* f = std::fopen(m_opt.imageOut.c_str(), "wb")) {
            written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
            // fclose stands first so that the file is closed even after a short write. Its result
            // counts because buffered bytes may fail only here.
            written = std::fclose(f) == 0 && written;
        }
    }
    m_log.Write(now, "loader", { { "step", "image" }, { "bytes", image.size() }, { "written", written } });
}

// Longest wait with steppers: a deadline 5 ms away is kept, one 500 ms away or none at all becomes
// 20 ms.
constexpr std::int64_t kLineSpeedLookMs = 20;

// Takes the earliest of the deadlines of parser, loader, writer and state. Whatever gets a
// deadline of its own has to be considered here, or it is acted on only when something else ends
// the wait.
int Instrument::TimeoutMs(std::int64_t now)
{
    std::int64_t due = -1;
    auto consider = [&](std::int64_t t) {
        if (t >= 0 && (due < 0 || t < due))
            due = t;
    };
    consider(m_parser.NextDeadline());
    consider(m_loader.NextDeadline());
    // A blocked writer's bytes are already due and would make the wait 0 over and over; POLLOUT
    // wakes the loop for them instead.
    if (!m_writer.Blocked())
        consider(m_writer.NextDueMs());
    consider(m_state.NextDueMs(now));
    // The stepper controller's host switches the line speed between its transfers: the instrument
    // looks at it often enough to log each speed the host sets.
    if (m_opt.config.stage.steppers && (due < 0 || due - now > kLineSpeedLookMs))
        due = now + kLineSpeedLookMs;
    if (due < 0)
        return -1;
    // An overdue time gives 0, so the wait ends at once. One more than a minute away is cut to
    // 60000, and the loop then simply works out the rest anew.
    return static_cast<int>(std::clamp<std::int64_t>(due - now, 0, 60000));
}

// One pass waits, then takes signals, host bytes, link changes, the trigger, parser and loader
// timeouts and new run data, and writes last. The order matters: input is read before timeouts are
// judged, and what a pass queues as due can leave in that same pass.
int Instrument::Run()
{
    sigset_t waitMask;
    // With a null set this only reads the current mask, in which main has blocked the three
    // signals. The copy without them is in force during ppoll alone.
    sigprocmask(SIG_SETMASK, nullptr, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGUSR1);

    for (;;) {
        std::int64_t now = NowMs();
        const int timeout = TimeoutMs(now);
        pollfd fds[2] = { { m_pty.Master(), POLLIN, 0 }, { m_pty.WatchFd(), POLLIN, 0 } };
        // Asked for only while output is stuck; a terminal that can take bytes would otherwise end
        // every wait at once.
        if (m_writer.Blocked())
            fds[0].events |= POLLOUT;
        timespec ts{ timeout / 1000, (timeout % 1000) * 1000000L };
        // ppoll changes the mask and starts waiting in one step, so no signal can slip in between.
        // Without a watch descriptor only the first entry is passed, and the second keeps its
        // revents of 0.
        const int ready = ppoll(fds, m_pty.WatchFd() >= 0 ? 2 : 1, timeout < 0 ? nullptr : &ts, &waitMask);
        // Read again because the wait took time; the rest of the pass uses this one value.
        now = NowMs();
        // Tested before the error below, since the signal that sets it also makes ppoll fail with
        // EINTR.
        if (g_stop) {
            m_log.Exit(now, "signal");
            return 0;
        }
        // EINTR from SIGUSR1 goes on with ready at -1: the descriptors are skipped and the trigger
        // further down is reached.
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "ecinstrument: poll failed: %s\n", std::strerror(errno));
            return 1;
        }

        // Looked at before the bytes are read, so that a new speed stands in the log ahead of the
        // commands read in this pass.
        if (m_opt.config.stage.steppers) {
            const int baud = LineSpeed(m_pty.Master());
            if (baud != m_lineBaud) {
                m_lineBaud = baud;
                m_log.Write(now, "line_speed", { { "baud", baud } });
            }
        }
        // Errors and hang-ups are sent to ReadBytes too, where read shows whether the terminal has
        // really failed.
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            const Next next = ReadBytes(now);
            if (next == Next::Disconnect) {
                m_log.Fault(now, "disconnect");
                m_log.Exit(now, "disconnect");
                return 0;
            }
            if (next == Next::Failed) {
                m_log.Exit(now, "terminal failed");
                std::fprintf(stderr, "ecinstrument: the pseudo-terminal failed\n");
                return 1;
            }
        }

        if (ready > 0 && (fds[1].revents & POLLIN)) {
            // Both flags can be set in one pass. The departure is dealt with first, so that the
            // new host starts with an empty queue and a reset parser.
            const Pty::HostEvents host = m_pty.ReadHostEvents();
            if (host.closed) {
                // Whatever was half said belongs to the host that left (its last bytes were
                // read above); a 137 sent without its count was said in full.
                m_events.clear();
                // Has to come before Reset, which would discard the waiting command.
                m_parser.EndAwaitedCount(m_events);
                for (const auto& e : m_events)
                    Handle(e, now);
                // After the events, so that answers they have just queued for the departed host
                // are dropped as well.
                m_writer.Clear();
                m_parser.Reset();
                m_log.LinkState(now, false);
            }
            if (host.opened)
                m_log.LinkState(now, true);
        }
        if (g_trigger) {
            // SIGUSR1 is blocked outside the wait, so no pulse can arrive between the test and
            // this line.
            g_trigger = 0;
            std::vector<std::uint8_t> notice;
            const bool armed = m_state.FireTrigger(now, notice);
            m_log.Write(now, "trigger", { { "armed", armed } });
            if (!notice.empty())
                Answer(std::move(notice), now);
        }
        m_events.clear();
        // Ends what has waited too long for its remaining bytes. Bytes already in the terminal
        // were fed above and are not counted as late.
        m_parser.Poll(now, m_events);
        for (const auto& e : m_events)
            Handle(e, now);
        if (m_loader.Poll(now))
            EndLoader(now);

        // Data the state sends of its own accord as time passes, not as the reply to a command.
        std::vector<std::uint8_t> unasked;
        m_state.Produce(now, unasked);
        // The data fault lets the last bytes before the stall out.
        if (m_faults.CutRunData(unasked)) {
            m_log.Fault(now, "stall");
            // Queued directly and not through Answer, which asks the faults first and could hold
            // back these last bytes.
            if (!unasked.empty())
                m_writer.Queue(std::move(unasked), ReplyDueMs(now));
        } else if (!unasked.empty()) {
            Answer(std::move(unasked), now);
        }
        // Asked after Produce, in the same pass, so that the parser knows of the coming bytes
        // before any of them is read. The true sets no time limit on them.
        if (const int answer = m_state.TakeHostBytesWanted(); answer > 0)
            m_parser.ExpectRaw(answer, now, true);

        std::vector<std::uint8_t> written;
        // Written holds what really left in this call, so the log shows replies when they go out
        // and not when they are queued.
        const bool ok = m_writer.WriteDue(m_pty.Master(), now, written);
        if (!written.empty())
            m_log.Reply(now, written);
        if (!ok) {
            m_log.Exit(now, "terminal failed");
            std::fprintf(stderr, "ecinstrument: writing to the pseudo-terminal failed\n");
            return 1;
        }
    }
}

} // namespace

// Returns 2 for options or a cell that cannot be used, 1 when the log, the terminal or stdout
// fails, and otherwise what Run returns.
int main(int argc, char** argv)
{
    Options opt;
    if (!ParseOptions(argc, argv, opt))
        return 2;
    // ParseOptions takes any text for --cell; an unknown name or unusable values come out here as
    // a null cell, and CellRefusal words the reason.
    auto cell = MakeCell(opt.cell, opt.params);
    if (!cell) {
        std::fprintf(stderr, "ecinstrument: %s\n", CellRefusal(opt.cell, opt.params).c_str());
        return 2;
    }

    // SIGINT, SIGTERM and SIGUSR1 are let through only while the loop waits, so that none is
    // lost between two waits.
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGUSR1);
    // Blocked before the handlers are installed: a signal that arrives during the rest of the
    // start stays pending and is delivered in the first wait of Run.
    sigprocmask(SIG_BLOCK, &block, nullptr);
    struct sigaction sa
    { };
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sa.sa_handler = OnTriggerSignal;
    sigaction(SIGUSR1, &sa, nullptr);
    // A write to a closed pipe then returns an error, which the check of stdout below can report,
    // where the signal would end the program without a word.
    std::signal(SIGPIPE, SIG_IGN);

    const std::int64_t start = NowMs();
    EventLog log;
    // Without --log nothing is opened, yet the loop makes the same log calls.
    if (!opt.log.empty() && !log.Open(opt.log, start)) {
        std::fprintf(stderr, "ecinstrument: cannot write the log %s: %s\n", opt.log.c_str(), std::strerror(errno));
        return 1;
    }
    Pty pty;
    // The link points at the terminal and so can only be made once Open has succeeded; the ||
    // keeps that order.
    if (!pty.Open() || (!opt.link.empty() && !pty.MakeLink(opt.link))) {
        std::fprintf(stderr, "ecinstrument: %s\n", pty.Error().c_str());
        return 1;
    }
    // Copied now, because the next line moves the cell into the state and leaves this pointer
    // null.
    const std::string cellName = cell->Name();
    InstrumentState state(std::move(cell), opt.config);

    log.Start(pty.SlavePath(), opt.link, cellName);
    // The terminal's path on stdout is how a caller finds it: one it cannot take ends the start.
    errno = 0;
    // The flush is needed because stdout is buffered in full when it is a pipe: a caller would
    // otherwise wait for the path while Run goes on without end.
    if (std::printf("%s\n", pty.SlavePath().c_str()) < 0 || std::fflush(stdout) != 0) {
        // errno was cleared above, so a failure that sets none is reported as an I/O error and not
        // as success.
        std::fprintf(stderr, "ecinstrument: cannot write the output: %s\n", std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }

    Instrument instrument(opt, pty, log, state);
    int status = instrument.Run();
    pty.Close();
    // A log that lost lines (its reason said when it happened) fails the run as well.
    if (!log.Close())
        status = 1;
    return status;
}
