// The container's life, its file access, the error box and the value primitives the serializer
// moves every field with.
#include "datafile/CExpData.h"

#include "doc/Globals.h"
#include "platform/log.h"
#include "platform/pump.h"
#include "platform/ui.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// The x and y arrays of containers gone are kept for reads that overwrite a whole array of the
// same length (plat::KeepBulk), from this length on.
constexpr int kKeptLength = 4 << 20;

} // namespace

template <typename Array>
void CExpData::ReuseForOverwrite(Array& array, float*& raw)
{
    if (m_nDataLength < kKeptLength || !array || raw != array.get())
        return;
    if (void* kept = plat::TakeKeptBulk(static_cast<std::size_t>(m_nDataLength) * sizeof(float))) {
        array.reset(static_cast<float*>(kept));
        raw = array.get();
    }
}

template void CExpData::ReuseForOverwrite(std::unique_ptr<float, plat::BulkDeleter>&, float*&);

void CExpData::SetTableDefaults()
{
    std::fill(std::begin(m_fSimAlpha), std::end(m_fSimAlpha), 0.5f);
    std::fill(std::begin(m_fSimD), std::end(m_fSimD), 1e-5f);
    m_elements[1].x = 300;
    m_elements[1].y = 5000;
    m_elements[2].x = 9600;
    m_elements[2].y = 5000;
}

CExpData::CExpData(const BorrowedArrays& arrays)
{
    SetTableDefaults();
    if (!arrays.x || !arrays.y || !arrays.z || arrays.length <= 0)
        return;
    m_nDataLength = arrays.length;
    m_pX = arrays.x;
    m_pY = arrays.y;
    m_pZ = arrays.z;
    m_pW = arrays.w;
}

CExpData::CExpData(int dataLength)
{
    SetTableDefaults();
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
    // The x and y arrays of 4 M points and more are kept for the next read; a container on a
    // document's arrays has none of its own.
    const std::size_t bytes = static_cast<std::size_t>(m_nDataLength) * sizeof(float);
    for (auto* array : { &m_x, &m_y }) {
        if (m_nDataLength >= kKeptLength)
            plat::KeepBulk(array->release(), bytes);
    }
}

void CExpData::SettlePointRun()
{
    if (!m_pointRun)
        return;
    const std::size_t read = m_pointRun->Finish();
    m_pointRun.reset();
    if (read < m_pointRunBytes)
        m_file.MarkShort();
}

const char* CExpData::FileErrorText(int code)
{
    return code >= 0 && code <= 9 ? kFileErrors[code] : "";
}

void CExpData::ShowFileError(int code)
{
    plat::Ui().Beep(plat::BeepKind::Default);
    // A text file refused names itself: it may be one of many opened at once.
    std::string text = FileErrorText(code);
    if (code == kFileErrNotTextFile && !m_strTextRead.empty())
        text += "\n" + m_strTextRead;
    plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

void CExpData::ShowCannotRead() const
{
    plat::ShowMessage("Can not open file for read.\n" + m_strPathName + ": " + plat::LastFileErrorReason(), "Error");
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
        ShowCannotRead();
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
    bool ok = false;
    if (!m_pX) {
        plat::NoteFileFailure("write", path, "not enough memory for data");
    } else if (placement == plat::Placement::Replace && !m_cut.path.empty() && plat::SameFile(path, m_cut.path)) {
        // The data are what the data length left of that file: written over it, they would
        // take the points that were not read with them.
        plat::NoteFileFailure("write", path, CutReadText(m_cut) + ", and saved over it they would lose the others");
    } else {
        plat::OutputFile file;
        try {
            // The walk writes the fields into m_fileOut and leaves places for the points, which
            // go from the arrays straight into the file, between the fields around them.
            m_iLoad = 0;
            m_fileOut = plat::BinaryWriter();
            m_deferred.clear();
            m_iDeferPoints = 1;
            Serialize();
            m_iDeferPoints = 0;

            ok = file.Open(path, placement);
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
        } catch (const std::bad_alloc&) {
            // The buffers of the fields and of a chunk of points are small, but memory may be
            // short of even those: the target stays as it was.
            file.Abandon();
            ok = plat::NoteFileFailure("write", path, std::strerror(ENOMEM));
        }
        if (ok && written)
            *written = file.Path();
    }
    m_iDeferPoints = 0;
    m_deferred.clear();
    m_fileOut = plat::BinaryWriter();
    // The callers' boxes say only that the file could not be written; the log says why (a full
    // disk fails the writes of a file that did open).
    if (!ok)
        plat::Log(plat::LogLevel::Error, "data file not written: %s", plat::LastFileError().c_str());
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

void CExpData::ClearPoints()
{
    const std::size_t n = static_cast<std::size_t>(std::max(m_nDataLength, 0));
    for (float* column : { m_pX, m_pY, m_pZ })
        if (column)
            std::fill_n(column, n, 0.0f);
    if (m_pW)
        std::fill_n(m_pW, n, 0);
}
