#!/usr/bin/python3
"""Writes the JSON forms of four small data files for looking at the view (ecrender render):
a cyclic voltammogram, a chronoamperogram, an impedance spectrum of a Randles cell and a
chronopotentiogram. Turn each into a data file with `ecctl bin write NAME.json NAME.bin`.

usage: make_view_files.py OUTDIR
"""
import json
import math
import os
import sys


def run_time():
    return {"m_iRunYear": 2024, "m_iRunMonth": 3, "m_iRunDay": 5, "m_iRunHour": 9, "m_iRunMinute": 7,
            "m_iRunSecond": 3}


def cv():
    # 0.5 V down to -0.3 V and back at 0.1 V/s, 1 mV per point: a reversible couple at 0.1 V.
    si, high, low = 0.001, 0.5, -0.3
    half = int(round((high - low) / si))
    y = []
    for i in range(2 * half):
        forward = i < half
        e = high - i * si if forward else low + (i - half) * si
        xi = (e - 0.1) / 0.0257
        wave = 1.0 / (1.0 + math.exp(xi))
        peak = math.exp(-((e - (0.07 if forward else 0.13)) / 0.04) ** 2)
        y.append(1e-5 * ((wave * 0.6 + peak) if forward else -(1 - wave) * 0.6 - peak) + 2e-7)
    fields = {"m_iTechnique": 0, "m_strTechAbbr": "CV", "m_strTechName": "Cyclic Voltammetry", "m_iPointCount": len(y), "m_fInitE": high, "m_fHighE": high, "m_fLowE": low,
              "m_fFinalE": high, "m_fInitPN": 0.0, "m_fScanRate": 0.1, "m_fSampleInterval": si,
              "m_fSegments": 2.0, "m_fQuietTime": 2.0, "m_fSensitivity": 1e-5, "m_iSegmentFrom": 1,
              "m_iSegmentTo": 2, "m_iPeakShape": 1, "m_iPlotData": 0,
              "m_strHeader": "Ferrocene in acetonitrile", "m_strNote": "1 mM, glassy carbon"}
    fields.update(run_time())
    return {"fields": fields, "points": {"m_pY": [y]}}


def ca():
    # Two steps of 1 s, 1 ms per point: Cottrell decays of opposite sign.
    si, width = 0.001, 1.0
    n = int(round(2 * width / si))
    y = []
    for i in range(n):
        t = (i % (n // 2) + 1) * si
        y.append((1 if i < n // 2 else -0.6) * 2e-6 / math.sqrt(t))
    fields = {"m_iTechnique": 4, "m_strTechAbbr": "CA", "m_strTechName": "Chronoamperometry", "m_iPointCount": n, "m_fInitE": 0.0, "m_fHighE": 0.5, "m_fLowE": -0.2,
              "m_fInitPN": 1.0, "m_fSegments": 2.0, "m_fPulseWidth": width, "m_fSampleInterval": si,
              "m_fQuietTime": 2.0, "m_fSensitivity": 1e-5, "m_iSegmentPoints": n // 2, "m_iSegmentFrom": 1,
              "m_iSegmentTo": 2}
    fields.update(run_time())
    return {"fields": fields, "points": {"m_pY": [y]}}


def impedance():
    # Randles cell: 100 ohm in series with 1 kohm parallel to 1 uF, 1e5 Hz down to 0.1 Hz.
    rs, rct, cdl = 100.0, 1000.0, 1e-6
    freqs = [10 ** (5 - 6 * k / 60) for k in range(61)]
    re, im = [], []
    for f in freqs:
        w = 2 * math.pi * f
        z = rs + rct / complex(1, w * rct * cdl)
        re.append(z.real)
        im.append(z.imag)
    fields = {"m_iTechnique": 14, "m_strTechAbbr": "IMP", "m_strTechName": "A.C. Impedance", "m_iPointCount": len(freqs), "m_fInitE": 0.0, "m_fHighFreq": 1e5,
              "m_fLowFreq": 0.1, "m_fAmplitude": 0.005, "m_fQuietTime": 2.0, "m_iPlotData": 0}
    fields.update(run_time())
    return {"fields": fields, "points": {"m_pX": [freqs, freqs], "m_pY": [re, im]}}


def cp():
    # Cathodic then anodic current of 10 uA for 5 s each, 10 ms per point: transition plateaus.
    si = 0.01
    n = 1000
    y = []
    for i in range(n):
        t = (i % 500 + 1) * si
        tau = 4.0
        s = math.sqrt(max(1 - math.sqrt(t / tau), 1e-6)) if t < tau else 1e-3
        e = 0.1 + 0.0257 * math.log(max(s, 1e-9) / (1 - s + 1e-9))
        y.append(max(min(e if i < 500 else 0.2 - e, 0.8), -0.6))
    fields = {"m_iTechnique": 15, "m_strTechAbbr": "CP", "m_strTechName": "Chronopotentiometry", "m_iPointCount": n, "m_fCathodicCurrent": 1e-5, "m_fAnodicCurrent": 1e-5,
              "m_fHighE": 0.8, "m_fLowE": -0.6, "m_fInitPN": 0.0, "m_fSampleInterval": si, "m_fSegments": 2.0,
              "m_iPriority": 1, "m_fStepTime": [5.0, 5.0, 0, 0, 0, 0]}
    fields.update(run_time())
    return {"fields": fields, "points": {"m_pY": [y]}}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, make in (("cv", cv), ("ca", ca), ("imp", impedance), ("cp", cp)):
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(make(), f)


if __name__ == "__main__":
    main()
