// For the series-variant record tests: a DialogScript with the system data length and link speed
// set and restored, the boxes shown since a point, and a table of normaliser cases run on new
// records of a class by name.
#pragma once

#include "doc/Globals.h"
#include "support/DialogScript.h"
#include "technique/variants/records/RecordClasses.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ectest {

class RecordCases : public DialogScript
{
protected:
    void SetUp() override
    {
        DialogScript::SetUp();
        saved[0] = g_nSystemDataLength;
        saved[1] = g_iBaud;
        g_nSystemDataLength = 131072;
        g_iBaud = 0;
    }
    void TearDown() override
    {
        g_nSystemDataLength = saved[0];
        g_iBaud = saved[1];
        DialogScript::TearDown();
    }

    std::vector<std::string> BoxesSince(std::size_t start) const
    {
        std::vector<std::string> out;
        for (std::size_t i = start; i < ui.Boxes().size(); ++i)
            out.push_back(ui.Boxes()[i].text);
        return out;
    }

    /// A case of a normaliser: a new record of the class for the technique, the fields set, then
    /// ValidateAndAdjust; the fields expected and the boxes shown.
    struct Case
    {
        int technique;
        const char* set;    ///< "m_fFrequency=37,m_iElectrodeOn[2]=1"
        const char* expect; ///< the same form
        std::vector<std::string> boxes = {};
        bool beep = false; ///< a warning box beeps, the notices do not
    };

    static std::vector<std::pair<std::string, std::string>> Pairs(const std::string& list)
    {
        std::vector<std::pair<std::string, std::string>> out;
        std::stringstream in(list);
        std::string item;
        while (std::getline(in, item, ',')) {
            if (item.empty())
                continue;
            const auto eq = item.find('=');
            out.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        }
        return out;
    }

    /// Runs the cases; with boxesBeep every case that shows a box also beeps. A baud of 0 or 1
    /// sets the link speed setting first.
    void RunCases(const char* className, std::initializer_list<Case> cases, bool boxesBeep = false, int baud = -1)
    {
        if (baud >= 0)
            g_iBaud = baud;
        const records::RecordClass* c = records::FindRecordClass(className);
        ASSERT_NE(c, nullptr);
        for (const Case& k : cases) {
            auto record = c->make();
            record->Technique() = k.technique;
            std::string error;
            for (const auto& [name, value] : Pairs(k.set))
                ASSERT_TRUE(records::AssignField(c->fields(), record->Data(), name, value, error)) << error;
            const std::size_t start = ui.Boxes().size();
            const std::size_t beeps = ui.Beeps().size();
            record->ValidateAndAdjust();
            for (const auto& [name, value] : Pairs(k.expect)) {
                records::FieldRef ref{};
                ASSERT_TRUE(records::FindField(c->fields(), name, ref, error)) << error;
                EXPECT_FLOAT_EQ(static_cast<float>(ref.Get(record->Data())), std::stof(value))
                    << className << " technique " << k.technique << " set " << k.set << ": " << name;
            }
            EXPECT_EQ(BoxesSince(start), k.boxes) << className << " " << k.set;
            EXPECT_EQ(ui.Beeps().size() > beeps, k.beep || (boxesBeep && !k.boxes.empty()))
                << className << " " << k.set;
        }
    }

    int saved[2] = {};
};

} // namespace ectest
