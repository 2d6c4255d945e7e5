/*
 * Lets the user pick the channels of a multiplexer run, set parameters per group, switch one group
 * at once and keep the whole set in a file. The channel boxes work on a copy that reaches the
 * channel flags only on OK or a save, while a file that is read fills the flags first and the
 * boxes from them. Group boxes are a shortcut for eight channels and are partly derived from the
 * flags. Per-group parameters travel through a child dialog and come back only when it is not
 * cancelled.
 */
#include "control/inactive/hwtest/CMplxr23.h"

#include "control/CMplexer.h"
#include "control/inactive/hwtest/CMp23Par.h"
#include "datafile/filelists.h"
#include "link/framecodes.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

CMplxr23::CMplxr23()
    : Dialog(kResource, "Multiplexer")
{
    BeginGroup("Channel Selection");
    for (int c = 0; c < kChannels; ++c)
        AddCheck(CMplexer::ChannelId(c), std::to_string(c + 1));
    EndGroup();
    BeginGroup("Group Selection");
    for (int g = 0; g < kGroups; ++g)
        AddCheck(kIdFirstGroupBox + g, "Group " + std::to_string(g + 1));
    EndGroup();
    BeginGroup("Group Parameters");
    for (int g = 0; g < kGroups; ++g)
        AddButton(GroupParamId(g), "Group " + std::to_string(g + 1) + " Param");
    AddCheck(kIdGroupParam, "Group Param");
    EndGroup();
    BeginGroup("Prompt Before Each Run");
    AddRadios(kIdPromptNone, { "None", "Manual", "External Trigger" });
    EndGroup();
    AddEdit(kIdBaseName, "&Base Filename ...");
    AddButton(kIdBrowse, "&Browse");
    BeginGroup("Immediate Group Set");
    AddEdit(kIdGroup, "Group:");
    AddButton(kIdSetGroup, "&Set");
    EndGroup();
    AddButton(kIdRead, "&Read");
    AddButton(kIdSave, "&Save");
    AddButton(kIdRunMultiplexer, "Run Multiplexer");
    AddOkCancel();

    OnClicked(kIdBrowse, &CMplxr23::OnBrowse);
    OnClicked(kIdRunMultiplexer, &CMplxr23::OnRunMultiplexer);
    OnClicked(kIdSetGroup, &CMplxr23::OnSetGroup);
    // The group boxes have consecutive ids, so one range handler serves them all; the parameter
    // buttons lie in two separate runs of ids and are hooked up one by one.
    OnRange(plat::Notify::Clicked, kIdFirstGroupBox, kIdFirstGroupBox + kGroups - 1, [this](int id) { OnGroup(id); });
    for (int g = 0; g < kGroups; ++g) {
        const int id = GroupParamId(g);
        // The id is captured by value because the handler runs long after this loop has ended.
        OnClicked(id, [this, id] { OnGroupParam(id); });
    }
    OnClicked(kIdSave, &CMplxr23::OnSave);
    OnClicked(kIdRead, &CMplxr23::OnRead);
}

void CMplxr23::DoDataExchange(plat::DataExchange& dx)
{
    // The boxes are exchanged with the working copy, not with m_nChannel, so an exchange alone
    // does not change the chosen channels.
    for (int c = 0; c < kChannels; ++c)
        dx.Check(CMplexer::ChannelId(c), m_bChannelBox[c]);
    for (int g = 0; g < kGroups; ++g)
        dx.Check(kIdFirstGroupBox + g, m_bGroup[g]);
    dx.Radio(kIdPromptNone, m_nPromptMode);
    dx.Text(kIdBaseName, m_strBaseName, 128);
    // These bounds also guard the immediate group set, which subtracts 1 and relies on getting
    // 0..7.
    dx.Int(kIdGroup, m_nGroup, 1, kGroups);
    dx.Check(kIdGroupParam, m_bGroupParam);
}

// Only ever sets flags: one chosen channel marks its group, and a group without channels keeps the
// flag it had. Channel index 9 marks group index 1, shown as "Group 2". A caller that wants a
// fresh result clears m_bGroup first, as OnRead does.
void CMplxr23::MarkGroups()
{
    for (int g = 0; g < kGroups; ++g) {
        for (int k = 0; k < 8; ++k) {
            if (m_nChannel[8 * g + k])
                m_bGroup[g] = 1;
        }
    }
}

bool CMplxr23::OnInitDialog()
{
    // Boxes and group flags are made ready before the base class starts the dialog, so that the
    // controls show them from the start.
    std::copy(std::begin(m_nChannel), std::end(m_nChannel), m_bChannelBox);
    MarkGroups();
    Dialog::OnInitDialog();
    return true;
}

