// Circuit files ("*.imp"): the magic "QEL_imp_sim", the wire records, a word holding the element
// count and the layout version (N + 1000 V), then the element records: 276 bytes each in the
// current layout (V 1), 216 in the older one (V 0), which is converted on reading.
#include "datafile/filelists.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/CSimElementDlg.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMagic[] = "QEL_imp_sim";
constexpr std::size_t kMagicBytes = sizeof kMagic - 1;
constexpr int kOldRecordBytes = 216;
constexpr int kMaxListEntries = CCircuitElement::kSlots - 1;

const char* const kNotExist = "This file is not exist!";
const char* const kNotCircuitFile = "It is not ZedIre file!";

// What the tables can hold: counts in range and list entries that name elements of the file.
bool ElementFits(const CCircuitElement& e, int n)
{
    if (e.paramCount < 0 || e.paramCount > 5)
        return false;
    for (const auto& [count, slot] : { std::pair{ e.leftCount, e.left }, std::pair{ e.rightCount, e.right } }) {
        if (count < 0 || count > kMaxListEntries)
            return false;
        for (int i = 1; i <= count; ++i) {
            if (slot[i] < -n || slot[i] > n)
                return false;
        }
    }
    return true;
}

} // namespace

int CCircuitEditor::ChooseFile(int open)
{
    plat::FileDialogRequest request;
    request.save = !open;
    request.filter = "imp Files (*.imp)|*.imp||";
    request.fileName = ".imp";
    request.defaultExt = "imp";
    request.overwritePrompt = true;
    const plat::FileDialogResult result = plat::Ui().ChooseFile(request);
    if (!result.ok || result.paths.empty())
        return 0;
    m_filePath = result.paths.front();
    return 1;
}

int CCircuitEditor::WriteImpFile()
{
    const int links = std::clamp(m_linkCount, 0, kLinks - 1);
    const int elements = std::clamp(m_elementCount, 0, kElements - 1);
    plat::BinaryWriter out;
    out.Reserve(kMagicBytes + 8 + static_cast<std::size_t>(links) * CCircuitLink::kBytes
                + static_cast<std::size_t>(elements) * CCircuitElement::kBytes);
    out.WriteBytes(kMagic, kMagicBytes);
    out.WriteI32(links);
    for (int i = 1; i <= links; ++i)
        m_links[static_cast<std::size_t>(i)].Write(out);
    out.WriteI32(elements + 1000);
    for (int k = 1; k <= elements; ++k)
        m_elements[static_cast<std::size_t>(k)].Write(out);
    // The file is replaced whole, so a failed save leaves the old file as it was.
    if (!out.WriteToFile(m_filePath)) {
        plat::Log(plat::LogLevel::Error, "circuit file not written: %s", plat::LastFileError().c_str());
        plat::ShowMessage("Can not open file for write.", "ERROR");
        return 0;
    }
    return 1;
}

bool CCircuitEditor::ReadOldElements(plat::BinaryReader& in, int n, CCircuitElement* elements)
{
    for (int k = 1; k <= n; ++k) {
        if (!in.ReadBytes(m_oldRecord, sizeof m_oldRecord))
            return false;
        plat::BinaryReader old(m_oldRecord, sizeof m_oldRecord);
        CCircuitElement& e = elements[k];
        // The name's last byte keeps what the record held.
        std::memcpy(e.name, m_oldRecord, sizeof e.name - 1);
        bool ok = old.Skip(sizeof e.name) && old.ReadI32(e.type) && old.ReadI32(e.x) && old.ReadI32(e.y);
        if (e.type < CCircuitElement::kConstantPhase)
            e.paramCount = 1;
        else if (e.type == CCircuitElement::kConstantPhase)
            e.paramCount = 2;
        e.freeCount = 1;
        e.fixed[0] = 0;
        std::fill(e.fixed + 1, e.fixed + 5, std::uint8_t{ 1 });
        // A "T" in the name's byte 10 marks the first parameter as fixed.
        if (e.name[10] == 'T') {
            e.name[10] = 0;
            e.fixed[0] = 1;
            e.freeCount = 0;
        }
        ok = ok && old.ReadF32(e.value[0]) && old.ReadF32(e.value[1]) && old.ReadF32(e.zRe) && old.ReadF32(e.zIm)
            && old.ReadF32(e.lower[0]) && old.ReadF32(e.upper[0]) && old.ReadI32(e.leftCount);
        for (std::int32_t& v : e.left)
            ok = ok && old.ReadI32(v);
        ok = ok && old.ReadI32(e.rightCount);
        for (std::int32_t& v : e.right)
            ok = ok && old.ReadI32(v);
        if (!ok)
            return false;
    }
    return true;
}

