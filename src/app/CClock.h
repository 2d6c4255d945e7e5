// View > Clock's dialog "Clock": the local date when it opened and the running time, renewed
// by a window timer every 500 ms.
#pragma once

#include "platform/Dialog.h"

#include <ctime>
#include <functional>

class CClock : public plat::Dialog
{
public:
    static constexpr int kResource = 141;
    static constexpr int kIdDate = 277;
    static constexpr int kIdTime = 278;
    static constexpr int kTimerId = 2;
    static constexpr int kPeriodMs = 500;

    CClock();

    /// The local date and time now; tests set their own clock.
    std::function<std::tm()> m_now;

protected:
    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

private:
    void ShowTime(const std::tm& now);
};
