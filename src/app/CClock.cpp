/*
 * Shows the date once at opening and the time on each timer tick, both read through the
 * replaceable m_now and formatted by CDataInfo.
 */
#include "app/CClock.h"

#include "app/CDataInfo.h"

namespace {

// localtime_r fills the local buffer, so no shared static tm is involved.
std::tm LocalNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    return now;
}

} // namespace

CClock::CClock()
    : Dialog(kResource, "Clock")
    , m_now(LocalNow)
{
    AddStatic(kIdDate, "Date:");
    AddStatic(kIdTime, "Time:");
    AddButton(plat::kIdOk, "OK");
}

bool CClock::OnInitDialog()
{
    Dialog::OnInitDialog();
    const std::tm now = m_now();
    // The date is not renewed while the dialog is open.
    SetText(kIdDate, CDataInfo::DateText(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday));
    // Fills the time at once, since the first tick comes only after kPeriodMs.
    ShowTime(now);
    SetTimer(kTimerId, kPeriodMs);
    return true;
}

void CClock::OnTimer(int timerId)
{
    if (timerId == kTimerId)
        ShowTime(m_now());
}

void CClock::ShowTime(const std::tm& now)
{
    SetText(kIdTime, CDataInfo::TimeText(now.tm_hour, now.tm_min, now.tm_sec));
}
