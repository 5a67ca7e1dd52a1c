// Names the failed tests of a suite's report, one line each with the first line of its error, so
// the end of a long log still says what failed. Usage: node failedTests.mjs native.xml|unit.json
import { readFileSync } from 'node:fs';

const file = process.argv[2];
const text = readFileSync(file, 'utf8');
const firstLine = (s) => {
  const lines = String(s ?? '').replace(/\x1b\[[0-9;]*m/g, '').trim().split('\n');
  // Vitest gives a timed-out hook the stack of its registration, whose first line is a placeholder.
  if (lines[0] === 'Error: STACK_TRACE_ERROR') {
    const where = lines.find((line) => /\.test\.ts:\d+/.test(line))?.trim() ?? lines[1]?.trim() ?? '';
    return `a hook timed out (registered ${where})`.slice(0, 300);
  }
  return lines[0].slice(0, 300);
};

if (file.endsWith('.xml')) {
  // CTest's JUnit: a failed <testcase> holds a <failure>; its message says only "Failed".
  for (const m of text.matchAll(/<testcase\b[^>]*\bname="([^"]*)"[^>]*>([\s\S]*?)<\/testcase>/g)) {
    if (/<failure\b/.test(m[2])) console.log(`  ✗ ${m[1]}`);
  }
} else {
  const root = process.cwd() + '/';
  for (const suite of JSON.parse(text).testResults ?? []) {
    const name = String(suite.name).replace(root, '');
    const failed = (suite.assertionResults ?? []).filter((t) => t.status === 'failed');
    for (const t of failed) console.log(`  ✗ ${name} › ${t.fullName} · ${firstLine(t.failureMessages?.[0])}`);
    // A file that failed outside its tests (a load error, a hook).
    if (!failed.length && suite.status === 'failed') console.log(`  ✗ ${name} · ${firstLine(suite.message)}`);
  }
}
