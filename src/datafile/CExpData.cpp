// The container's life, its file access, the error box and the value primitives the serializer
// moves every field with.
#include "datafile/CExpData.h"

#include "doc/Globals.h"
#include "platform/log.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

const char* const kFileErrors[10] = {
    "Not a binary file.",
    "File must have a .bin extension.",
    "Not a proper data file.",
    "Different data version.",
    "File exists, please select from list directory.",
    "This file belongs to a non-valid technique.\nData can not be read.",
    "This file was generated with a newer software version.\nPlease update your software.",
    "File must have a .txt extension.",
    "Text file does not exist.",
    "Not a proper text file.",
};

// The length the arrays of a new container get: the setting's length, or the length in force
// when the setting is out of range.
int LengthInForce()
{
    if (const int length = SystemDataLength(g_iDataLength))
        return length;
    return g_nSystemDataLength;
}

// A cleared array of count elements on bulk memory: large arrays sit on huge pages, which
// fills them many times faster than small pages, and the columns a file never fills cost nothing.
template <typename T>
T* AllocateArray(int count)
{
    if (count <= 0)
        return nullptr;
    return static_cast<T*>(plat::AllocateBulkZeroed(static_cast<std::size_t>(count) * sizeof(T)));
}

// The x and y arrays of containers gone, kept for reads that overwrite a whole array of the
// same length: at most two, of arrays of 4 M values and more.
constexpr int kKeptLength = 4 << 20;
constexpr std::size_t kKeptArrays = 2;

struct KeptArrays
{
    std::mutex lock;
    int length = 0;
    std::vector<void*> arrays;
};

KeptArrays& Kept()
{
    // Never destroyed: a container may go after the statics at exit.
    static KeptArrays* const kept = new KeptArrays;
    return *kept;
}

void KeepArray(void* p, int length)
{
    if (!p)
        return;
    if (length < kKeptLength) {
        plat::FreeBulk(p);
        return;
    }
    void* dropped = nullptr;
    {
        KeptArrays& kept = Kept();
        const std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.length != length) {
            for (void* q : kept.arrays)
                plat::FreeBulk(q);
            kept.arrays.clear();
            kept.length = length;
        }
        if (kept.arrays.size() == kKeptArrays) {
            dropped = kept.arrays.front();
            kept.arrays.erase(kept.arrays.begin());
        }
        kept.arrays.push_back(p);
    }
    plat::FreeBulk(dropped);
}

void* TakeKeptArray(int length)
{
    KeptArrays& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.length != length || kept.arrays.empty())
        return nullptr;
    void* p = kept.arrays.back();
    kept.arrays.pop_back();
    return p;
}

} // namespace

template <typename Array>
void CExpData::ReuseForOverwrite(Array& array, float*& raw)
{
    if (m_nDataLength < kKeptLength || !array || raw != array.get())
        return;
    if (void* kept = TakeKeptArray(m_nDataLength)) {
        array.reset(static_cast<float*>(kept));
        raw = array.get();
    }
}

template void CExpData::ReuseForOverwrite(std::unique_ptr<float, plat::BulkDeleter>&, float*&);

