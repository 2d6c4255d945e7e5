// The data section: the capacity check with its warning, the per-technique layout of the
// points, Fourier pairs, the extra points, and the steps after the data (old-version
// corrections, simulation block or circuit tables, technique check, regenerated x values).
#include "datafile/CExpData.h"
#include "datafile/probeimage.h"
#include "datafile/techniquefamilies.h"
#include "datafile/techniqueids.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "technique/modeltechniques.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

namespace {

// The largest system data length of any setting: no file of the system holds more points.
constexpr long long kLargestDataLength = 131072LL << 7;

// Values per chunk when points are interleaved through a buffer.
constexpr std::size_t kChunkValues = 16384;
// A run of y values this long is read from the file on a thread of its own.
constexpr std::size_t kPointRunBytes = std::size_t(16) << 20;

void StoreLE32(std::uint8_t* dst, const std::uint8_t* src)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, src, 4);
    } else {
        dst[0] = src[3];
        dst[1] = src[2];
        dst[2] = src[1];
        dst[3] = src[0];
    }
}

} // namespace

std::vector<CExpData::Column> CExpData::PointLayout() const
{
    return PointLayout(false);
}

std::vector<CExpData::Column> CExpData::PointLayout(bool earlierWriter) const
{
    std::vector<Column> cols;
    const auto x = [&cols](int k) { cols.push_back({ 0, k }); };
    const auto y = [&cols](int k) { cols.push_back({ 1, k }); };
    const auto z = [&cols](int k) { cols.push_back({ 2, k }); };
    const bool xs = m_iProcXMath || m_iProcRemoving;
    const bool second = m_iSecondChannel || m_iAux || m_iQcmFreq;
    const bool secmTwo = m_iSecondChannel || m_iSecmMode == 3 || m_iSecmMode == 4;

    if (m_iProcFourier) {
        x(0);
        y(0);
        return cols;
    }
    switch (m_iTechnique) {
    case tech::IMP:
        x(0), x(1), y(0), y(1);
        if (m_iSourceFit)
            x(2), x(3), y(2), y(3);
        break;
    case tech::IMPT:
    case tech::IMPE:
        x(0), x(1), y(0), y(1);
        break;
    case tech::PITT:
        y(0), y(1);
        break;
    case tech::PAC:
        if (m_iSourceFit) {
            x(0), x(1), y(0), y(1);
        } else {
            x(0), y(0);
            if (m_iSecondChannel)
                y(1);
        }
        break;
    case tech::ACV:
    case tech::SHACV:
        if (xs) {
            x(0), x(1), x(2);
            if (m_iQcmFreq)
                x(3);
        }
        if (m_iE1On) {
            y(0), y(1), y(2);
            if (m_iQcmFreq)
                y(3);
            if (m_iQcmRes)
                z(0);
        }
        if (m_iSecondChannel) {
            if (xs)
                x(3), x(4), x(5);
            y(3), y(4), y(5);
        }
        break;
    case tech::SWV:
        if (xs)
            x(0), x(1), x(2);
        if (m_iE1On)
            y(0), y(1), y(2);
        if (m_iSecondChannel) {
            if (xs)
                x(3), x(4), x(5);
            y(3), y(4), y(5);
        }
        break;
    case tech::LVDT:
        x(0), y(0), y(1);
        break;
    case tech::FTACV:
        x(0), y(0);
        break;
    case tech::CA:
    case tech::CC:
        if (m_iFileVersion < 4) {
            if (xs)
                x(0), x(1);
            y(0), y(1);
            break;
        }
        if (xs) {
            x(0);
            if (second)
                x(1);
        }
        if (m_iE1On) {
            y(0);
            if (second)
                y(1);
            if (m_iQcmRes)
                z(0);
        }
        break;
    case tech::DPA:
        if (xs) {
            x(0);
            if (m_iOption71)
                x(1);
        }
        if (m_iE1On) {
            y(0);
            if (m_iOption71)
                y(1);
        }
        break;
    case tech::DDPA:
        if (xs) {
            x(0), x(1);
            if (m_iOption72)
                x(2), x(3);
        }
        if (m_iE1On)
            y(0), y(1);
        if (m_iOption72)
            y(2), y(3);
        break;
    case tech::BE:
    case tech::ZCCC:
        if (xs)
            x(0), x(1);
        y(0), y(1);
        break;
    case tech::GCD:
        x(0), y(0);
        cols.push_back({ 3, 0 });
        break;
    case tech::SSTEP:
        if (m_iStepChannels >= 1 && m_iStepChannels <= 3) {
            if (xs)
                for (int k = 0; k < m_iStepChannels; ++k)
                    x(k);
            for (int k = 0; k < m_iStepChannels; ++k)
                y(k);
        }
        break;
    case tech::ECN:
        if (m_iEcnMode == 0 || m_iEcnMode == 1) {
            if (xs)
                x(0);
            y(0);
        } else if (m_iEcnMode == 2) {
            if (xs)
                x(0), x(1);
            y(0), y(1);
        }
        break;
    case tech::PSC:
        if (m_iSourceFit) {
            x(0), x(1), y(0), y(1);
            break;
        }
        if (xs) {
            x(0);
            if (secmTwo)
                x(1);
        }
        y(0);
        if (secmTwo)
            y(1);
        break;
    case tech::QCM:
        if (xs) {
            x(0);
            if (m_iFileVersion < 16)
                x(1);
        }
        y(0);
        if (m_iFileVersion < 16)
            y(1);
        if (m_iQcmRes)
            z(0);
        break;
    default:
        if (xs || m_iOption59) {
            x(0);
            if (second)
                x(1);
        }
        // Electrode 1's switch decides its own current only: the second channel and the
        // resonator's resistance are stored with electrode 1 off as well.
        if (earlierWriter && !m_iE1On)
            break;
        if (m_iE1On)
            y(0);
        if (m_iTechnique == tech::CV && m_iSourceFit)
            y(1);
        if (second)
            y(1);
        if (m_iQcmRes)
            z(0);
        if (m_iTechnique == tech::CP && m_iQcmRes)
            z(1);
        break;
    }
    return cols;
}

