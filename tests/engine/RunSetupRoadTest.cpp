// Every value a run reads that the user sets reaches it from the document: a check over the
// engine's sources. It collects the CRunEngine members that the run's code reads (the dispatcher,
// the services and the acquisition methods, src/engine/**/CRunEngine_*.cpp) and the members that
// the road from the document writes (the setup copy of runsetupfields.cpp, the run driver's
// CEcDoc::CopySetupToEngine and the dispatcher). A member read but not written on that road is
// either the engine's own state, named once below with who writes it, or a value the user sets
// that never arrives: then the run acts on a default whatever the dialog said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---- The engine's own state ----------------------------------------------------------------

constexpr const char* kRunState = "set by the run itself as it goes";
constexpr const char* kConstant = "a constant of the engine, never set after construction";
constexpr const char* kCalibration = "the converter's calibration, set with the input ranges at the start";
constexpr const char* kLink = "the link and its failure state, kept by the encoder and the readers";
constexpr const char* kStorage = "buffers, records and texts the engine allocates and keeps";
constexpr const char* kPlot = "live-plot state, kept by the plot and the methods";
constexpr const char* kImpedanceWork = "working state of the impedance measurements";
constexpr const char* kPositioner = "positioner state, kept by the positioner operations and the probe methods";

struct OwnState
{
    const char* member;
    const char* who;
};

