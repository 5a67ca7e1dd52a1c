// Every page a test or bench opens records its uncaught errors and console.error messages; any
// the caller did not declare expected (each with its reason) is a failure.

const watched = new WeakMap();

/**
 * Records every uncaught error and console.error of the context's pages, those opened later
 * included, under the label. A context already watched keeps its first label.
 */
export function watchPageErrors(context, label) {
  const known = watched.get(context);
  if (known) return known;
  const records = [];
  watched.set(context, records);
  context.on('weberror', (error) => {
    const err = error.error();
    records.push({ label, kind: 'uncaught', text: err.stack || `${err.name}: ${err.message}` });
  });
  context.on('console', (message) => {
    if (message.type() !== 'error') return;
    const where = message.location();
    const at = where.url ? ` (at ${where.url}:${where.lineNumber + 1})` : '';
    records.push({ label, kind: 'console.error', text: `${message.text()}${at}` });
  });
  return records;
}

/** The records no allowed entry matches. */
export function unexpectedPageErrors(records, allowed) {
  return records.filter((record) => !allowed.some((entry) => entry.message.test(record.text)));
}

export function describePageErrors(records) {
  const lines = records.map((record) => `  [${record.label}] ${record.kind}: ${record.text.split('\n').slice(0, 6).join('\n    ')}`);
  return `The test's pages reported ${records.length} error(s) it did not declare expected:\n${lines.join('\n')}`;
}
