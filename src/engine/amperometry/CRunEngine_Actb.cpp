// A.C. amperometry: the i-t loop with the instrument's sine generator superimposing a sine on Init
// E; the current is recorded against time as the mean of each interval, and the sine is turned
// off when the acquisition ends.
#include "engine/CRunEngine.h"
#include "link/framecodes.h"

int CRunEngine::RunActb(plat::DrawContext& dc)
{
    // The sine first, before the drop knocks: the frequency the generator makes is the run's, and
    // the document keeps it.
    m_fFrequency = SetSineGenerator();
    SendCommand(frame::SetSineWordsFirst);
    m_params[kSlotSineOn] = 1;
    m_params[kSlotSecondInput] = 0;
    const engine::TimeBasePlan plan = SetUpTimeBase(1, false);
    DrawTimeBaseAxes(dc, FirstTimeAxisEnd(plan, false), 1);
    // A return before the start leaves the sine programmed.
    if (!PrepareCell(dc, false, CellConditioning::Amperometric))
        return 0;
    SetSamplingTimer(plan.interval);
    RaiseSpectrometerLine();
    StartAcquisition(dc, frame::StartTimeBase);
    AcquireIt(dc, plan, ItLoop::AcAmperometry);

    // However the acquisition ended, the sine goes off: the amplitude code 0.
    m_params[kSlotSineWords + 4] = 0;
    SendCommand(frame::SetSineWords);
    return 1;
}
