// Run inside a page of the host: times sequential `greet` round trips, answers the samples in ms.
// WebKit coarsens performance.now() to whole milliseconds, so each sample is the mean of a batch.
async function greetLatency(count) {
  const ipc = window.__VELMORA_IPC__;
  const batch = 10;
  for (let i = 0; i < 100; i += 1) await ipc.invoke('greet', { name: 'warm-up' });
  const samples = [];
  for (let i = 0; i < count; i += batch) {
    const start = performance.now();
    for (let j = 0; j < batch; j += 1) await ipc.invoke('greet', { name: 'crew' });
    samples.push((performance.now() - start) / batch);
  }
  return samples;
}
