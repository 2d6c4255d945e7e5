// A run's document taken the road a user takes after it: saved to a data file, the file opened in
// a new document and listed as a text file. What each step gives back, for tests that compare it
// with what the run measured.
#pragma once

#include "doc/CEcDoc.h"
#include "engine/headlessrun.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ectest {

struct RoundTrip
{
    std::unique_ptr<CEcDoc> reopened; ///< null when the file was not written or not opened
    std::string listing;              ///< the text file of the reopened data
    std::vector<double> listed;       ///< the first number of each data row of the listing
};

/// The first field of each line of text that starts with a number and holds a comma: the x
/// values of a listing's data rows.
inline std::vector<double> ListedFirstColumn(const std::string& text)
{
    std::vector<double> x;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.find(',') == std::string::npos)
            continue;
        const char c = line[0];
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        x.push_back(std::strtod(line.c_str(), nullptr));
    }
    return x;
}

/// Saves doc as folder/name.bin, opens it in a new document of the model (0: the document's
/// default) and lists it to folder/name.txt.
inline RoundTrip SaveReopenAndList(CEcDoc& doc, const std::string& folder, const std::string& name, int model = 0)
{
    RoundTrip trip;
    const std::string path = folder + "/" + name + ".bin";
    const bool saved = engine::SaveRunFile(doc, path).WrittenWhereAsked();
    EXPECT_TRUE(saved) << path;
    if (!saved)
        return trip;
    std::unique_ptr<CEcDoc> reopened(CEcDoc::CreateWithoutPort());
    if (model)
        reopened->m_setup.m_iInstrumentModel = model;
    const bool opened = reopened->OnOpenDocument(path);
    EXPECT_TRUE(opened) << path;
    if (!opened)
        return trip;
    reopened->m_strTextFilePath = folder + "/" + name + ".txt";
    EXPECT_EQ(reopened->ListData(1), 1);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(plat::ReadFileBytes(reopened->m_strTextFilePath, bytes));
    trip.listing.assign(bytes.begin(), bytes.end());
    trip.listed = ListedFirstColumn(trip.listing);
    trip.reopened = std::move(reopened);
    return trip;
}

} // namespace ectest
