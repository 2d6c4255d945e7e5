// A per-series technique dialog run from its class row: the controls of its template, its
// members keyed by control id (and the control-less slots by SlotKey), DoDataExchange in the
// class's order with its bounds, OnInitDialog's steps (the framework's exchange, the lists, the
// enable states, the electrode group's derived members and its second showing) and the handlers
// of its electrode rows and groups, channel group and handler-kept radio groups. The opening
// record writes the members, runs DoModal and reads them back unless it returned kIdCancel.
#pragma once

#include "platform/Dialog.h"
#include "technique/variants/VariantModel.h"

#include <memory>
#include <string>
#include <vector>

namespace variants {

class VariantDialog : public plat::Dialog
{
public:
    explicit VariantDialog(const VariantModel& model);

    /// The dialog of the named class with its constructor values; nullptr when no row has it.
    static std::unique_ptr<VariantDialog> Create(const std::string& className);

    const VariantModel& Model() const { return m_model; }

    /// A member: floats hold f, longs l, every other kind i.
    struct Value
    {
        float f = 0;
        int i = 0;
        long l = 0;
    };
    /// The member bound to a control id or slot key; nullptr when the class has none.
    Value* Member(int key);
    /// By index into Model().members.
    Value& MemberAt(std::size_t index) { return m_values[index]; }
    /// The member's value as a number, and set from one (integer kinds truncate).
    double Get(std::size_t index) const;
    void Set(std::size_t index, double value);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    void Declare();
    plat::ControlDecl DeclareControl(const TemplateControl& c);
    void BindHandlers();
    void FillLists();
    int Selector() const;

    // The one-row "Electrode 2" and its mode group.
    void InitElectrode2();
    void SetElectrode2Mode(int mode);

    // Check boxes that disable an edit while set.
    std::vector<DisablingBox> DisablingBoxes() const;
    void InitDisablingBoxes();
    void OnDisablingBox(const DisablingBox& b);

    // The real-time filter: the cutoff of filter n (0, 1) counts for the windowed types only.
    void InitFilters();
    void OnFilterType(int filter);
    bool IdleCutoff(int key) const;

    // The electrode group (VariantDialog_Electrodes.cpp).
    void BindElectrodeGroup();
    void InitElectrodeGroup();
    void OnElectrodeScan(int electrode);
    void OnAllSensitivity();
    void OnAllOn();
    void OnAllScan();
    void OnCopyAllE();
    /// The read-first variant reads every member (a refusal shows its box; the copy goes on).
    void ReadFirst();
    void CopyRowToElectrodes(const int (&electrodeIds)[7], int rowId);
    void EnablePotentialsByScan();

    // The channel group and the handler-kept radio groups.
    void InitChannels();
    void OnChannel(int channel);
    void OnAllChannels();
    void RedrawChannels();
    void InitKeptRadios();

    // The decade sensitivities of the impedance dialogs and their manual dialog, and "Create
    // New Pattern" (VariantDialog_Buttons.cpp).
    void BindButtons();
    void InitDecades();
    void OnSensAutomatic();
    void OnManual();
    void OnManualAutomatic();
    void OnCreateNewPattern();

    /// A member of the class's layout; a row that lacks it (which the structural test refuses)
    /// gets a scratch value.
    int& I(int key)
    {
        Value* v = Member(key);
        return v ? v->i : m_scratch.i;
    }
    float& F(int key)
    {
        Value* v = Member(key);
        return v ? v->f : m_scratch.f;
    }
    /// The eight "Also apply to" members; nullptr where missing.
    int* Channel(int channel);

    const VariantModel& m_model;
    std::vector<Value> m_values;
    Value m_scratch;
};

} // namespace variants
