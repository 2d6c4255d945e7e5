"""How the numpy/scipy peers of the benchmarks are timed, cold and warm (bench/*_peer.py).

  cold  the first call in a fresh process: the median over processes that each build the input,
        make that one call and print its time (first_call);
  warm  after a warm-up, in one process: the median of five runs, each the mean over enough calls
        to last about 0.2 s.
"""
import statistics
import subprocess
import sys
import time


def first_call(call):
    """Times one call and prints the seconds, for cold_seconds."""
    start = time.perf_counter()
    call()
    print("%.9g" % (time.perf_counter() - start))


def cold_seconds(argv, runs=5, env=None):
    """The median over runs fresh processes of `python3 argv...`, each printing first_call's time."""
    times = []
    for _ in range(runs):
        result = subprocess.run([sys.executable] + argv, env=env, check=True, capture_output=True, text=True)
        times.append(float(result.stdout))
    return statistics.median(times)


def warm_seconds(call, prepare=None):
    """prepare (when given) runs before each call, outside the time."""
    def run(calls):
        spent = 0.0
        for _ in range(calls):
            if prepare:
                prepare()
            start = time.perf_counter()
            call()
            spent += time.perf_counter() - start
        return spent

    run(1)
    calls = 1
    while run(calls) < 0.2 and calls < 1000:
        calls *= 2
    return statistics.median(run(calls) / calls for _ in range(5))
