// Runs in the page (serve or desktop): `runs` timed writes of `size` bytes to `path` after one
// warm-up, each made as the page makes them: the bytes handed to the bridge as a Uint8Array, which
// posts them to the host as one binary frame. Resolves to the median in ms of the whole write (the
// second figure is kept for the report's shape and equals the first).
async function exportThroughput(size, path, runs) {
  const bytes = new Uint8Array(size);
  let state = 42;  // close to random, like compressed meshes and PDFs
  for (let i = 0; i < size; i++) {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  const once = async () => {
    const start = performance.now();
    await window.__VELMORA_IPC__.invoke('write_export_file', { path, bytes });
    const end = performance.now();
    return { total: end - start, call: end - start };
  };
  await once();
  const totals = [], calls = [];
  for (let i = 0; i < runs; i++) {
    const { total, call } = await once();
    totals.push(total);
    calls.push(call);
  }
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  return { total: median(totals), call: median(calls) };
}
