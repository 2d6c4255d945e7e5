#!/usr/bin/python3
"""Writes networks.txt: random equivalent circuits of up to 8 elements in the circuit text form
(elements from 3 on, "wire" lines of end codes) with their impedance between the terminals at a
few angular frequencies, solved here by nodal admittance analysis. Each block:

    net N
    R 12.5
    wire 1 -3
    ...
    expect OMEGA ZRE ZIM
    end

Run it from anywhere; it rewrites the file beside itself. The seed is fixed.
"""
import os
import random

import numpy as np

OMEGAS = [10.0, 100.0, 1000.0, 10000.0]


def element(rng):
    kind = rng.choice("RRRCCLQW")
    if kind == "R":
        return kind, [10 ** rng.uniform(0, 3)]
    if kind == "C":
        return kind, [10 ** rng.uniform(-6, -3)]
    if kind == "L":
        return kind, [10 ** rng.uniform(-3, 0)]
    if kind == "Q":
        return kind, [10 ** rng.uniform(-5, -3), rng.uniform(0.5, 1.0)]
    return kind, [10 ** rng.uniform(-3, -1)]


def impedance(kind, values, w):
    v = [float(np.float32(x)) for x in values]
    if kind == "R":
        return complex(v[0], 0)
    if kind == "C":
        return 1 / (1j * w * v[0])
    if kind == "L":
        return 1j * w * v[0]
    if kind == "Q":
        return 1 / (v[0] * (1j * w) ** v[1])
    return 1 / (v[0] * np.sqrt(1j * w))


def solve(elements, ends, nodes, w):
    """Impedance between node 0 (left terminal) and node 1 (right terminal)."""
    y = np.zeros((nodes, nodes), dtype=complex)
    for (kind, values), (a, b) in zip(elements, ends):
        if a == b:
            continue
        g = 1 / impedance(kind, values, w)
        y[a, a] += g
        y[b, b] += g
        y[a, b] -= g
        y[b, a] -= g
    keep = [n for n in range(nodes) if n != 1]
    current = np.zeros(len(keep), dtype=complex)
    current[0] = 1
    v = np.linalg.solve(y[np.ix_(keep, keep)], current)
    return v[0]


def connected(ends, nodes):
    seen = {0}
    grew = True
    while grew:
        grew = False
        for a, b in ends:
            if (a in seen) != (b in seen):
                seen |= {a, b}
                grew = True
    return len(seen) == nodes


def wires(rng, ends, nodes):
    """Wires that join the ends of each node as the editor allows them: the left terminal's end
    (1) only to left ends, the right terminal's (-2) only to right ends."""
    members = [[] for _ in range(nodes)]
    for k, (a, b) in enumerate(ends, start=3):
        members[a].append(-k)
        members[b].append(k)
    members[0].append(1)
    members[1].append(-2)
    out = []
    lists = {}

    def allowed(p, q):
        if 1 in (p, q):
            return (q if p == 1 else p) < 0
        if -2 in (p, q):
            return (q if p == -2 else p) > 0
        return True

    def add(p, q):
        out.append((p, q))
        lists.setdefault(p, []).append(q)
        lists.setdefault(q, []).append(p)

    for group in members:
        ordinary = [e for e in group if e not in (1, -2)]
        rng.shuffle(ordinary)
        order = ordinary + [e for e in group if e in (1, -2)]
        for i in range(1, len(order)):
            partners = [p for p in order[:i] if allowed(order[i], p)]
            if not partners:
                return None
            a, b = rng.choice(partners), order[i]
            add(*((a, b) if rng.random() < 0.5 else (b, a)))
        # Now and then a second wire inside the node, where the editor takes one.
        if len(order) > 2 and rng.random() < 0.3:
            a, b = rng.sample(order, 2)
            near = any(b in lists.get(e, []) for e in lists.get(a, []))
            if allowed(a, b) and b not in lists.get(a, []) and not near:
                add(a, b)
    rng.shuffle(out)
    return out


def network(rng):
    while True:
        # Half of the circuits are built around a bridge (a triangle that only the delta-to-wye
        # step takes apart); the rest are random, mostly larger circuits on four or more nodes.
        if rng.random() < 0.5:
            count = rng.randint(5, 8)
            nodes = rng.randint(4, min(count, 6))
            ends = [(0, 2), (0, 3), (2, 1), (3, 1), (2, 3)]
            rng.shuffle(ends)
            ends = [(b, a) if rng.random() < 0.3 and 0 not in (a, b) and 1 not in (a, b) else (a, b)
                    for a, b in ends]
        else:
            count = rng.choice([1, 2, 3, 4, 5, 6, 6, 7, 7, 8, 8, 8])
            nodes = rng.randint(min(4, count + 1), min(count + 1, 7))
            ends = []
        elements = [element(rng) for _ in range(count)]
        while len(ends) < count:
            a = rng.randrange(nodes)
            b = rng.randrange(nodes) if rng.random() < 0.95 else a
            ends.append((a, b))
        order = list(range(count))
        rng.shuffle(order)
        ends = [ends[i] for i in order]
        # The terminals need a left end on the left node and a right end on the right node.
        if not any(a == 0 for a, _ in ends) or not any(b == 1 for _, b in ends):
            continue
        if not connected([e for e in ends if e[0] != e[1]], nodes):
            continue
        w = wires(rng, ends, nodes)
        if w is None or len(w) > 40:
            continue
        return elements, ends, nodes, w


def main():
    rng = random.Random(57)
    lines = []
    for n in range(1, 201):
        elements, ends, nodes, w = network(rng)
        lines.append(f"net {n}")
        for kind, values in elements:
            lines.append(" ".join([kind] + [f"{v:.9g}" for v in values]))
        for a, b in w:
            lines.append(f"wire {a:+d} {b:+d}")
        for omega in OMEGAS:
            z = solve(elements, ends, nodes, omega)
            lines.append(f"expect {omega:g} {z.real:.12g} {z.imag:.12g}")
        lines.append("end")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "networks.txt")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
