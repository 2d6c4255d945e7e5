// A program the instrument runs by itself once a start command has come: it holds the fine DAC
// on a schedule of run time and may owe the host points. One class per technique, started by
// InstrumentState from the technique's start code.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace ecinst {

class InstrumentState;

class Program
{
public:
    virtual ~Program() = default;
    virtual const char* Name() const = 0;

    /// The fine DAC word the program applies at run time t (seconds, pauses left out).
    virtual std::uint16_t FineWord(double t) const = 0;
    /// The first run time after t at which FineWord changes; infinity when it no longer does.
    virtual double NextChange(double t) const = 0;
    /// True when the fine DAC words are currents for a galvanostat rather than potentials.
    virtual bool CurrentControl() const { return false; }
    /// True when the program moves the cell itself (current control through the cell model's
    /// galvanostatic operations); the instrument then does not hold it at a potential.
    virtual bool DrivesCell() const { return false; }
    /// True once the program has run its course at run time t; the instrument then holds
    /// FineWord(t) and forgets the program.
    virtual bool Finished(double t) const = 0;

    /// Appends the bytes owed to the host at run time t: the points made since the last call,
    /// counted from elapsed time x rate (RunClock::Owed). The state gives access to the cell.
    virtual void Produce(double t, InstrumentState& state, std::vector<std::uint8_t>& out)
    {
        (void)t;
        (void)state;
        (void)out;
    }
    /// Run time at which Produce next has points to give; infinity when none are coming.
    virtual double NextPoint(double t) const
    {
        (void)t;
        return std::numeric_limits<double>::infinity();
    }
    /// Control byte 27 at run time t: true when the program goes on (it still owes the host
    /// readings it kept); false ends it.
    virtual bool Stop(double t)
    {
        (void)t;
        return false;
    }
    /// Control byte 18 at run time t.
    virtual void Reverse(double t) { (void)t; }
    /// True when byte 18 also ends a pause: the host's pause of a sweep ends on a reverse
    /// request without a 17, and the sweep reverses out of the hold.
    virtual bool ResumesOnReverse() const { return false; }
    /// Volts the program adds to the applied potential at run time t beside its fine DAC word
    /// (a ramp the offset DAC makes).
    virtual double OffsetShift(double t) const
    {
        (void)t;
        return 0.0;
    }
    /// Bytes of the host's answer that the program awaits now (it sent a point the host answers
    /// after its own wait); 0 when none. Asked after each Produce.
    virtual int HostBytesWanted() const { return 0; }
    /// The host's answer at run time t; returns false when it was a stop (ESC).
    virtual bool HostBytes(const std::vector<std::uint8_t>& bytes, double t, InstrumentState& state)
    {
        (void)bytes;
        (void)t;
        (void)state;
        return true;
    }
    /// The host has emptied its receive queue (a purge of its port).
    virtual void HostPurged() { }
    /// The cell has just been brought up to run time t (the end of a stretch that NextChange
    /// bounded, or the present); a program takes the readings that have come due there.
    virtual void Reached(double t, InstrumentState& state)
    {
        (void)t;
        (void)state;
    }
};

} // namespace ecinst
