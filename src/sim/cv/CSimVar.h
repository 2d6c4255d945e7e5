// CSimVar (dialog 244 "Simulation Variables"): temperature, electrode area and double-layer
// capacitance of a simulation; the resistance passes through hidden.
#pragma once

#include "platform/Dialog.h"

class CSimVar : public plat::Dialog
{
public:
    CSimVar();

    float m_area = 0.0f;        ///< cm2
    float m_capacitance = 0.0f; ///< uF
    float m_resistance = 0.0f;  ///< ohm
    float m_temperature = 0.0f; ///< degrees C

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
};
