// Names the failed tests of a suite's report, one line each with the first line of its error, so
// the end of a long log still says what failed. Usage: node failedTests.mjs [--names] native.xml|unit.json
import { readFileSync } from 'node:fs';

// --names prints a native report's failed test names alone, for CTest to try them again.
const namesOnly = process.argv[2] === '--names';
const file = process.argv[namesOnly ? 3 : 2];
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

// GoogleTest's first failure in a test's output: its "file:line: Failure" and the lines that say why.
const gtestFailure = (out) => {
  const lines = out.replace(/<\/?[a-z-]+\b[^>]*>/g, '\n').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&').split('\n');
  const at = lines.findIndex((line) => /: Failure$/.test(line));
  if (at < 0) return '';
  const why = lines.slice(at + 1, at + 6).filter((line) => line.trim() && !line.startsWith('['));
  return ` · ${[lines[at].replace(/^.*\//, ''), ...why].join(' ').replace(/\s+/g, ' ')}`.slice(0, 400);
};

if (file.endsWith('.xml')) {
  // CTest's JUnit: a failed <testcase> holds a <failure>; its message says only "Failed".
  for (const m of text.matchAll(/<testcase\b[^>]*\bname="([^"]*)"[^>]*>([\s\S]*?)<\/testcase>/g)) {
    if (!/<failure\b/.test(m[2])) continue;
    console.log(namesOnly ? m[1] : `  ✗ ${m[1]}${gtestFailure(m[2])}`);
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