bool CExpData::HasExtraPoints() const
{
    if (m_iFileVersion < 25 || m_iProcFourier || m_iPointCount2 <= 0)
        return false;
    return (m_iTechnique == tech::CP && m_iOption56) || m_iTechnique == tech::GCD || m_iTechnique == tech::SISECM;
}

bool CExpData::HasSimulationBlock() const
{
    return (m_iSourceSimulation || m_iSourceFit) && tech::IsCvOrLsv(m_iTechnique);
}

bool CExpData::HasCircuitTables() const
{
    return (m_iSourceSimulation || m_iSourceFit) && m_iTechnique == tech::IMP;
}

std::vector<CExpData::Column> CExpData::ExtraLayout() const
{
    if (!HasExtraPoints())
        return {};
    if (m_iTechnique == tech::GCD)
        return { { 0, 0 }, { 1, 0 }, { 3, 0 } };
    return { { 1, 0 } };
}

std::vector<CExpData::Column> CExpData::FilledColumns() const
{
    std::vector<Column> cols = PointLayout();
    for (const int k : RegeneratedXColumns())
        cols.push_back({ 0, k });
    const auto order = [](const Column& a, const Column& b) {
        return a.array != b.array ? a.array < b.array : a.index < b.index;
    };
    std::sort(cols.begin(), cols.end(), order);
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    return cols;
}

std::vector<CExpData::Column> CExpData::LayoutToRead(long long points) const
{
    std::vector<Column> layout = PointLayout();
    if (!m_iLoad || m_iE1On || HasSimulationBlock() || m_iTechnique == tech::SECM)
        return layout;
    std::vector<Column> earlier = PointLayout(true);
    if (earlier == layout)
        return layout;
    // Files of electrode 1 off written before their second channel was stored hold the x
    // values alone (or nothing) for their points; they read as they always did.
    const unsigned long long extra =
        HasExtraPoints() ? static_cast<unsigned long long>(m_iPointCount2) * ExtraLayout().size() * 4 : 0;
    const unsigned long long held = m_file.Remaining();
    const auto bytes = [&](const std::vector<Column>& cols) {
        return static_cast<unsigned long long>(points) * cols.size() * 4 + extra;
    };
    if (held < bytes(layout) && held == bytes(earlier))
        return earlier;
    return layout;
}

