// The series-variant records by class name, for tools that make one new and work on it without
// knowing its type: its field table, its technique, its edit, normaliser and snapping.
#pragma once

#include "technique/variants/records/RecordShape.h"

#include <memory>
#include <span>
#include <string>

namespace records {

/// A record of any class, made new with its defaults.
class AnyRecord
{
public:
    virtual ~AnyRecord() = default;
    virtual void* Data() = 0;
    virtual int& Technique() = 0;
    virtual int EditParameters() = 0;
    virtual void ValidateAndAdjust() = 0;
    /// Every sensitivity of the record snapped from its value.
    virtual void SnapSensitivities() = 0;
};

struct RecordClass
{
    const char* name;
    std::span<const FieldDef> (*fields)();
    std::unique_ptr<AnyRecord> (*make)();
};

std::span<const RecordClass> RecordClasses();
/// The class of that name, nullptr when none.
const RecordClass* FindRecordClass(const std::string& name);

} // namespace records
