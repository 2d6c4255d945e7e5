// ecrender render-test: the drawing layer's test card through the Qt device context, as a PNG
// picture of the screen or, for a ".pdf" name, as a printed landscape page.
#include "ecctl.h"
#include "ecrender.h"

int ecrender::RunRenderTest(const Args& args)
{
    if (args.size() != 1 || args[0].empty())
        return ecctl::FailUsage("render-test");
    return WritePicture(args[0], 900, 600, plat::DrawTestCard);
}
