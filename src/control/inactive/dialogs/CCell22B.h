// Per-series "Cell Control" of the 22B series (dialog 578): two cell-on potentials within 10 V on
// a 20 V DAC, both radio pairs with its own capacitor rule, and every action (Cell On, Purge,
// Stir, Collect) on its own link.
#pragma once

#include "control/inactive/dialogs/CCellLinked.h"

class CCell22B : public CCellLinked
{
public:
    static constexpr int kResource = 578;
    CCell22B();

    /// The words of the cell-on potentials on the 20 V DAC, in steps of one unit above 20/65536 V
    /// in single precision, capped at 65535: E1 and E2 run in opposite senses.
    static int E1Word(float e);
    static int E2Word(float e);

protected:
    bool OnInitDialog() override;
    void OnCellOn() override;
    void OnPurge() override;
    void OnStir() override;
    void OnCollect() override;
    void OnCapacitorOn() override;
    void OnCapacitorOff() override;
    void OnCapacitorAutomatic() override;

private:
    /// Sends the code, then sleeps ms.
    void SendAndWait(int code, int ms);
    /// Purge or Stir: first and second on, the prompt, first and second off.
    void GasAction(int seconds, int firstOn, int secondOn, bool purgePrompt);
};
