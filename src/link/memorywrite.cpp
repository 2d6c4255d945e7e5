#include "link/memorywrite.h"

#include "link/comport.h"

int ExchangeMemorySync(CComLink& link)
{
    // Each reply has its limit; a wrong or late one ends the write there. A byte that times out
    // reads as 65535, which matches none.
    struct Sync
    {
        int send; ///< -1: nothing sent, only awaited
        int expect;
        unsigned ms;
    };
    static constexpr Sync kSync[5] = {
        { 90, 90, 10000 }, { 170, 170, 1000 }, { 0, 0, 1000 }, { 255, 255, 1000 }, { -1, 1, 10000 },
    };
    for (int step = 0; step < 5; ++step) {
        if (kSync[step].send >= 0)
            link.WriteByte(kSync[step].send);
        const int reply = link.ReadByteTimeout(kSync[step].ms);
        if (link.m_bTimedOut || reply != kSync[step].expect)
            return step + 1;
    }
    return 0;
}

int ExchangeMemoryWrite(CComLink& link, const std::vector<std::uint8_t>& data)
{
    if (const int failed = ExchangeMemorySync(link))
        return failed;
    return ExchangeMemoryData(link, data);
}

int ExchangeMemoryData(CComLink& link, const std::vector<std::uint8_t>& data)
{
    const int n = static_cast<int>(data.size());
    if (n > 0 && g_hComPort.Write(data.data(), n) != n)
        return 6;
    const int ack = link.ReadByteTimeout(10000);
    return !link.m_bTimedOut && ack == 1 ? 0 : 6;
}