// Each member once, with who writes it. The check also fails on a member here that it no longer
// finds, so that the list stays its result.
constexpr OwnState kEngineOwnState[] = {
    { "m_bBiasDone", kImpedanceWork },
    { "m_bClosedLoopPresent", kPositioner },
    { "m_bCommandsHeld", kLink },
    { "m_bDcCompensation", kImpedanceWork },
    { "m_bLinkFailed", kLink },
    { "m_bMethodRefused", "the method that refuses the run in its set-up (RefuseRun)" },
    { "m_bPiezoCalibrated", kPositioner },
    { "m_bPiezoInUse", kPositioner },
    { "m_bRangeReduced", kImpedanceWork },
    { "m_bReferenceCheck", kConstant },
    { "m_bRefMeasuring", "the reference calibration, while it measures" },
    { "m_bRefSinglePoint", "the reference calibration, while it measures" },
    { "m_bRetrieveDirty", kStorage },
    { "m_bRetrieveOpen", kStorage },
    { "m_bRunErrorEnded", "the scanning-probe method that a run error box ends (EndOnRunError)" },
    { "m_bScanReversed", kRunState },
    { "m_bSmoothImpedancePoints", kImpedanceWork },
    { "m_bStartTickTaken", kRunState },
    { "m_bStepperBit2", kPositioner },
    { "m_bStepperBit8", kPositioner },
    { "m_bStepperDirection", kPositioner },
    { "m_bStepperInUse", kPositioner },
    { "m_bStepperPrepareOnly", kPositioner },
    { "m_bStepperReport", kPositioner },
    { "m_bTiltAdjust", kPositioner },
    { "m_bZAnswered", kImpedanceWork },
    { "m_dwBytesWritten", kLink },
    { "m_dwNowTick", kRunState },
    { "m_dwStartTick", kRunState },
    { "m_fAdcFullScale1", kCalibration },
    { "m_fAdcFullScale2", kCalibration },
    { "m_fAdcGain1", kCalibration },
    { "m_fAdcGain2", kCalibration },
    { "m_fAdcOffset1", kCalibration },
    { "m_fAdcOffset2", kCalibration },
    { "m_fBeWork", kRunState },
    { "m_fCharge", kRunState },
    { "m_fClockDivisor", kImpedanceWork },
    { "m_fConversionTime", kConstant },
    { "m_fCorrDc", kImpedanceWork },
    { "m_fCorrInPhase1", kImpedanceWork },
    { "m_fCorrInPhase2", kImpedanceWork },
    { "m_fCorrQuad1", kImpedanceWork },
    { "m_fCorrQuad2", kImpedanceWork },
    { "m_fCpGain", kRunState },
    { "m_fImpDecadeFactor", "the reference table the impedance sweeps read from the instrument" },
    { "m_fImpDecadeWork", "the same reference table" },
    { "m_fImpExtremes", kPlot },
    { "m_fImpMagnitude", kImpedanceWork },
    { "m_fImpPhase", kImpedanceWork },
    { "m_fLeftRange", kPlot },
    { "m_fNominalScale", kRunState },
    { "m_fOverflowLevel1", kConstant },
    { "m_fPeakIm", kImpedanceWork },
    { "m_fPeakRe", kImpedanceWork },
    { "m_fPiezoRange", "the piezo ranges, copied at construction from settings nothing changes" },
    { "m_fRefMagnitude", "the one-point reference of the impedance runs" },
    { "m_fRefPhase", "the one-point reference of the impedance runs" },
    { "m_fRightRange", kPlot },
    { "m_fRowYMax", kPlot },
    { "m_fRowYMin", kPlot },
    { "m_fSamplesPerPoint", kRunState },
    { "m_fSensorMax", kPositioner },
    { "m_fSensorMin", kPositioner },
    { "m_fShownRemaining", kRunState },
    { "m_fSignalHigh", kImpedanceWork },
    { "m_fSignalLow", kImpedanceWork },
    { "m_fStepperSpeed", kPositioner },
    { "m_fWideRangeLimit", kConstant },
    { "m_fWideRangeThreshold", kConstant },
    { "m_fYFactor1", kPlot },
    { "m_fYFactor2", kPlot },
    { "m_fZPhase", kImpedanceWork },
    { "m_fZRatio", kImpedanceWork },
    { "m_gainFilter", "the gain-stage decision the dispatcher fills through its operations" },
    { "m_iBeOption", "the plot toggle of the bulk electrolysis during the run" },
    { "m_iBoosterPower", kConstant },
    { "m_iBufferedPointLimit", kConstant },
    { "m_iComp", kImpedanceWork },
    { "m_iEscWaitMs", kConstant },
    { "m_iFixedRange", "the impedance sweeps, from the decades' manual sensitivities at their start" },
    { "m_iImpDecade", kImpedanceWork },
    { "m_iImpPlotOption", "the plot toggle of the impedance runs during the run" },
    { "m_iInlineSlewRate", kPositioner },
    { "m_iInlineSlewSettle", kPositioner },
    { "m_iLoopArgument", kPositioner },
    { "m_iLoopCommand", kPositioner },
    { "m_iMaxImpRange", kImpedanceWork },
    { "m_iPlotMode", kRunState },
    { "m_iPlotToggle", kRunState },
    { "m_iPointCount2", kRunState },
    { "m_iPositionerReadEnd", kPositioner },
    { "m_iProbeSel1", kPlot },
    { "m_iProbeSel2", kPlot },
    { "m_iRawBytes", kPositioner },
    { "m_iRefRange", "the reference ranges, chosen by the amplitude during the run" },
    { "m_iReplyLimitMs", kLink },
    { "m_iRetrievePending", kStorage },
    { "m_iRetrievePendingHalf", kStorage },
    { "m_iRetrieveWordsPerPoint", kStorage },
    { "m_iRetrieveWriteError", kStorage },
    { "m_iSelectedPane", kPlot },
    { "m_iSelectedRow", kPlot },
    { "m_fAskedSpan", kPlot },
    { "m_bSpanAsked", kPlot },
    { "m_iSlewRate", kPositioner },
    { "m_iSlewSettle", kPositioner },
    { "m_iStoredDataSelector", kPositioner },
    { "m_iXAxisKind", kRunState },
    { "m_noticeLastPoint", kRunState },
    { "m_pFftIm", kStorage },
    { "m_pFftRe", kStorage },
    { "m_pImage2", kStorage },
    { "m_probeImp", kImpedanceWork },
    { "m_pX", kStorage },
    { "m_pY", kStorage },
    { "m_retrieveBlock", kStorage },
    { "m_retrieveFile", kStorage },
    { "m_retrieveFlushMs", kStorage },
    { "m_retrieveHeaderBytes", kStorage },
    { "m_retrieveUnit", kStorage },
    { "m_runNotices", kRunState },
    { "m_statusSink", kStorage },
    { "m_strRetrieveNotice", kStorage },
    { "m_strStatusText", kStorage },
    { "m_txBuffer", kLink },
};

// ---- Reading the sources -------------------------------------------------------------------

std::string ReadSource(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Comments, strings and character literals become spaces: only code is left to scan.
std::string CodeOnly(const std::string& s)
{
    std::string out = s;
    std::size_t i = 0;
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n')
                out[k] = ' ';
    };
    while (i < s.size()) {
        if (s.compare(i, 2, "//") == 0) {
            const std::size_t end = s.find('\n', i);
            blank(i, end == std::string::npos ? s.size() : end);
            i = end == std::string::npos ? s.size() : end;
        } else if (s.compare(i, 2, "/*") == 0) {
            const std::size_t end = s.find("*/", i + 2);
            const std::size_t to = end == std::string::npos ? s.size() : end + 2;
            blank(i, to);
            i = to;
        } else if (s[i] == '"' || s[i] == '\'') {
            const char quote = s[i];
            std::size_t k = i + 1;
            while (k < s.size() && s[k] != quote)
                k += s[k] == '\\' ? 2 : 1;
            blank(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The position after the bracket group that opens at `at`.
std::size_t SkipGroup(const std::string& s, std::size_t at, char open, char close)
{
    int depth = 0;
    for (std::size_t k = at; k < s.size(); ++k) {
        if (s[k] == open)
            ++depth;
        else if (s[k] == close && --depth == 0)
            return k + 1;
    }
    return s.size();
}

std::size_t SkipSpace(const std::string& s, std::size_t k)
{
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k])))
        ++k;
    return k;
}

