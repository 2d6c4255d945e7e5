// The dialogs the records open, by class name: the live technique dialogs, whose members are
// found by the control ids their exchange moves them with, and the per-series class rows.
#include "control/inactive/dialogs/CPac22.h"
#include "control/inactive/dialogs/CPac22B.h"
#include "technique/CCc19C.h"
#include "technique/CCv2200d.h"
#include "technique/CCv2202D.h"
#include "technique/CDdpa19C.h"
#include "technique/CDnpv19C.h"
#include "technique/CDpa19C.h"
#include "technique/CDpa22C.h"
#include "technique/CDpv19C.h"
#include "technique/CDpv20C.h"
#include "technique/CIpad19C.h"
#include "technique/CLsv19C.h"
#include "technique/CLsv2202C.h"
#include "technique/CNpv19C.h"
#include "technique/CNpv20C.h"
#include "technique/CScv19C.h"
#include "technique/CScv20C.h"
#include "technique/CSmpl.h"
#include "technique/CSsf.h"
#include "technique/CStep19E.h"
#include "technique/CSwv19C.h"
#include "technique/CSwv20C.h"
#include "technique/CTafel19C.h"
#include "technique/CTpa19C.h"
#include "technique/CTpa2202B.h"
#include "technique/acdialogs.h"
#include "technique/galvanostaticdialogs.h"
#include "technique/impedancedialogs.h"
#include "technique/probedialogs.h"
#include "technique/variants/VariantDialog.h"
#include "technique/variants/records/RecordShape.h"

#include <map>

namespace records {

namespace {

using Member = plat::Dialog::ExchangedMember;

/// The members of a live dialog without a control, by slot key.
template <class D>
using SlotMap = int* (*)(D& dialog, int key);

// Port over a live dialog held by value. A key is first taken as a control id the dialog
// exchanges, then as a slot for a member without a control, so a control id hides a slot with the
// same key.
template <class D>
class LivePort : public DialogPort
{
public:
    // The map entries keep raw pointers through which Read and Write reach the dialog's members.
    // They hold good while m_dialog stays in place; a filled port that was copied or moved would
    // still point into the old one.
    LivePort(const std::string& className, SlotMap<D> slots)
        : DialogPort(className)
        , m_slots(slots)
    {
        // The first exchange of an id binds it.
        for (const Member& m : m_dialog.ExchangedMembers())
            m_members.emplace(m.id, m);
    }

    plat::Dialog& Dialog() override { return m_dialog; }
    bool Has(int key) const override { return Find(key) != nullptr || Slot(key) != nullptr; }

protected:
    // Reads through the first pointer set, in the order float, double, long, int. The int pointer
    // is used untested, so an exchanged entry must carry one of the four. An unknown key reads as
    // 0, just like a stored 0; Has tells the two apart.
    double Read(int key) const override
    {
        if (const Member* m = Find(key))
            return m->f ? static_cast<double>(*m->f) : m->d ? *m->d : m->l ? static_cast<double>(*m->l) : *m->i;
        const int* slot = Slot(key);
        return slot ? *slot : 0;
    }

    // Tests the pointers in the same order as Read, so both reach the same member. The casts to
    // long and int cut off the fraction: 2.9 is stored as 2. An unknown key is dropped silently.
    void Write(int key, double value) override
    {
        if (const Member* m = Find(key)) {
            if (m->f)
                *m->f = static_cast<float>(value);
            else if (m->d)
                *m->d = value;
            else if (m->l)
                *m->l = static_cast<long>(value);
            else
                *m->i = static_cast<int>(value);
        } else if (int* slot = Slot(key)) {
            *slot = static_cast<int>(value);
        }
    }

private:
    const Member* Find(int key) const
    {
        const auto it = m_members.find(key);
        return it == m_members.end() ? nullptr : &it->second;
    }
    // Has and Read are const but the slot functions take a mutable dialog, hence the const_cast.
    // Writing through the result is defined because neither m_dialog nor the port the factories
    // create is a const object.
    int* Slot(int key) const
    {
        D& dialog = const_cast<D&>(m_dialog);
        // The sensitivity list a record chooses, in every live dialog that offers a choice.
        if constexpr (requires { dialog.m_iSensitivityList; }) {
            // The requires test keeps this branch out of dialog classes without the member, where
            // it would not compile.
            if (key == variants::kSlotSensListSelector)
                return &dialog.m_iSensitivityList;
        }
        // Live passes a null slot function, so its dialogs can have no slot besides the
        // sensitivity list.
        return m_slots ? m_slots(dialog, key) : nullptr;
    }

