/*
 * Puts record classes that share no base of their own behind one interface, so that a caller can
 * pick a class by its name as text. FindRecordClass searches the table that RecordClasses holds;
 * an entry's make function returns a new Holder as an AnyRecord, and its fields function gives the
 * table that describes the same class. Calls on the AnyRecord are forwarded to the record inside
 * the Holder.
 */
#include "technique/variants/records/RecordClasses.h"

#include "technique/variants/records/CParam17.h"
#include "technique/variants/records/CParam17A.h"
#include "technique/variants/records/CParam17B.h"
#include "technique/variants/records/CParam18A.h"
#include "technique/variants/records/CParam19.h"
#include "technique/variants/records/CParam19A.h"
#include "technique/variants/records/CParam19B.h"
#include "technique/variants/records/CParam19C.h"
#include "technique/variants/records/CParam20.h"
#include "technique/variants/records/CParam21C.h"
#include "technique/variants/records/CParam22.h"
#include "technique/variants/records/CParam22B.h"
#include "technique/variants/records/CParam22C.h"
#include "technique/variants/records/CParam22DRecord.h"
#include "technique/variants/records/CParam23.h"
#include "technique/variants/records/CParam23A.h"
#include "technique/variants/records/CParam24.h"
#include "technique/variants/records/CParam24A.h"
#include "technique/variants/records/CParam24B.h"
#include "technique/variants/records/CParam26.h"
#include "technique/variants/records/CParam28.h"
#include "technique/variants/records/CParam30.h"

namespace records {

namespace {

// Owns one record by value and forwards to it. R needs no virtual methods, only members with the
// names used here; a class lacking one of the unconditional ones fails to compile when Make is
// instantiated for it.
template <class R>
class Holder : public AnyRecord
{
public:
    // The offsets in R's field table count from this address, not from the AnyRecord pointer,
    // because the Holder object holds more than the record.
    void* Data() override { return &m_record; }
    // Returned by reference, so assigning to the result changes the record itself.
    int& Technique() override { return m_record.m_iTechnique; }
    int EditParameters() override { return m_record.EditParameters(); }
    void ValidateAndAdjust() override { m_record.ValidateAndAdjust(); }
    void SnapSensitivities() override
    {
        m_record.SnapSensitivity();
        // The test is made at compile time for each R, so classes with a single sensitivity need
        // no empty SnapSensitivity2.
        if constexpr (requires { m_record.SnapSensitivity2(); })
            m_record.SnapSensitivity2();
        // SnapSensitivity4 stands for the pair: a class that has it must also have
        // SnapSensitivity3, or this branch does not compile.
        if constexpr (requires { m_record.SnapSensitivity4(); }) {
            m_record.SnapSensitivity3();
            m_record.SnapSensitivity4();
        }
        // Likewise SnapSensitivity8 implies 5, 6 and 7. A class with eight sensitivities passes
        // through all three tests.
        if constexpr (requires { m_record.SnapSensitivity8(); }) {
            m_record.SnapSensitivity5();
            m_record.SnapSensitivity6();
            m_record.SnapSensitivity7();
            m_record.SnapSensitivity8();
        }
    }

private:
    R m_record;
};

// Has the plain function signature that RecordClass::make stores, one instantiation per class in
// the table.
template <class R>
std::unique_ptr<AnyRecord> Make()
{
    return std::make_unique<Holder<R>>();
}

} // namespace

std::span<const RecordClass> RecordClasses()
{
    // Static, so the returned span and the pointers from FindRecordClass stay valid after the
    // call. Each row must name the same class in all three columns, since the field offsets are
    // applied to what make creates.
    static const RecordClass classes[] = {
        { "CParam17", CParam17Fields, Make<CParam17> },    { "CParam17A", CParam17AFields, Make<CParam17A> },
        { "CParam17B", CParam17BFields, Make<CParam17B> }, { "CParam18A", CParam18AFields, Make<CParam18A> },
        { "CParam19", CParam19Fields, Make<CParam19> },    { "CParam19A", CParam19AFields, Make<CParam19A> },
        { "CParam22D", CParam22DFields, Make<CParam22D> }, { "CParam23", CParam23Fields, Make<CParam23> },
        { "CParam23A", CParam23AFields, Make<CParam23A> }, { "CParam24", CParam24Fields, Make<CParam24> },
        { "CParam24A", CParam24AFields, Make<CParam24A> }, { "CParam24B", CParam24BFields, Make<CParam24B> },
        { "CParam26", CParam26Fields, Make<CParam26> },    { "CParam26A", CParam26AFields, Make<CParam26A> },
        { "CParam26C", CParam26CFields, Make<CParam26C> }, { "CParam28", CParam28Fields, Make<CParam28> },
        { "CParam30", CParam30Fields, Make<CParam30> },    { "CParam19C", CParam19CFields, Make<CParam19C> },
        { "CParam20C", CParam20CFields, Make<CParam20C> }, { "CParam21C", CParam21CFields, Make<CParam21C> },
        { "CParam21D", CParam21DFields, Make<CParam21D> }, { "CParam22C", CParam22CFields, Make<CParam22C> },
        { "CParam19B", CParam19BFields, Make<CParam19B> }, { "CParam20B", CParam20BFields, Make<CParam20B> },
        { "CParam20", CParam20Fields, Make<CParam20> },    { "CParam20A", CParam20AFields, Make<CParam20A> },
        { "CParam21", CParam21Fields, Make<CParam21> },    { "CParam22", CParam22Fields, Make<CParam22> },
        { "CParam22B", CParam22BFields, Make<CParam22B> },
    };
    return classes;
}

const RecordClass* FindRecordClass(const std::string& name)
{
    for (const RecordClass& c : RecordClasses()) {
        // Compares the text exactly, case included, as name is a std::string.
        if (name == c.name)
            return &c;
    }
    return nullptr;
}

} // namespace records
