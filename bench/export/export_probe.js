// Runs in the page (serve or desktop): `runs` timed writes of `size` bytes to `path` after one
// warm-up, each made as the page makes them: the bridge's byte-array loop, then the call.
// Resolves to the medians in ms of the whole write and of the call alone.
async function exportThroughput(size, path, runs) {
  const bytes = new Uint8Array(size);
  let state = 42;  // close to random, like compressed meshes and PDFs
  for (let i = 0; i < size; i++) {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  const once = async () => {
    const start = performance.now();
    const array = new Array(size);
    for (let i = 0; i < size; i++) array[i] = bytes[i];
    const converted = performance.now();
    await window.__VELMORA_IPC__.invoke('write_export_file', { path, bytes: array });
    const end = performance.now();
    return { total: end - start, call: end - converted };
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
