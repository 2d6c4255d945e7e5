// Values that outlive a test (the process-wide settings, the stored calibration): each one kept
// here gets its former value back when the keeper goes, the last kept first.
//
//   ectest::KeepValues keep;
//   keep(g_iFourElectrode) = 1;
#pragma once

#include <functional>
#include <vector>

namespace ectest {

class KeepValues
{
public:
    KeepValues() = default;
    KeepValues(const KeepValues&) = delete;
    KeepValues& operator=(const KeepValues&) = delete;
    ~KeepValues()
    {
        for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it)
            (*it)();
    }

    /// Remembers the value at place and returns place, to be set.
    template <class T>
    T& operator()(T& place)
    {
        m_restore.push_back([&place, old = place] { place = old; });
        return place;
    }

private:
    std::vector<std::function<void()>> m_restore;
};

} // namespace ectest