int CExpData::CapacityColumns() const
{
    const bool xs = m_iProcXMath || m_iProcRemoving;
    const bool second = m_iSecondChannel || m_iAux || m_iQcmFreq;
    const bool m = m_iPointCount2 > 0;
    int c = second ? 2 : 1;
    switch (m_iTechnique) {
    case tech::IMP:
        c = m_iSourceFit ? 4 : 2;
        break;
    case tech::IMPT:
    case tech::IMPE:
    case tech::LVDT:
    case tech::BE:
    case tech::ZCCC:
    case tech::PITT:
        c = 2;
        break;
    case tech::PAC:
        c = m_iSourceFit || m_iSecondChannel ? 2 : 1;
        break;
    case tech::ACV:
    case tech::SHACV:
        c = m_iSecondChannel ? 6 : m_iQcmFreq ? 4 : m_iE1On ? 3 : 1;
        break;
    case tech::SWV:
        c = m_iSecondChannel ? 6 : 3;
        break;
    case tech::DPA:
        c = m_iOption71 || m_iE1On ? 2 : 1;
        break;
    case tech::DDPA:
        c = m_iOption72 ? 4 : xs || m_iE1On ? 2 : 1;
        break;
    case tech::ECN:
        c = m_iEcnMode == 2 ? 2 : 1;
        break;
    case tech::PSC:
        c = m_iSourceFit || m_iSecondChannel || m_iSecmMode == 3 || m_iSecmMode == 4 ? 2 : 1;
        break;
    case tech::CP:
    case tech::GCD:
        c = m_iOption56 && m ? 2 : 1;
        break;
    default:
        break;
    }

    // Every column a point stores must fit as well, and the x column that fitted voltammograms
    // copy. The x columns reading regenerates do not count: one that would leave the arrays is
    // not regenerated, so that no point a file holds within the table's capacity is dropped.
    for (const Column& col : PointLayout())
        c = std::max(c, col.index + 1);
    if (m_iTechnique == tech::CV && m_iSourceFit && !m_iProcFourier)
        c = std::max(c, 2);
    return c;
}

namespace {

std::function<void(const CutRead&)>& CutReadTap()
{
    static std::function<void(const CutRead&)> tap;
    return tap;
}

} // namespace

void CExpData::SetCutReadTap(std::function<void(const CutRead&)> tap)
{
    CutReadTap() = std::move(tap);
}

std::string CExpData::CutReadText(const CutRead& cut)
{
    std::string text = "'" + cut.path + "' was read cut to the data length of "
        + plat::Format("%lldK", cut.length / 1024) + ": " + std::to_string(cut.read) + " of its "
        + std::to_string(cut.held) + " points were read";
    if (cut.whole > 0)
        text += plat::Format(" (%lldK reads them all)", cut.whole / 1024);
    return text;
}

void CExpData::NoteCut(long long held, long long read)
{
    m_cut.path = m_strPathName;
    m_cut.held = held;
    m_cut.read = read;
    m_cut.length = m_nDataLength;
}

void CExpData::ReportCut() const
{
    if (m_cut.held > m_cut.read && CutReadTap())
        CutReadTap()(m_cut);
}

