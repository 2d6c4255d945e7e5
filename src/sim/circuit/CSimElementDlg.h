// The value dialogs of the circuit's elements, one per element type (CSimR .. CSimG): the name,
// the parameter values with their ranges and one Fix box per value; and CSIPar, the frequency
// range of a circuit simulation.
#pragma once

#include "platform/Dialog.h"

#include <string>

struct CCircuitElement;

/// One value of an element dialog: its edit, label, range and Fix box.
struct ElementValueField
{
    int edit;
    const char* label;
    float min;
    float max;
    int fix; ///< id of its Fix check box
};

/// What distinguishes the ten dialogs: resource, caption, name limit and the values in the
/// order of the element record.
struct ElementDialogForm
{
    int resourceId;
    const char* caption;
    int nameLimit;
    bool plainNameLabel; ///< "&Name" without dots
    bool secondFirst;    ///< the second value is listed above the first
    int values;
    ElementValueField field[3];
};

/// The family of element value dialogs: name (control 349), values and Fix flags in the order
/// of the element record.
class CSimElementDlg : public plat::Dialog
{
public:
    std::string m_name;
    float m_value[3] = {};
    int m_fix[3] = {};

    /// The form of element type 1..10; nullptr for any other type.
    static const ElementDialogForm* FormOf(int type);
    /// Nonzero when every value that the element's dialog shows lies within the dialog's range
    /// (an element without a dialog has none), or is one that a fit stores beyond it (a value
    /// within the fit's range of its type; from model 2's direct fit a resistance of any number,
    /// a capacitance of any number but 0), so that a circuit file the editor wrote reads back;
    /// otherwise 0 with the text of the box that refuses the first one, naming the element and
    /// the file.
    static int CheckValues(const CCircuitElement& e, const std::string& fileName, std::string& refusal);
    int ValueCount() const { return m_form.values; }

protected:
    explicit CSimElementDlg(const ElementDialogForm& form);
    void DoDataExchange(plat::DataExchange& dx) override;

private:
    const ElementDialogForm& m_form;
};

class CSimR : public CSimElementDlg
{
public:
    CSimR();
};
class CSimC : public CSimElementDlg
{
public:
    CSimC();
};
class CSimL : public CSimElementDlg
{
public:
    CSimL();
};
class CSimW : public CSimElementDlg
{
public:
    CSimW();
};
class CSimQ : public CSimElementDlg
{
public:
    CSimQ();
};
class CSimCC : public CSimElementDlg
{
public:
    CSimCC();
};
class CSimCD : public CSimElementDlg
{
public:
    CSimCD();
};
class CSimO : public CSimElementDlg
{
public:
    CSimO();
};
class CSimT : public CSimElementDlg
{
public:
    CSimT();
};
class CSimG : public CSimElementDlg
{
public:
    CSimG();
};

/// Dialog 411: the frequency range and density of a circuit simulation.
class CSIPar : public plat::Dialog
{
public:
    CSIPar();
    float m_highFreq = 1000.0f;
    float m_lowFreq = 0.01f;
    int m_pointsPerDecade = 12;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
