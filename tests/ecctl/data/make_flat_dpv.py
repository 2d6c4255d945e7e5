#!/usr/bin/env python3
"""Writes flat_dpv.json, a listing fixture for `ecctl list --fixture`: a differential pulse
voltammogram from 0 to 2 V in 4 mV steps whose current is exactly 0 (below 1e-15 A, as a
simulated or baseline-subtracted curve holds it) up to one 1 uA peak, 45 mV wide at half
height, at 1.8 V. The results list the peak potential and current, with a search range of
0.1 V."""
import json
import math

STEP = 0.004
POINTS = 501
SIGMA = 0.045 / (2 * math.sqrt(2 * math.log(2)))

x = [round(STEP * k, 3) for k in range(POINTS)]
y = []
for v in x:
    i = 1e-6 * math.exp(-0.5 * ((v - 1.8) / SIGMA) ** 2)
    y.append(float("%.4g" % i) if i >= 1e-15 else 0.0)

fixture = {
    "m_iTechnique": 6,
    "m_iPoints": POINTS,
    "m_bListResults": 1,
    "m_bReportPeakE": 1,
    "m_bReportPeakI": 1,
    "m_fMinHalfWidth": 0.1,
    "m_fSampleInterval": STEP,
    "m_fInitPN": 1,
    "m_iSegFirst": 0,
    "m_iSegLast": POINTS,
    "m_pfX": x,
    "m_pfY": y,
}
with open(__file__.replace("make_flat_dpv.py", "flat_dpv.json"), "w") as f:
    f.write("{\n")
    f.write(",\n".join("  %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in fixture.items()))
    f.write("\n}\n")
