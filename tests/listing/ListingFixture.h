// What the listing tests share: a listing filled like a caller fills it, its text in the file
// and in the Data List dialog, and its lines.
#pragma once

#include "listing/CListData.h"
#include "platform/DialogDriver.h"
#include "platform/files.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ectest {

/// A listing of n points (x and up to four y blocks of n values each) with every section off.
inline std::unique_ptr<CListData> NewListing(int technique, const std::vector<float>& x, const std::vector<float>& y)
{
    auto list = std::make_unique<CListData>(static_cast<int>(std::max(x.size(), y.size()) + 1));
    list->m_iTechnique = technique;
    list->m_iPoints = static_cast<int>(x.size());
    list->SetX(x.data(), x.size());
    list->SetY(y.data(), y.size());
    return list;
}

/// The bytes of the listing's text file.
inline std::string FileText(CListData& list)
{
    const std::string path = MakeTempDir("listing") + "/listing.txt";
    list.m_strTextPath = path;
    EXPECT_EQ(list.WriteTextFile(), 1);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(plat::ReadFileBytes(path, bytes));
    return std::string(bytes.begin(), bytes.end());
}

/// The text the Data List dialog shows.
inline std::string DialogText(CListData& list)
{
    list.m_bToDialog = 1;
    plat::DialogDriver driver(list);
    driver.Open();
    return driver.Text(CListData::kIdText);
}

/// The lines a section wrote into the dialog's text.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

/// Whether one of the lines is exactly line.
inline bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    for (const auto& l : lines)
        if (l == line)
            return true;
    return false;
}

} // namespace ectest