// The data members of CRunEngine: the declarations at the class's own level that are no
// function, their last name.
std::set<std::string> EngineMembers(const std::string& header)
{
    const std::string s = CodeOnly(header);
    std::set<std::string> members;
    const std::size_t start = s.find("class CRunEngine\n");
    if (start == std::string::npos)
        return members;
    std::size_t k = s.find('{', start) + 1;
    std::string statement;
    const auto take = [&] {
        std::string head = statement.substr(0, std::min(statement.find('='), statement.find('[')));
        if (head.find('(') == std::string::npos) {
            std::size_t end = head.size();
            while (end > 0 && !IsIdentChar(head[end - 1]))
                --end;
            std::size_t begin = end;
            while (begin > 0 && IsIdentChar(head[begin - 1]))
                --begin;
            const std::string name = head.substr(begin, end - begin);
            if (name.rfind("m_", 0) == 0)
                members.insert(name);
        }
        statement.clear();
    };
    while (k < s.size()) {
        const char c = s[k];
        if (c == '}')
            break;
        if (c == '{') {
            // A function's body, a nested type or a member's braced value.
            const bool body = statement.find('(') != std::string::npos && statement.find('=') == std::string::npos;
            const bool type = statement.find("struct ") != std::string::npos
                || statement.find("class ") != std::string::npos || statement.find("enum ") != std::string::npos;
            k = SkipGroup(s, k, '{', '}');
            if (body || type)
                statement.clear();
            continue;
        }
        if (c == ';')
            take();
        else
            statement += c;
        ++k;
    }
    return members;
}

struct MemberUse
{
    std::string member;
    bool write = false; ///< the whole statement assigns it (a field or an element of it included)
};

// The engine members a source names through one of `owners` (an empty owner: unqualified, as in
// the engine's own methods), each with whether it is assigned there; the destinations of
// std::copy and std::copy_n count as assigned.
std::vector<MemberUse>
MemberUses(const std::string& source, const std::set<std::string>& members, const std::set<std::string>& owners)
{
    const std::string s = CodeOnly(source);
    std::vector<MemberUse> uses;
    // The destinations of the copies: the last argument of each call.
    std::vector<std::pair<std::size_t, std::size_t>> destinations;
    for (const char* call : { "std::copy(", "std::copy_n(" }) {
        for (std::size_t at = s.find(call); at != std::string::npos; at = s.find(call, at + 1)) {
            const std::size_t open = s.find('(', at);
            const std::size_t close = SkipGroup(s, open, '(', ')');
            std::size_t comma = open;
            int depth = 0;
            for (std::size_t k = open + 1; k + 1 < close; ++k) {
                if (s[k] == '(' || s[k] == '[' || s[k] == '{')
                    ++depth;
                else if (s[k] == ')' || s[k] == ']' || s[k] == '}')
                    --depth;
                else if (s[k] == ',' && depth == 0)
                    comma = k;
            }
            destinations.emplace_back(comma, close);
        }
    }
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (!(s.compare(k, 2, "m_") == 0 && (k == 0 || !IsIdentChar(s[k - 1]))))
            continue;
        std::size_t end = k;
        while (end < s.size() && IsIdentChar(s[end]))
            ++end;
        const std::string name = s.substr(k, end - k);
        const std::size_t next = end;
        if (!members.count(name)) {
            k = end;
            continue;
        }
        // Its owner: the name before '.', '->' or '::', none when it stands alone.
        std::string owner;
        std::size_t back = k;
        while (back > 0 && std::isspace(static_cast<unsigned char>(s[back - 1])))
            --back;
        std::size_t sep = 0;
        if (back >= 1 && s[back - 1] == '.')
            sep = 1;
        else if (back >= 2 && (s.compare(back - 2, 2, "->") == 0 || s.compare(back - 2, 2, "::") == 0))
            sep = 2;
        if (sep > 0) {
            std::size_t e = back - sep;
            while (e > 0 && std::isspace(static_cast<unsigned char>(s[e - 1])))
                --e;
            std::size_t b = e;
            while (b > 0 && IsIdentChar(s[b - 1]))
                --b;
            owner = s.substr(b, e - b);
            if (owner.empty())
                owner = "?";
        }
        k = end;
        if (!owners.count(owner))
            continue;
        // Assigned: after its elements and fields, a plain '='.
        std::size_t a = SkipSpace(s, next);
        for (;;) {
            if (a < s.size() && s[a] == '[') {
                a = SkipSpace(s, SkipGroup(s, a, '[', ']'));
            } else if (a < s.size() && (s[a] == '.' || s.compare(a, 2, "->") == 0)) {
                a = SkipSpace(s, a + (s[a] == '.' ? 1 : 2));
                while (a < s.size() && IsIdentChar(s[a]))
                    ++a;
                a = SkipSpace(s, a);
            } else {
                break;
            }
        }
        bool write = a + 1 < s.size() && s[a] == '=' && s[a + 1] != '=';
        for (const auto& [from, to] : destinations)
            write = write || (next > from && next < to);
        uses.push_back({ name, write });
    }
    return uses;
}