CExpData::CExpData(int dataLength)
{
    std::fill(std::begin(m_fSimAlpha), std::end(m_fSimAlpha), 0.5f);
    std::fill(std::begin(m_fSimD), std::end(m_fSimD), 1e-5f);
    m_elements[1].x = 300;
    m_elements[1].y = 5000;
    m_elements[2].x = 9600;
    m_elements[2].y = 5000;

    m_nDataLength = dataLength > 0 ? dataLength : LengthInForce();
    m_x.reset(AllocateArray<float>(m_nDataLength));
    m_y.reset(AllocateArray<float>(m_nDataLength));
    m_z.reset(AllocateArray<float>(m_nDataLength));
    m_w.reset(AllocateArray<int>(m_nDataLength));
    if (!m_x || !m_y || !m_z || !m_w) {
        m_x.reset();
        m_y.reset();
        m_z.reset();
        m_w.reset();
        m_nDataLength = 0;
        plat::Ui().Beep(plat::BeepKind::Default);
        plat::ShowMessage("Not enough memory for data.", "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
    }
    m_pX = m_x.get();
    m_pY = m_y.get();
    m_pZ = m_z.get();
    m_pW = m_w.get();
}

CExpData::~CExpData()
{
    SettlePointRun();
    KeepArray(m_x.release(), m_nDataLength);
    KeepArray(m_y.release(), m_nDataLength);
}

void CExpData::SettlePointRun()
{
    if (!m_pointRun.joinable())
        return;
    m_pointRun.join();
    if (m_pointRunRead < m_pointRunBytes)
        m_file.MarkShort();
}

const char* CExpData::FileErrorText(int code)
{
    return code >= 0 && code <= 9 ? kFileErrors[code] : "";
}

void CExpData::ShowFileError(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    plat::ShowMessage(FileErrorText(code), "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CExpData::SetFolderFromPath()
{
    const std::size_t slash = m_strPathName.rfind('/');
    if (slash != std::string::npos && slash > 0)
        m_strFolder = m_strPathName.substr(0, slash);
}

void CExpData::PumpMessages()
{
    plat::PumpMessages();
}

int CExpData::ReadFile()
{
    SetFolderFromPath();
    if (!m_file.OpenFileLazily(m_strPathName, kDataFile.maxBytes)) {
        plat::ShowMessage("Can not open file for read.", "Error");
        return 0;
    }
    m_iLoad = 1;
    const int result = Serialize();
    // The file is read: its descriptor and what was kept of it go.
    m_file = plat::BinaryReader();
    return result;
}

int CExpData::WriteDataFile(const std::string& path, plat::Placement placement, std::string* written)
{
    // The walk writes the fields into m_fileOut and leaves places for the points, which go from
    // the arrays straight into the file, between the fields around them.
    m_iLoad = 0;
    m_fileOut = plat::BinaryWriter();
    m_deferred.clear();
    m_iDeferPoints = 1;
    Serialize();
    m_iDeferPoints = 0;

    plat::OutputFile file;
    bool ok = file.Open(path, placement);
    if (ok) {
        std::size_t from = 0;
        for (const DeferredPoints& block : m_deferred) {
            ok = ok && file.Write(m_fileOut.Data() + from, block.at - from);
            from = block.at;
            ok = ok && WritePoints(file, block);
        }
        ok = ok && file.Write(m_fileOut.Data() + from, m_fileOut.Size() - from);
        // Close syncs and renames only when every write went through.
        ok = file.Close() && ok;
    }
    m_deferred.clear();
    m_fileOut = plat::BinaryWriter();
    // The callers' boxes say only that the file could not be written; the log says why (a full
    // disk fails the writes of a file that did open).
    if (!ok)
        plat::Log(plat::LogLevel::Error, "data file not written: %s", plat::LastFileError().c_str());
    else if (written)
        *written = file.Path();
    return ok ? 1 : 0;
}

int CExpData::WriteFile(const std::string& path)
{
    if (WriteDataFile(path))
        return 1;
    plat::ShowMessage("Can not open file for write.", "Error");
    return 0;
}

bool CExpData::ReadFileBytes(void* dest, std::size_t size)
{
    if (m_file.ReadBytes(dest, size))
        return true;
    SkipFileBytes(size);
    return false;
}

void CExpData::ReadWrite(void* buffer, std::size_t size)
{
    if (m_iLoad)
        (void)ReadFileBytes(buffer, size);
    else
        m_fileOut.WriteBytes(buffer, size);
}

void CExpData::RwSized(int& value, int width)
{
    if (width == 2) {
        // A 2-byte value fills the low half of its field; the high half stays as it was.
        if (m_iLoad) {
            std::uint16_t low = 0;
            if (!m_file.ReadU16(low))
                SkipFileBytes(2);
            else
                value = static_cast<int>((static_cast<std::uint32_t>(value) & 0xFFFF0000u) | low);
        } else {
            m_fileOut.WriteU16(static_cast<std::uint16_t>(value));
        }
        return;
    }
    RwI32(value);
}

void CExpData::RwI32(int& value)
{
    if (m_iLoad) {
        std::int32_t v = 0;
        if (m_file.ReadI32(v))
            value = v;
        else
            SkipFileBytes(4);
    } else {
        m_fileOut.WriteI32(value);
    }
}

void CExpData::RwWord(int& value)
{
    RwSized(value, m_iWordWidth);
}

void CExpData::RwInt(int& value)
{
    RwSized(value, m_iIntWidth);
}

void CExpData::RwFloat(float& value)
{
    if (m_iLoad && !m_file.ReadF32(value))
        SkipFileBytes(4);
    else if (!m_iLoad)
        m_fileOut.WriteF32(value);
}
