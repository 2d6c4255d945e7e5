// The Fourier-transform A.C. voltammetry dialogs: 2 classes, both with further working
// electrodes.
#include "technique/variants/families.h"

namespace variants {

namespace {

constexpr const char* kTotalPoints[] = { "8192", "16384", "32768", "65536" };
constexpr const char* kPointsPerSine[] = { "4", "8", "16", "32", "64", "128", "256" };
constexpr ListDef kTotalPointsList = Texts(kTotalPoints);
constexpr ListDef kPointsPerSineList = Texts(kPointsPerSine);

constexpr ControlDef kFtacvControls[] = {
    { 134, Exch::Float, "m_fInitE", "Init E (V)", { -10, 10 } },
    { 135, Exch::Float, "m_fFinalE", "Final E (V)", { -10, 10 } },
    { 157, Exch::Float, "m_fFrequency", "Frequency (Hz)", { 0.1, 50 } },
    { 154, Exch::Float, "m_fAmplitude", "Amplitude (V)", { 0.001, 0.5 } },
    { 1629, Exch::List, "m_iTotalDataPoints", "Total Data Points" },
    { 1630, Exch::List, "m_iDataPointsPerSine", "Data Points Per Sine" },
    { 128, Exch::Int, "m_iSweepSegments", "Sweep Segments", { 1, 2 } },
    { 139, Exch::Float, "m_fQuietTime", "Quiet Time (sec)", { 0, 100000 } },
    { 321, Exch::List, "m_iSensitivity", "Sensitivity (A/V)" },
};

VariantClass Ftacv(
    const char* name, int templateId, const char* caption, const char* openedBy, Layout layout, std::vector<int> order)
{
    VariantClass c{
        name, templateId, caption, "ftacv", 18, openedBy, { kFtacvControls, kMultiElectrodeControls }, std::move(order)
    };
    c.lists = { { 321, kDecades3To9 }, { 1629, kTotalPointsList }, { 1630, kPointsPerSineList } };
    c.layout = layout;
    return c;
}

} // namespace

const std::vector<VariantClass>& FtacvClasses()
{
    // clang-format off
    static const std::vector<VariantClass> classes = {
        Ftacv("CFtacv23B", 786, "FT AC Voltammetry Parameters", "CParam23A",
              FullLayout(10, Handlers::ReadFirst, Binding::Crosswise),
              { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 1202, 1203, 1204, 1205,
                321, 510, 511, 512, 513, 515, 514, 516, 522, 535, 532, 523, 536, 533, 529,
                1630, 1629, 154, 128, 135, 134, 157, 139, 1012, 201, 1449, 531, 1206, 517, 541 }),
        Ftacv("CFtacv28", 846, "Fourier Transform AC Voltammetry Paramaters", "CParam28", ReducedLayout(10),
              { 521, 524, 525, 526, 527, 528, 530, 1199, 1200, 1201, 321, 510, 511, 512, 522, 535, 532,
                1630, 1629, 154, 128, 135, 134, 157, 139, 1012, 201, 1449,
                1701, 1697, 1702, 1698, 1703, 1699, 1704, 1700 }),
    };
    // clang-format on
    return classes;
}

} // namespace variants