fs::path EngineFolder()
{
    return fs::path(EC_SOURCE_DIR) / "src" / "engine";
}

// Relative to src/engine/, for the messages.
std::string ShortName(const fs::path& p)
{
    return fs::relative(p, EngineFolder()).generic_string();
}

struct RoadScan
{
    std::map<std::string, std::set<std::string>> readBy; ///< member: the run's files that read it
    std::set<std::string> written;                       ///< members the road from the document writes
};

RoadScan ScanEngine()
{
    RoadScan road;
    const std::set<std::string> members = EngineMembers(ReadSource(EngineFolder() / "CRunEngine.h"));
    const std::set<std::string> engineOwners = { "", "e", "m_e", "engine", "this" };

    // The run: the dispatcher, the services and the methods; the constructor is no part of it.
    std::vector<fs::path> runFiles;
    for (const auto& entry : fs::recursive_directory_iterator(EngineFolder())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("CRunEngine_", 0) == 0 && entry.path().extension() == ".cpp"
            && name != "CRunEngine_Object.cpp")
            runFiles.push_back(entry.path());
    }
    for (const fs::path& file : runFiles) {
        for (const MemberUse& use : MemberUses(ReadSource(file), members, engineOwners))
            if (!use.write)
                road.readBy[use.member].insert(ShortName(file));
    }

    // The road: the setup copy names what it copies; the run driver and the dispatcher assign.
    for (const MemberUse& use :
         MemberUses(ReadSource(EngineFolder() / "runsetupfields.cpp"), members, { "e", "CRunEngine" }))
        road.written.insert(use.member);
    for (const MemberUse& use :
         MemberUses(ReadSource(EngineFolder() / "CEcDoc_RunDriver.cpp"), members, { "e", "engine" }))
        if (use.write)
            road.written.insert(use.member);
    for (const char* dispatcher : { "CRunEngine_Dispatch.cpp", "CRunEngine_Start.cpp" })
        for (const MemberUse& use : MemberUses(ReadSource(EngineFolder() / dispatcher), members, engineOwners))
            if (use.write)
                road.written.insert(use.member);
    return road;
}

TEST(RunSetupRoad, TheScanSeesTheRunAndTheRoad)
{
    // A scan that found nothing would pass the check below: it must see the run read the values
    // the document gives and the road write them.
    const RoadScan road = ScanEngine();
    for (const char* member :
         { "m_fInitE", "m_fQuietTime", "m_iPositioner2", "m_fEndCurrentRatio", "m_iXAxisOption" }) {
        SCOPED_TRACE(member);
        EXPECT_TRUE(road.readBy.count(member));
        EXPECT_TRUE(road.written.count(member));
    }
    EXPECT_TRUE(road.readBy.at("m_iPositioner2").count("voltammetry/CRunEngine_Sisecm.cpp"));
    EXPECT_FALSE(road.written.count("m_iPointCount2"));
}

TEST(RunSetupRoad, EveryValueARunReadsComesFromTheDocumentOrIsTheEnginesOwn)
{
    const RoadScan road = ScanEngine();
    std::map<std::string, std::string> own;
    for (const OwnState& s : kEngineOwnState) {
        EXPECT_TRUE(own.emplace(s.member, s.who).second) << s.member << " is named twice";
    }
    std::ostringstream unreached;
    for (const auto& [member, files] : road.readBy) {
        if (road.written.count(member) || own.count(member))
            continue;
        unreached << "\n  " << member << ", read by";
        for (const std::string& f : files)
            unreached << ' ' << f;
    }
    EXPECT_TRUE(unreached.str().empty())
        << "The run reads these members, but nothing on the road from the document writes them (the setup "
           "copy engine::CopyBlockToEngine, CEcDoc::CopySetupToEngine, the dispatcher). Copy the setup value "
           "in, or name the member in kEngineOwnState with who writes it:"
        << unreached.str();
    // The list stays the check's own result: no member the road now writes or no run reads.
    for (const OwnState& s : kEngineOwnState) {
        SCOPED_TRACE(s.member);
        EXPECT_TRUE(road.readBy.count(s.member)) << "no run reads it any more: take it off the list";
        EXPECT_FALSE(road.written.count(s.member)) << "the road from the document writes it: take it off the list";
    }
}

} // namespace
