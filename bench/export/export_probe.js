// Runs in the page (serve or desktop). exportBytes(size) makes the payload once; exportOnce(path)
// is one timed write made as the page makes it: the bytes handed to the bridge as a Uint8Array,
// which posts them to the host as one binary frame. Answers ms.
function exportBytes(size) {
  const bytes = new Uint8Array(size);
  let state = 42;  // close to random, like compressed meshes and PDFs
  for (let i = 0; i < size; i++) {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  window.__exportBytes = bytes;
}

async function exportOnce(path) {
  const start = performance.now();
  await window.__VELMORA_IPC__.invoke('write_export_file', { path, bytes: window.__exportBytes });
  return performance.now() - start;
}

// `runs` writes after one warm-up, for the desktop page that cannot be driven call by call.
async function exportThroughput(size, path, runs) {
  exportBytes(size);
  await exportOnce(path);
  const totals = [];
  for (let i = 0; i < runs; i++) totals.push(await exportOnce(path));
  return totals;
}