void CExpData::ShowDataLengthWarning(long long count, int columns)
{
    const long long length = m_nDataLength;
    long long f = 1;
    while (count > length) {
        count /= 2;
        f *= 2;
    }
    if (m_cut.whole == 0)
        m_cut.whole = length * f * columns;
    if (m_iWarnedLength)
        return;
    m_iWarnedLength = 1;
    const std::string text = "Data was acquired with greater data length than the current setting. The current data "
                             "length setting is "
        + plat::Format("%lldK.", length / 1024)
        + "\nMaximum data point can not exceed the current data length.\nThe excess amount of "
          "data points will be truncated.\nIn order to read all data points, the data lenght "
          "should be "
        + plat::Format("%lldK.", length / 1024 * f * columns);
    plat::ShowMessage(text, "Warning", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CExpData::ShowShortFileWarning()
{
    plat::ShowMessage(kShortFileText, "Warning", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CExpData::SkipFileBytes(unsigned long long bytes)
{
    if (bytes <= m_file.Remaining()) {
        (void)m_file.Skip(static_cast<std::size_t>(bytes));
        return;
    }
    // Past the end: nothing more can be read, and the file counts as short.
    (void)m_file.Seek(m_file.Size());
    (void)m_file.Skip(1);
}

std::vector<std::uint8_t*>
CExpData::ColumnBases(const std::vector<Column>& layout, int first, int count, int stride) const
{
    std::uint8_t* const arrays[4] = { reinterpret_cast<std::uint8_t*>(m_pX),
                                      reinterpret_cast<std::uint8_t*>(m_pY),
                                      reinterpret_cast<std::uint8_t*>(m_pZ),
                                      reinterpret_cast<std::uint8_t*>(m_pW) };
    std::vector<std::uint8_t*> bases;
    for (const Column& col : layout) {
        const long long last = static_cast<long long>(col.index) * stride + first + count - 1;
        // The capacity check keeps every point inside the arrays; nothing is ever moved outside.
        if (first < 0 || last >= m_nDataLength)
            return {};
        bases.push_back(arrays[col.array] + (static_cast<std::size_t>(col.index) * stride + first) * 4);
    }
    return bases;
}

std::uint8_t*
CExpData::StorePoints(std::uint8_t* out, const std::vector<Column>& layout, int first, int count, int stride) const
{
    const std::vector<std::uint8_t*> bases = ColumnBases(layout, first, count, stride);
    const std::size_t k = bases.size();
    const std::size_t values = static_cast<std::size_t>(count) * k;
    if (k == 1 && std::endian::native == std::endian::little) {
        std::memcpy(out, bases[0], values * 4);
        return out + values * 4;
    }
    for (std::size_t v = 0; v < values; ++v)
        StoreLE32(out + v * 4, bases[v % k] + (v / k) * 4);
    return out + values * 4;
}

bool CExpData::WritePoints(plat::OutputFile& file, const DeferredPoints& block) const
{
    const std::size_t k = block.layout.size();
    if (block.count <= 0 || k == 0)
        return true;
    const std::vector<std::uint8_t*> bases = ColumnBases(block.layout, block.first, block.count, block.stride);
    if (k == 1 && !bases.empty() && std::endian::native == std::endian::little)
        return file.Write(bases[0], static_cast<std::size_t>(block.count) * 4);
    const int chunkPoints = static_cast<int>(std::max<std::size_t>(1, kChunkValues / k));
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(block.count, chunkPoints)) * k * 4);
    for (int p = 0; p < block.count; p += chunkPoints) {
        const int n = std::min(chunkPoints, block.count - p);
        // Points outside the arrays (the capacity check keeps them from ever being asked for)
        // would go out as zeros, so that the file keeps the length its header announces.
        if (bases.empty())
            std::fill(chunk.begin(), chunk.end(), std::uint8_t{ 0 });
        else
            StorePoints(chunk.data(), block.layout, block.first + p, n, block.stride);
        if (!file.Write(chunk.data(), static_cast<std::size_t>(n) * k * 4))
            return false;
    }
    return true;
}

int CExpData::MovePoints(const std::vector<Column>& layout, int first, int& count, int stride)
{
    if (count <= 0 || layout.empty())
        return 1;
    const std::vector<std::uint8_t*> bases = ColumnBases(layout, first, count, stride);
    if (bases.empty())
        return 0;
    const std::size_t k = layout.size();
    const std::size_t values = static_cast<std::size_t>(count) * k;

    if (m_iLoad) {
        // The whole points the file still holds. A file that ends inside the data (or claims more
        // points than it holds) gives that many points and no more: nothing it does not hold is
        // shown or saved as a measured value.
        const std::size_t points = std::min(values, m_file.Remaining() / 4) / k;
        const std::size_t at = m_file.Tell();
        const std::size_t bytes = points * 4;
        const auto run = reinterpret_cast<std::uintptr_t>(bases[0]);
        const auto y = reinterpret_cast<std::uintptr_t>(m_pY);
        const bool intoY =
            m_pY && run >= y && run + bytes <= y + static_cast<std::size_t>(m_nDataLength) * sizeof(float);
        if (k == 1 && std::endian::native == std::endian::little && intoY && points == static_cast<std::size_t>(count)
            && bytes >= kPointRunBytes && m_file.ReadsFromFile() && !m_pointRun) {
            // A long run of y values, whole in the file, is read on threads of the pool while the
            // rest of the file is read and x is regenerated.
            if (run == y && bytes == static_cast<std::size_t>(m_nDataLength) * sizeof(float))
                ReuseForOverwrite(m_y, m_pY);
            std::uint8_t* const dest = run == y ? reinterpret_cast<std::uint8_t*>(m_pY) : bases[0];
            m_pointRunBytes = bytes;
            try {
                m_pointRun = std::make_unique<plat::StraightRead>(m_file, at, dest, bytes);
            } catch (const std::bad_alloc&) {
                (void)m_file.CopyAt(at, dest, bytes);
            }
        } else if (k == 1 && std::endian::native == std::endian::little) {
            // Straight from the file into the array.
            (void)m_file.CopyAt(at, bases[0], bytes);
        } else {
            // A chunk of whole points at a time.
            const std::size_t chunkPoints = std::max<std::size_t>(1, kChunkValues / k);
            for (std::size_t p = 0; p < points; p += chunkPoints) {
                const std::size_t n = std::min(chunkPoints, points - p);
                const std::uint8_t* src = m_file.At(at + p * k * 4, n * k * 4);
                if (!src)
                    break;
                for (std::size_t v = 0; v < n * k; ++v)
                    StoreLE32(bases[v % k] + (p + v / k) * 4, src + v * 4);
            }
        }
        SkipFileBytes(static_cast<unsigned long long>(values) * 4);
        if (points < static_cast<std::size_t>(count)) {
            const int read = static_cast<int>(points);
            if (stride == count) {
                // Columns are count apart: they close up to read apart, lowest index first, so
                // that no column is overwritten before it has moved.
                std::vector<std::size_t> order(layout.size());
                for (std::size_t c = 0; c < order.size(); ++c)
                    order[c] = c;
                std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                    return layout[a].index < layout[b].index;
                });
                for (const std::size_t c : order) {
                    std::uint8_t* to = bases[c] - static_cast<std::size_t>(layout[c].index) * (count - read) * 4;
                    std::memmove(to, bases[c], points * 4);
                }
            }
            count = read;
        }
        return 1;
    }

    if (m_iDeferPoints) {
        m_deferred.push_back({ m_fileOut.Size(), layout, first, count, stride });
        return 1;
    }
    // A chunk of whole points at a time.
    const int chunkPoints = static_cast<int>(std::max<std::size_t>(1, kChunkValues / k));
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(count, chunkPoints)) * k * 4);
    for (int p = 0; p < count; p += chunkPoints) {
        const int n = std::min(chunkPoints, count - p);
        StorePoints(chunk.data(), layout, first + p, n, stride);
        m_fileOut.WriteBytes(chunk.data(), static_cast<std::size_t>(n) * k * 4);
    }
    return 1;
}

