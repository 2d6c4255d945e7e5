// Documents made without the instrument (simulated sweeps and a fitted voltammogram) written as
// text and CSV by both text writers, File > Save As (the data container's listing, as Convert to
// Text) and the document's listing (a macro's tsave and csvsave, ecctl list, as File > Save's text
// file and the sequences' text files), and opened again: the same points, curves, window and
// parameters, also in a data file saved from the text.
#include "support/RunCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json Ecctl(const std::string& args)
{
    const ectest::CommandResult run = ectest::RunEcctl(args);
    EXPECT_EQ(run.status, 0) << args << "\n" << run.out;
    return nlohmann::json::parse(run.out, nullptr, false);
}

// A + e = B swept from 0.4 V to -0.3 V (and back for a cyclic sweep).
std::string Mech(const std::string& dir, double sampleInterval)
{
    const std::string path = dir + "/mech.json";
    std::ofstream(path)
        << R"({"m_mechanism": "A + e = B\r\n", "m_conc": [0, 0.001], "m_diffusion": [0, 1e-5, 1e-5],
        "m_k": [0, 0.01], "m_e0OrKb": [0, 0.05], "m_alpha": [0, 0.5], "m_capacitance": 1, "m_sampleInterval": )"
        << sampleInterval
        << R"(, "m_initE": 0.4, "m_highE": 0.4, "m_lowE": -0.3, "m_scanRate": 0.1, "m_scanPolarity": 0})";
    return path;
}

// A macro on the document of the data file whose one line saves it by command (tsave, csvsave)
// under out, which has the extension the command gives.
void SaveByMacro(const std::string& command, const std::string& in, const std::string& out)
{
    const std::string macro = out + ".mac";
    std::ofstream(macro) << command << "=" << out.substr(0, out.rfind('.')) << "\nend\n";
    Ecctl("macro " + macro + " --doc " + in);
}

bool Near(double a, double b, double scale)
{
    return std::fabs(a - b) <= 1e-3 * std::max(scale, 1e-30);
}

// The columns of a data file as its dump gives them, each compared within the text's digits.
void ExpectSameColumns(const nlohmann::json& live, const nlohmann::json& again)
{
    ASSERT_EQ(again["stored"], live["stored"]);
    for (const char* array : { "m_pX", "m_pY" }) {
        ASSERT_EQ(again[array].size(), live[array].size()) << array;
        for (std::size_t c = 0; c < live[array].size(); ++c) {
            const auto& a = live[array][c];
            const auto& b = again[array][c];
            ASSERT_EQ(b.size(), a.size()) << array << " column " << c;
            double scale = 0;
            for (const auto& v : a)
                scale = std::max(scale, std::fabs(v.get<double>()));
            int wrong = 0;
            for (std::size_t k = 0; k < a.size() && wrong < 3; ++k)
                if (!Near(a[k].get<double>(), b[k].get<double>(), scale)) {
                    ++wrong;
                    ADD_FAILURE() << array << " column " << c << " point " << k << ": " << b[k] << " for " << a[k];
                }
        }
    }
}

} // namespace

TEST(EcctlTextRoads, DocumentsComeBackFromEveryTextWriter)
{
    ectest::TempHome home;
    const std::string dir = home.Path();

    struct Document
    {
        const char* what;
        std::function<std::string()> make;
    };
    const Document documents[] = {
        { "linear sweep simulated to -0.3 V",
          [&] {
              Ecctl("sim doc --tech lsv --mech " + Mech(dir, 0.001) + " --out " + dir + "/lsv.bin");
              return dir + "/lsv.bin";
          } },
        { "cyclic voltammogram simulated in 2 mV steps",
          [&] {
              Ecctl("sim doc --tech cv --mech " + Mech(dir, 0.002) + " --out " + dir + "/cv.bin");
              return dir + "/cv.bin";
          } },
        { "fitted voltammogram",
          [&] {
              Ecctl("sim doc --tech cv --mech " + Mech(dir, 0.002) + " --out " + dir + "/tofit.bin");
              Ecctl("fit cv-doc " + dir + "/tofit.bin --script \"set Error=0.001; ok\" --out " + dir + "/fitted.bin");
              return dir + "/fitted.bin";
          } },
    };
    struct Road
    {
        const char* what;
        const char* extension;
        std::function<void(const std::string&, const std::string&)> write;
    };
    const Road roads[] = {
        { "Save As text",
          ".txt",
          [](const std::string& in, const std::string& out) { Ecctl("save " + in + " " + out + " --dialog"); } },
        { "Save As CSV",
          ".csv",
          [](const std::string& in, const std::string& out) { Ecctl("save " + in + " " + out + " --dialog"); } },
        { "the document's listing as text",
          ".txt",
          [](const std::string& in, const std::string& out) { Ecctl("list " + in + " --out " + out); } },
        { "a macro's tsave",
          ".txt",
          [](const std::string& in, const std::string& out) { SaveByMacro("tsave", in, out); } },
        { "a macro's csvsave",
          ".csv",
          [](const std::string& in, const std::string& out) { SaveByMacro("csvsave", in, out); } },
        { "the document's listing as CSV",
          ".csv",
          [](const std::string& in, const std::string& out) {
              Ecctl("list " + in + " --text g_iTextSeparator=0 --out " + out);
          } },
    };
    const char* const setup[] = { "m_iPointCount",     "m_iWindowFirst",      "m_iWindowLast",
                                  "m_iSecondChannel",  "m_iSourceSimulation", "m_iSourceFit",
                                  "m_fInitE",          "m_fFinalE",           "m_fHighE",
                                  "m_fLowE",           "m_fInitPN",           "m_fScanRate",
                                  "m_fSampleInterval", "m_fSegments" };

    int file = 0;
    for (const Document& document : documents) {
        SCOPED_TRACE(document.what);
        const std::string data = document.make();
        ASSERT_FALSE(data.empty());
        const nlohmann::json live = Ecctl("open " + data);
        const nlohmann::json liveColumns = Ecctl("bin dump " + data)["points"];
        for (const Road& road : roads) {
            SCOPED_TRACE(road.what);
            const std::string text = dir + "/t" + std::to_string(++file) + road.extension;
            road.write(data, text);
            const nlohmann::json again = Ecctl("open " + text);
            ASSERT_TRUE(again.is_object());
            EXPECT_EQ(again["boxes"], nlohmann::json::array());
            for (const char* name : setup) {
                const double a = live["m_data"][name].get<double>();
                const double b = again["m_data"][name].get<double>();
                EXPECT_TRUE(Near(a, b, std::fabs(a))) << name << ": " << b << " for " << a;
            }
            for (std::size_t k = 0; k < live["display"].size(); ++k)
                for (const char* xy : { "x", "y" }) {
                    const double a = live["display"][k][xy].get<double>();
                    EXPECT_TRUE(Near(a, again["display"][k][xy].get<double>(), std::fabs(a)))
                        << "shown point " << live["display"][k]["index"] << " " << xy;
                }
            // A data file saved from the text holds the same columns.
            const std::string hop = dir + "/h" + std::to_string(file) + ".bin";
            Ecctl("save " + text + " " + hop);
            ExpectSameColumns(liveColumns, Ecctl("bin dump " + hop)["points"]);
        }
    }
}
