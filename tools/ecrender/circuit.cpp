// ecrender circuit: an equivalent circuit written as text, drawn as the editor's canvas shows it
// (terminals, symbols, labels, wires) into a PNG picture.
#include "circuitedit.h"
#include "ecctl.h"
#include "ecrender.h"
#include "sim/circuit/CCircuitEditor.h"
#include "sim/circuit/circuitnet.h"

#include <memory>
#include <string>

// Arguments are parsed into a circuit file, a PNG name and a canvas size, the file is read into a
// CCircuitEditor that only paints, and WritePicture calls back to have it drawn. A leading "edit"
// instead passes the whole list on, with image canvases to draw on. The output name is checked
// against the input before the circuit is read.
int ecrender::RunCircuit(const Args& args)
{
    if (!args.empty() && args[0] == "edit")
        return ecctl::DriveCircuitEdit(args, ImageCanvasFactory());
    std::string file;
    std::string png;
    int width = 1200;
    int height = 800;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--png" || a == "--width" || a == "--height") {
            if (i + 1 >= args.size())
                return ecctl::FailUsage("circuit");
            const std::string& value = args[++i];
            if (a == "--png")
                png = value;
            else if (!ecctl::ReadInteger(value, 10, 20000, a == "--width" ? width : height))
                return ecctl::Fail(a + " takes a whole number of pixels from 10 to 20000");
        } else if (file.empty() && a.rfind("--", 0) != 0) {
            file = a;
        } else {
            return ecctl::FailUsage("circuit");
        }
    }
    // The length test runs first, so size() - 4 cannot wrap below zero; "a.png" passes with five
    // characters, a bare ".png" does not. The match is case-sensitive.
    if (file.empty() || png.size() < 5 || png.compare(png.size() - 4, 4, ".png") != 0)
        return ecctl::FailUsage("circuit");
    if (const int refused = ecctl::RefuseOutputOverInput(png, { file }))
        return refused;
    auto editor = std::make_unique<CCircuitEditor>();
    std::string error;
    if (const int refused = ecctl::RefuseNoFile(file, circuitnet::kCircuitText))
        return refused;
    if (!circuitnet::ReadCircuitFile(file, *editor, error))
        return ecctl::Fail(error);
    return WritePicture(png, width, height, [&](plat::DrawContext& dc) {
        // The view takes the picture's size before the canvas is prepared. Links are painted after
        // the elements, so they lie on top where the two meet.
        editor->m_viewRect = { 0, 0, width, height };
        editor->PrepareCanvas(dc);
        editor->DrawElements(dc);
        editor->DrawLinks(dc);
    });
}
