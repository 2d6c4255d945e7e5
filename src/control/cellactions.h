// The immediate actions of the Cell Control dialogs that go through the immediate-command object:
// cell on, purge and stir for a time and the collection of mercury drops, each with its countdown
// prompt, and the link failure they report.
#pragma once

namespace cellactions {

/// Beep and "Link Failed." in an "Error" box.
void ReportLinkFailed();
/// Cell on at e volts for the prompt's seconds, then off. Nothing for 0 s.
void CellOn(int model, float e, int seconds);
/// Purge on (and stir on when together) for the prompt's seconds, then off in the same order.
void Purge(int model, int stirActiveHigh, int together, int seconds);
/// Stir on (and purge on when together) for the prompt's seconds, then off in the same order.
void Stir(int model, int stirActiveHigh, int together, int seconds);
/// One drop knocked at once; with more, the prompt knocks the others one per interval.
void Collect(int model, int drops, float interval);

} // namespace cellactions