bool CCircuitEditor::ReadImpFile()
{
    plat::BinaryReader in;
    if (!in.OpenFile(m_filePath, kImpFile.maxBytes)) {
        plat::ShowMessage(kNotExist, "ERROR");
        return false;
    }
    auto refuse = [] {
        plat::ShowMessage(kNotCircuitFile, "ERROR");
        return false;
    };
    char magic[kMagicBytes];
    if (!in.ReadBytes(magic, kMagicBytes) || std::memcmp(magic, kMagic, kMagicBytes) != 0)
        return refuse();

    // Everything is read into copies and checked against what the tables hold before the
    // circuit changes: a short, long or damaged file leaves the circuit as it was.
    std::int32_t links = 0;
    if (!in.ReadI32(links) || links < 0 || links > kLinks - 1)
        return refuse();
    std::vector<CCircuitLink> newLinks(m_links);
    for (int i = 1; i <= links; ++i) {
        CCircuitLink& link = newLinks[static_cast<std::size_t>(i)];
        if (!link.Read(in) || link.pointCount < 0 || link.pointCount > kMaxListEntries)
            return refuse();
    }
    std::int32_t word = 0;
    if (!in.ReadI32(word) || word < 0)
        return refuse();
    const int version = word / 1000;
    const int elements = word - 1000 * version;
    if (version > 1 || elements < 2 || elements > kElements - 1)
        return refuse();
    const std::size_t recordBytes = version == 1 ? CCircuitElement::kBytes : kOldRecordBytes;
    // The records the word names must all be there; bytes after them are not read.
    if (in.Remaining() < recordBytes * static_cast<std::size_t>(elements))
        return refuse();
    std::vector<CCircuitElement> newElements(m_elements);
    if (version == 1) {
        for (int k = 1; k <= elements; ++k) {
            if (!newElements[static_cast<std::size_t>(k)].Read(in))
                return refuse();
        }
    } else if (!ReadOldElements(in, elements, newElements.data())) {
        return refuse();
    }
    for (int k = 1; k <= elements; ++k) {
        if (!ElementFits(newElements[static_cast<std::size_t>(k)], elements))
            return refuse();
    }
    // Every element after the terminals is one the editor places or a cleared record (type 0,
    // which has no impedance and is read as stored), and its values are held to the ranges of
    // its value dialog.
    for (int k = 3; k <= elements; ++k) {
        const CCircuitElement& e = newElements[static_cast<std::size_t>(k)];
        if (e.type != CCircuitElement::kEmpty && !CSimElementDlg::FormOf(e.type))
            return refuse();
        if (std::string refusal; !CSimElementDlg::CheckValues(e, filelists::FileNameOf(m_filePath), refusal)) {
            plat::ShowMessage(refusal, "ERROR");
            return false;
        }
    }

    m_links = std::move(newLinks);
    m_linkCount = links;
    m_elements = std::move(newElements);
    m_elementCount = elements;
    if (version == 0)
        m_model = 0;

    // Start values and bounds: a fixed parameter is held at its value, the others get the
    // bounds of their type.
    for (int k = 3; k <= m_elementCount; ++k) {
        CCircuitElement& e = m_elements[static_cast<std::size_t>(k)];
        for (int j = 0; j < e.paramCount && j < 5; ++j) {
            m_startValues[k][j] = e.value[j];
            if (e.fixed[j]) {
                e.lower[j] = e.value[j];
                e.upper[j] = e.value[j];
            } else {
                SetDefaultBounds(k);
            }
        }
    }
    m_moveDirection = 0;
    m_selectedElement = 0;
    m_selectedPoint = 0;
    m_selectedLink = 0;
    // No end of the old circuit stays marked under the pointer or as a wire's start or target.
    m_hoverRightEnd = 0;
    m_hoverLeftEnd = 0;
    m_wireFromRight = 0;
    m_wireFromLeft = 0;
    m_wireToRight = 0;
    m_wireToLeft = 0;
    return true;
}
