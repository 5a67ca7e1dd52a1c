#!/usr/bin/env python3
"""min/median/max of each benchmark's repetitions in a Google Benchmark JSON report, and the ratio of
the checked copies to the plain ones."""
import json
import statistics
import sys

runs = {}
for b in json.load(open(sys.argv[1]))['benchmarks']:
    if b.get('run_type') == 'iteration':
        runs.setdefault(b['run_name'].split('/')[0], []).append(b['real_time'])
for name, times in runs.items():
    print(f'{name}: {len(times)} runs, min {min(times):.1f} median {statistics.median(times):.1f} max {max(times):.1f} ms')
plain, checked = runs['BM_CopyUnchecked'], runs['BM_CopyConfined']
print(f'checked/plain: median {statistics.median(checked) / statistics.median(plain):.3f}, '
      f'min {min(checked) / min(plain):.3f}')