    D m_dialog;
    std::map<int, Member> m_members;
    SlotMap<D> m_slots;
};

// Port over a variant dialog: the model turns a key into an index, negative when unknown, and Get
// and Set work on that index. Unknown keys behave as in LivePort, read as 0 and ignored on write.
class VariantPort : public DialogPort
{
public:
    VariantPort(const std::string& className, std::unique_ptr<variants::VariantDialog> dialog)
        : DialogPort(className)
        , m_dialog(std::move(dialog))
    { }

    plat::Dialog& Dialog() override { return *m_dialog; }
    bool Has(int key) const override { return m_dialog->Model().IndexOf(key) >= 0; }

protected:
    double Read(int key) const override
    {
        const int at = m_dialog->Model().IndexOf(key);
        return at < 0 ? 0 : m_dialog->Get(static_cast<std::size_t>(at));
    }
    void Write(int key, double value) override
    {
        const int at = m_dialog->Model().IndexOf(key);
        if (at >= 0)
            m_dialog->Set(static_cast<std::size_t>(at), value);
    }

private:
    std::unique_ptr<variants::VariantDialog> m_dialog;
};

/// The electrode-2 mode flags of the second-electrode sweep dialogs, which no control moves.
template <class D>
int* Electrode2Modes(D& d, int key)
{
    // The null for other keys matters: LivePort::Has takes a non-null slot as proof that the
    // dialog has the key.
    switch (key) {
    case variants::kSlotE2ModeConstantE:
        return &d.m_bE2Constant;
    case variants::kSlotE2ModeScan:
        return &d.m_bE2Scan;
    case variants::kSlotE2ModeDiffScan:
        return &d.m_bE2DiffScan;
    default:
        return nullptr;
    }
}

/// The 22 series' approach dialog keeps its stop choice by its buttons' handlers.
int* ApproachStop(CPac22& d, int key)
{
    return key == CPacDialog::kIdStopRatio ? &d.m_iStopMode : nullptr;
}

/// The patterned conditioning dialog's create-new-pattern flag, which its button sets.
int* PatternFlag(CSpc22C& d, int key)
{
    return key == techdlg::IDC_CREATE_PATTERN ? &d.m_bCreatePattern : nullptr;
}

using Factory = std::unique_ptr<DialogPort> (*)(const std::string& className);

template <class D>
std::unique_ptr<DialogPort> Live(const std::string& className)
{
    return std::make_unique<LivePort<D>>(className, nullptr);
}

template <class D>
std::unique_ptr<DialogPort> LiveWithModes(const std::string& className)
{
    return std::make_unique<LivePort<D>>(className, &Electrode2Modes<D>);
}

// The slot function is a template argument, not a parameter, so an instantiation keeps the plain
// Factory signature the table stores.
template <class D, SlotMap<D> kSlots>
std::unique_ptr<DialogPort> LiveWithSlots(const std::string& className)
{
    return std::make_unique<LivePort<D>>(className, kSlots);
}

// Built on the first call and shared from then on. Names match exactly, including case, and a name
// listed twice would keep its first row without a message. A dialog with members that no control
// moves needs LiveWithModes or LiveWithSlots, or Has does not report their keys.
const std::map<std::string, Factory>& LiveDialogs()
{
    static const std::map<std::string, Factory> dialogs = {
        { "CCv2200d", &Live<CCv2200d> },   { "CCv2202D", &LiveWithModes<CCv2202D> },
        { "CLsv19C", &Live<CLsv19C> },     { "CLsv2202C", &LiveWithModes<CLsv2202C> },
        { "CScv19C", &Live<CScv19C> },     { "CScv20C", &Live<CScv20C> },
        { "CTafel19C", &Live<CTafel19C> }, { "CCc19C", &Live<CCc19C> },
        { "CDpv19C", &Live<CDpv19C> },     { "CDpv20C", &Live<CDpv20C> },
        { "CNpv19C", &Live<CNpv19C> },     { "CNpv20C", &Live<CNpv20C> },
        { "CSwv19C", &Live<CSwv19C> },     { "CSwv20C", &Live<CSwv20C> },
        { "CDnpv19C", &Live<CDnpv19C> },   { "CDpa19C", &Live<CDpa19C> },
        { "CDpa22C", &Live<CDpa22C> },     { "CTpa19C", &Live<CTpa19C> },
        { "CTpa2202B", &Live<CTpa2202B> }, { "CDdpa19C", &Live<CDdpa19C> },
        { "CIpad19C", &Live<CIpad19C> },   { "CSsf", &Live<CSsf> },
        { "CStep19E", &Live<CStep19E> },   { "CSmpl", &Live<CSmpl> },
        { "CCp22C", &Live<CCp22C> },       { "CCpcr22C", &Live<CCpcr22C> },
        { "CCpcs22C", &Live<CCpcs22C> },
        { "CAcv19C", &Live<CAcv19C> },     { "CShacv19C", &Live<CShacv19C> },
        { "CHmv19C", &Live<CHmv19C> },     { "CImpt19C", &Live<CImpt19C> },
        { "CImpe19C", &Live<CImpe19C> },   { "CPsa19B", &Live<CPsa19B> },
        { "COcpt19D", &Live<COcpt19D> },   { "CBe19C", &Live<CBe19C> },
        { "CEcn19C", &Live<CEcn19C> },     { "CLvdt", &Live<CLvdt> },
        { "CFtAcv", &Live<CFtAcv> },       { "CActb", &Live<CActb> },
        { "CGitt", &Live<CGitt> },         { "CPitt", &Live<CPitt> },
        { "CPac22", &LiveWithSlots<CPac22, &ApproachStop> },
        { "CPac22B", &Live<CPac22B> },
        { "CSecm22C", &Live<CSecm22C> },   { "CSecm57C", &Live<CSecm57C> },
        { "CPac22C", &Live<CPac22C> },     { "CPac57C", &Live<CPac57C> },
        { "CPxc22C", &Live<CPxc22C> },     { "CPxc57C", &Live<CPxc57C> },
        { "CSisecm", &Live<CSisecm> },     { "CZccc22C", &Live<CZccc22C> },
        { "CSpc22C", &LiveWithSlots<CSpc22C, &PatternFlag> },
    };
    return dialogs;
}

} // namespace

// The live table is asked first, so a name known to both sources opens the live dialog. The caller
// owns the port, which owns its dialog. A name neither source knows gives null.
std::unique_ptr<DialogPort> OpenDialog(const std::string& className)
{
    const auto& live = LiveDialogs();
    if (const auto it = live.find(className); it != live.end())
        return it->second(className);
    if (auto variant = variants::VariantDialog::Create(className))
        return std::make_unique<VariantPort>(className, std::move(variant));
    return nullptr;
}

// Answers without building a dialog. It covers the same two sources as OpenDialog, so a new source
// must go into both functions or they would disagree.
bool HasDialog(const std::string& className)
{
    return LiveDialogs().count(className) != 0 || variants::FindClass(className) != nullptr;
}

} // namespace records
