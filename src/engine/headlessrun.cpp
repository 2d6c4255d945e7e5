// A run without a window, the way the application runs one.
#include "engine/headlessrun.h"

#include "datafile/CTechInfo.h"
#include "doc/CEcDoc.h"
#include "platform/RecordingDC.h"
#include "platform/pump.h"

namespace engine {

namespace {

// The paint's device context of a run without a window: text measured as the recording context
// measures it, nothing kept of what is drawn (a long run draws millions of primitives).
class DiscardingDC : public plat::RecordingDC
{
public:
    using RecordingDC::RecordingDC;

protected:
    void StateChanged(Change) override { }
    void DoMoveTo(plat::Point) override { }
    void DoLineTo(plat::Point, plat::Point) override { }
    void DoPolyline(std::span<const plat::Point>) override { }
    void DoPolygon(std::span<const plat::Point>) override { }
    void DoRectangle(const plat::Rect&) override { }
    void DoEllipse(const plat::Rect&) override { }
    void DoSetPixel(plat::Point, plat::COLORREF) override { }
    void DoFillRect(const plat::Rect&, const plat::BrushDesc&) override { }
    void DoTextOut(plat::Point, std::string_view) override { }
};

} // namespace

void SetDocumentTechnique(CEcDoc& doc, int technique, int polarographic, int stripping)
{
    CParamBlock& s = doc.m_setup;
    s.m_iTechnique = technique;
    s.m_iPolarographic = polarographic;
    s.m_iStripping = stripping;
    SetTechniqueNames(s);
    doc.SetDefaultParameters();
}

int RunDocumentHeadless(CEcDoc& doc, const RunCommandTimes& times)
{
    doc.m_iRunFailed = 0;
    doc.m_iRunStopped = 0;
    doc.OnRunExperiment();
    if (!doc.m_iRunning)
        return 0;
    // The commands arrive through the message pump of the run's waits.
    plat::ClearScheduledActions();
    if (times.stopAfterMs >= 0)
        plat::ScheduleAction(times.stopAfterMs, [&doc] { doc.OnStopRun(); });
    if (times.pauseAtMs >= 0)
        plat::ScheduleAction(times.pauseAtMs, [&doc] { doc.OnPauseResume(); });
    if (times.resumeAtMs >= 0)
        plat::ScheduleAction(times.resumeAtMs, [&doc] { doc.OnPauseResume(); });
    DiscardingDC dc(640, 480);
    doc.m_iRunStarted = 1;
    doc.RunExperiment(dc);
    plat::ClearScheduledActions();
    return doc.m_iRunFailed ? 0 : 1;
}

} // namespace engine
