// A Vitest reporter naming each test that passed only on a retry, one line in the file
// VELMORA3_RETRIED_FILE names, so the run's summary can say which tests a load spike caught.
import { appendFileSync } from 'node:fs';
import path from 'node:path';

export default class RetriedReporter {
  onTestCaseResult(testCase) {
    const file = process.env.VELMORA3_RETRIED_FILE;
    const diagnostic = testCase.diagnostic();
    if (!file || !diagnostic?.flaky) return;
    const where = path.relative(process.cwd(), testCase.module.moduleId);
    appendFileSync(file, `  ↻ ${where} › ${testCase.fullName} (passed on retry ${diagnostic.retryCount})\n`);
  }
}