int CExpData::SerializeDataSection()
{
    const int t = m_iTechnique;
    if (m_iLoad && m_iPointCount < 0)
        return 0;
    m_iStepChannels = (m_fSegScanRate[1] > 0.0f) + (m_fSegScanRate[3] > 0.0f) + (m_fSegScanRate[5] > 0.0f);
    const std::vector<Column> layout = LayoutToRead(std::max(m_iPointCount, 0));

    // Capacity: a set larger than the arrays keeps one point less than their maximum.
    const int c = CapacityColumns();
    const long long stored = std::max(m_iPointCount, 0);
    const int maxPoints = m_nDataLength / c;
    if (m_iPointCount > maxPoints) {
        m_iPointCount = std::max(maxPoints - 1, 0);
        ShowDataLengthWarning(stored, c);
    }
    const int fitted = std::max(m_iPointCount, 0);
    int n = fitted;

    if (tech::IsProbeCurve(t) && m_iSourceFit && n > 0 && !m_iProcFourier)
        m_iSecondChannel = 0;
    if (!MovePoints(layout, 0, n, n))
        return 0;
    // A file that ends inside its points: the point count is what it held.
    if (m_iLoad && n < fitted)
        m_iPointCount = n;
    if (m_iLoad && stored > fitted)
        NoteCut(stored, n);
    // The bytes of points beyond the arrays stay unread; the blocks after them follow them.
    if (m_iLoad)
        SkipFileBytes(static_cast<unsigned long long>(stored - fitted) * layout.size() * 4);
    if (m_iProcFourier)
        return FinishDataSection();

    // A fitted voltammogram's second x column is its first; the file does not store it, so a
    // write leaves the arrays (a document's own, when it saves) as they are.
    if (m_iLoad && t == tech::CV && m_iSourceFit)
        std::copy(m_pX, m_pX + n, m_pX + n);
    if (t == tech::BE && m_iLoad && m_iFileVersion < 28 && n > m_nDataLength / 8) {
        SettlePointRun();
        // Older files kept the charge in Y1 only: Y0 becomes its running sum.
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            sum += m_pY[n + i] * m_fSampleInterval;
            m_pY[i] = sum;
        }
    }

    // Extra points follow the points at n .. n + m - 1 of column 0; what does not fit the
    // arrays is dropped like points beyond the capacity.
    if (HasExtraPoints()) {
        const long long m = m_iPointCount2;
        if (m_iLoad && stored + m > kLargestDataLength)
            return 0;
        const std::vector<Column> extra = ExtraLayout();
        if (n + m > m_nDataLength) {
            m_iPointCount2 = m_nDataLength - n;
            ShowDataLengthWarning(n + m, 1);
        }
        const int fittedExtra = m_iPointCount2;
        if (!MovePoints(extra, n, m_iPointCount2, 0))
            return 0;
        if (m_iLoad)
            SkipFileBytes(static_cast<unsigned long long>(m - fittedExtra) * extra.size() * 4);
        if (m_iLoad && (m > fittedExtra || !m_cut.path.empty()))
            NoteCut(stored + m, static_cast<long long>(n) + m_iPointCount2);
    }
    if (t == tech::SECM)
        SerializeImage();
    return FinishDataSection();
}