void CMplxr23::OnOK()
{
    // A refused entry leaves the dialog open with m_nChannel unchanged.
    if (!UpdateData(true))
        return;
    std::copy(std::begin(m_bChannelBox), std::end(m_bChannelBox), m_nChannel);
    // A group box that was cleared is marked again here if one of its channels is still chosen.
    MarkGroups();
    EndDialog(plat::kIdOk);
}

// ---- Link ---------------------------------------------------------------------------------------

void CMplxr23::ShowMuxError(int code)
{
    const char* text = "";
    // Link failure has the code 0, so 0 does not mean "no error" here; a code without a text shows
    // nothing.
    switch (code) {
    case kErrLinkFailed:
        text = "Link Failed.";
        break;
    case kErrNoMultiplexer:
        text = "No multiplexer found.";
        break;
    case kErrNotMplFile:
        text = "Not a multiplexer file.";
        break;
    case kErrExtension:
        text = "File must have a .mpl extension.";
        break;
    case kErrFileExists:
        text = "File exists, please select from list directory.";
        break;
    default:
        return;
    }
    plat::Ui().Beep(plat::BeepKind::Default);
    (void)plat::ShowMessage(text, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
}

// Reports a failure itself and leaves it in m_bLinkOk, so callers test that flag rather than a
// result. m_nReply changes only when a reply byte arrives.
void CMplxr23::SendCommand(int code)
{
    m_link.m_iModel = m_nModel;
    m_bLinkOk = m_link.Handshake();
    if (!m_bLinkOk) {
        ShowMuxError(kErrLinkFailed);
        return;
    }
    m_link.WriteWord(code);
    // Other codes are complete with the code word alone: no payload and no reply.
    if (code != 109)
        return;
    // The count of payload words goes ahead of the payload, which must be in m_wValue before the
    // call.
    m_link.WriteWord(1);
    m_link.WriteWord(m_wValue);
    const int byte = m_link.ReadByte();
    // A negative result means that no byte came, which counts as a failed link even though the
    // handshake was answered.
    if (byte < 0) {
        m_bLinkOk = 0;
        ShowMuxError(kErrLinkFailed);
        return;
    }
    m_nReply = byte;
}

void CMplxr23::OnSetGroup()
{
    if (!UpdateData(true))
        return;
    // The user counts groups from 1, the command from 0: "Group 8" is sent as 7.
    m_wValue = m_nGroup - 1;
    SendCommand(frame::SelectMuxChannel);
    // The link flag is tested first because after a failure m_nReply may still hold an earlier
    // reply, and the failure has already been shown.
    if (m_bLinkOk && m_nReply == 0)
        ShowMuxError(kErrNoMultiplexer);
}

// ---- Groups -------------------------------------------------------------------------------------

void CMplxr23::OnGroup(int id)
{
    // Only the boxes take part: a group number not yet entered does not hold the click back.
    const int g = id - kIdFirstGroupBox;
    // Takes the present state of all the channel boxes into the copy, so that clicks made since
    // the last exchange are not lost.
    for (int c = 0; c < kChannels; ++c)
        m_bChannelBox[c] = GetCheck(CMplexer::ChannelId(c));
    m_bGroup[g] = GetCheck(id);
    // The eight channels follow the group box both ways, on and off. Id 1350 gives g = 2, which
    // switches indexes 16..23, the boxes "17" to "24".
    for (int k = 0; k < 8; ++k) {
        m_bChannelBox[8 * g + k] = m_bGroup[g];
        SetCheck(CMplexer::ChannelId(8 * g + k), m_bGroup[g]);
    }
}

void CMplxr23::OnGroupParam(int id)
{
    int g = 0;
    // Turns the button's id back into a group. Only ids made by GroupParamId are hooked up, so a
    // match is always found; without one, g would be 8 and the indexes below would start at 64,
    // past the end of the arrays.
    while (g < kGroups && GroupParamId(g) != id)
        ++g;
    CMp23Par params;
    for (int e = 0; e < CMp23Par::kElectrodes; ++e) {
        params.m_nOn[e] = m_nOn[8 * g + e];
        params.m_nScan[e] = m_nScan[8 * g + e];
        params.m_nSensIndex[e] = m_nSensIndex[8 * g + e];
        params.m_fPotential[e] = m_fPotential[8 * g + e];
    }
    // Only the child's own copies were edited, so leaving here keeps the group as it was.
    if (params.DoModal() == plat::kIdCancel)
        return;
    // These values go straight into the members and have no working copy in this dialog, unlike
    // the channel boxes.
    for (int e = 0; e < CMp23Par::kElectrodes; ++e) {
        m_nOn[8 * g + e] = params.m_nOn[e];
        m_nScan[8 * g + e] = params.m_nScan[e];
        m_nSensIndex[8 * g + e] = params.m_nSensIndex[e];
        m_fPotential[8 * g + e] = params.m_fPotential[e];
    }
}

void CMplxr23::OnRunMultiplexer()
{
    // The request stands once made: a refused entry keeps the dialog open, and the OK that
    // closes it once the entry is mended closes with the request.
    m_bRunRequest = 1;
    OnOK();
}

// ---- Files --------------------------------------------------------------------------------------

void CMplxr23::OnBrowse()
{
    // Takes in what was typed before the chooser opens; otherwise the UpdateData(false) at the end
    // would put older values back over it.
    if (!UpdateData(true))
        return;
    plat::FileDialogRequest request;
    request.save = true;
    request.title = "Save As";
    request.filter = "Data Files (*.bin) |*.bin||";
    request.initialFolder = m_strInitialDir;
    // Only a base name and a folder are taken from the choice and nothing is written, so there is
    // nothing to ask about overwriting.
    request.overwritePrompt = false;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    // The file name's extension goes; a dot in a folder's name stays.
    filelists::TakeBaseName(chosen.paths.front(), m_strBaseName, m_strInitialDir);
    UpdateData(false);
}

int CMplxr23::TransferFile(const std::string& path)
{
    if (m_bLoading) {
        // The file holds 64 channels of five values and a flag (1284 bytes); a save writes over
        // the start of what stood there, so a longer file is read too, up to a generous 1 MB.
        constexpr std::uint64_t kMaxFileBytes = std::uint64_t(1) << 20;
        std::vector<std::uint8_t> bytes;
        if (!plat::ReadFileBytes(path, bytes, kMaxFileBytes))
            return 0;
        // The potentials and sensitivities are held to what the parameter dialog takes before
        // any value is.
        for (int i = 0; i < kChannels && 20 * i + 16 <= static_cast<int>(bytes.size()); ++i) {
            // Tells whether the potential, the last four bytes of the record, is there too;
            // reading it without this test could run past the end of the buffer.
            const bool whole = 20 * (i + 1) <= static_cast<int>(bytes.size());
            const std::uint8_t* r = bytes.data() + 20 * i;
            const auto word = [r](int k) {
                return static_cast<std::uint32_t>(r[4 * k]) | static_cast<std::uint32_t>(r[4 * k + 1]) << 8
                    | static_cast<std::uint32_t>(r[4 * k + 2]) << 16 | static_cast<std::uint32_t>(r[4 * k + 3]) << 24;
            };
            const int electrode = i % CMp23Par::kElectrodes;
            const plat::FieldBounds& potential = electrode == 0 ? CMp23Par::kFirstPotential : CMp23Par::kPotential;
            const std::string of = " of electrode " + std::to_string(electrode + 1) + " of group "
                + std::to_string(i / CMp23Par::kElectrodes + 1);
            const int sens = static_cast<std::int32_t>(word(3));
            // A potential that the file does not hold is checked as 0, which lies within both
            // ranges and so raises no refusal.
            const float volts = whole ? std::bit_cast<float>(word(4)) : 0.0f;
            std::string refusal;
            if (!CMp23Par::kSensitivity.Takes(sens))
                refusal = plat::dialogtext::ValueRefused(
                    "Sensitivity (A/V)" + of, filelists::FileNameOf(path), sens, CMp23Par::kSensitivity.Message());
            else if (!potential.Takes(volts))
                refusal = plat::dialogtext::ValueRefused(
                    "Potential (V)" + of, filelists::FileNameOf(path), volts, potential.Message());
            if (!refusal.empty()) {
                plat::Ui().Beep(plat::BeepKind::Default);
                (void)plat::ShowMessage(refusal, "Error", plat::MsgButtons::Ok, plat::MsgIcon::Warning);
                // Nothing has been stored yet, so a refusal in any record leaves the whole set as
                // it was. The distinct result keeps OnRead from adding a second message.
                return -1;
            }
        }
        // Every value that the file holds whole; a short file leaves the rest as they were.
        std::size_t at = 0;
        // Takes the next four bytes, low byte first whatever the machine's own order, or refuses
        // when fewer remain.
        auto next = [&](std::uint32_t& v) {
            if (at + 4 > bytes.size())
                return false;
            v = static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
                | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
            at += 4;
            return true;
        };
        std::uint32_t v = 0;
        for (int i = 0; i < kChannels; ++i) {
            // The order of these pointers is the file's order and must match the calls of put
            // below.
            int* ints[4] = { &m_nChannel[i], &m_nOn[i], &m_nScan[i], &m_nSensIndex[i] };
            for (int* p : ints) {
                // The end of a short file counts as success: what was read stays, and an empty
                // file changes nothing.
                if (!next(v))
                    return 1;
                *p = static_cast<int>(v);
            }
            if (!next(v))
                return 1;
            // The four bytes are the bit pattern of a float; converting the integer's value
            // instead would give a different number.
            m_fPotential[i] = std::bit_cast<float>(v);
        }
        if (next(v))
            m_bGroupParam = static_cast<int>(v);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    // Lays a value down low byte first, the mirror of next, so a saved file reads back the same on
    // any machine.
    auto put = [&](std::uint32_t v) {
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    };
    for (int i = 0; i < kChannels; ++i) {
        put(static_cast<std::uint32_t>(m_nChannel[i]));
        put(static_cast<std::uint32_t>(m_nOn[i]));
        put(static_cast<std::uint32_t>(m_nScan[i]));
        put(static_cast<std::uint32_t>(m_nSensIndex[i]));
        put(std::bit_cast<std::uint32_t>(m_fPotential[i]));
    }
    put(static_cast<std::uint32_t>(m_bGroupParam));
    // Written over from the file's start; a file that is not there is made.
    std::FILE* f = plat::OpenStreamToWrite(path, "r+b");
    // Opening for update fails when the file does not exist, and only then or on another refusal
    // is a new file tried.
    if (!f)
        f = plat::OpenStreamToWrite(path, "wb");
    if (!f)
        return 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The stream is closed first, whether or not the write was complete; a failed close also
    // counts as a failed save, since buffered bytes may be written only then.
    return std::fclose(f) == 0 && written ? 1 : 0;
}

void CMplxr23::OnSave()
{
    if (!UpdateData(true))
        return;
    plat::FileDialogRequest request;
    request.save = true;
    request.title = "Save As";
    request.filter = "Multiplexer Files (*.mpl) |*.mpl||";
    request.initialFolder = m_strInitialDir;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    std::string path = chosen.paths.front();
    // A name with another extension is refused, not changed; only a name without one gets ".mpl".
    if (filelists::ExtensionDot(path) != std::string::npos) {
        if (!filelists::HasExtension(path, "mpl")) {
            ShowMuxError(kErrExtension);
            return;
        }
    } else {
        path += ".mpl";
        // The chooser was given the name as typed: for "run" it had no occasion to ask about
        // "run.mpl", so an existing file of that name is not written over here.
        if (plat::FileExists(path)) {
            ShowMuxError(kErrFileExists);
            return;
        }
    }
    // TransferFile writes from m_nChannel, so the boxes must be copied there first.
    std::copy(std::begin(m_bChannelBox), std::end(m_bChannelBox), m_nChannel);
    MarkGroups();
    m_bLoading = 0;
    // A save yields only 1 or 0, so the test for 0 covers every failure.
    if (!TransferFile(path)) {
        (void)plat::ShowMessage("Can not open file for write.", "Error");
        return;
    }
    GotoControl(kIdSave);
}

void CMplxr23::OnRead()
{
    plat::FileDialogRequest request;
    request.save = false;
    request.title = "Open";
    request.filter = "Multiplexer Files (*.mpl) |*.mpl||";
    request.initialFolder = m_strInitialDir;
    const plat::FileDialogResult chosen = plat::Ui().ChooseFile(request);
    if (!chosen.ok || chosen.paths.empty())
        return;
    const std::string& path = chosen.paths.front();
    if (!filelists::HasExtension(path, "mpl")) {
        ShowMuxError(kErrNotMplFile);
        return;
    }
    m_bLoading = 1;
    // Only 0 needs a message here; a refused value has already been reported by TransferFile.
    if (const int read = TransferFile(path); read != 1) {
        if (read == 0)
            (void)plat::ShowMessage("Can not open file for read.", "Error");
        return;
    }
    GotoControl(kIdRead);
    // The file filled m_nChannel; the boxes have to follow before the exchange, which shows the
    // copy.
    std::copy(std::begin(m_nChannel), std::end(m_nChannel), m_bChannelBox);
    // MarkGroups only adds marks, so without clearing, groups of the earlier selection would stay
    // ticked.
    std::ranges::fill(m_bGroup, 0);
    MarkGroups();
    UpdateData(false);
}