void CExpData::SerializeImage()
{
    // Rows and columns beyond the image buffers are no image of ours: nothing is read or
    // written for them.
    const int rows = m_iImageRows;
    const int cols = m_iImageCols;
    if (rows < 1 || cols < 1 || rows > probeimage::kSide || cols > probeimage::kSide)
        return;
    const int channels = probeimage::Channels(m_iSecondChannel, m_iSecmMode);
    std::vector<float>* images[2] = { &m_image1, &m_image2 };
    if (!m_iLoad && m_image1.size() < probeimage::kValues)
        return;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(cols) * 4);
    for (int c = 0; c < channels; ++c) {
        std::vector<float>& image = *images[c];
        if (m_iLoad) {
            image.assign(probeimage::kValues, 0.0f);
        } else if (image.size() < probeimage::kValues) {
            // A channel the document does not hold is written as not measured.
            image.assign(probeimage::kValues, 0.0f);
        }
        for (int r = 0; r < rows; ++r) {
            float* row = image.data() + static_cast<std::size_t>(r) * probeimage::kSide;
            if (m_iLoad) {
                // A file that ends inside its image keeps the rows it holds whole; the rest stay
                // unmeasured. The row is asked for by At, which brings it in from a file read
                // as it is used.
                const std::uint8_t* bytes = m_file.At(m_file.Tell(), line.size());
                if (!bytes)
                    return;
                for (int k = 0; k < cols; ++k)
                    StoreLE32(reinterpret_cast<std::uint8_t*>(row + k), bytes + k * 4);
                SkipFileBytes(line.size());
            } else {
                for (int k = 0; k < cols; ++k)
                    StoreLE32(line.data() + k * 4, reinterpret_cast<const std::uint8_t*>(row + k));
                m_fileOut.WriteBytes(line.data(), line.size());
            }
        }
    }
}

int CExpData::FinishDataSection()
{
    if (m_iLoad)
        CorrectOldData();

    if (HasSimulationBlock()) {
        if (!SerializeSimulation())
            return 0;
    } else if (HasCircuitTables()) {
        if (!SerializeCircuit())
            return 0;
    }

    // The technique the model in use offers; the application's model 1960 reads those of its
    // technique selector.
    m_bTechniqueRefused = false;
    if (m_iLoad && m_iInstrumentModel) {
        if (!modeltech::ReadsTechnique(m_iInstrumentModel, m_iTechnique)) {
            ShowFileError(kFileErrInvalidTechnique);
            m_bTechniqueRefused = true;
            m_iPointCount = 0;
            m_iTechnique = 0;
        }
    }

    if (m_iLoad && !m_iProcFourier)
        RegenerateX();
    return 1;
}
