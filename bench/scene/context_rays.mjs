// Rays against the surrounding seabed: a 1000 × 1000 context (about 2 M triangles) indexed
// band by band, against three's own test on the same mesh, in Node, runs alternating.
// Also the time of each band's tree (one band per idle slice in the page) and the trees'
// bytes against the mesh's own.
// node --expose-gc bench/scene/context_rays.mjs [runs] [points] [triangles per band]
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { benchRuns } from '../lib/args.mjs';
import { runBench } from '../lib/bench.mjs';
import { quantile, summary } from '../lib/stats.mjs';

const runs = benchRuns(process.argv[2], 3);
const points = Number(process.argv[3] ?? 200);
const bandSize = process.argv[4] ? Number(process.argv[4]) : undefined;
const THREE = await import('three');
const { BandedRayIndex } = await importLibrary(new URL('../../web/scene/context/bandedRayIndex.ts', import.meta.url).pathname, { external: ['three'] });

// 25 m cells around a 20 km survey; relief of a few hundred metres.
const N = 1000;
const SPACING = 25;
const height = (x, z) => -1500 + 0.02 * x + 200 * Math.sin(x / 3000) * Math.cos(z / 2000);
const half = ((N - 1) * SPACING) / 2;
const positions = new Float32Array(N * N * 3);
for (let r = 0; r < N; r++)
  for (let c = 0; c < N; c++) {
    const i = (r * N + c) * 3;
    const x = c * SPACING - half;
    const z = r * SPACING - half;
    positions[i] = x;
    positions[i + 1] = height(x, z);
    positions[i + 2] = z;
  }
const indices = new Uint32Array((N - 1) * (N - 1) * 6);
let k = 0;
for (let r = 0; r < N - 1; r++)
  for (let c = 0; c < N - 1; c++) {
    const a = r * N + c;
    indices.set([a, a + N, a + 1, a + 1, a + N, a + N + 1], k);
    k += 6;
  }
const mesh = { positions, indices, triangleCount: indices.length / 3 };
const meshBytes = positions.byteLength + indices.byteLength + 2 * N * N * 4; // + elevations and edge fade

const geometry = new THREE.BufferGeometry();
geometry.setAttribute('position', new THREE.BufferAttribute(positions, 3));
geometry.setIndex(new THREE.BufferAttribute(indices, 1));
const stockMesh = new THREE.Mesh(geometry, new THREE.MeshBasicMaterial({ side: THREE.DoubleSide }));
const box = new THREE.Box3().setFromBufferAttribute(geometry.getAttribute('position'));
const caster = new THREE.Raycaster();
const stock = (x, z) => {
  caster.set(new THREE.Vector3(x, box.max.y + 10, z), new THREE.Vector3(0, -1, 0));
  return caster.intersectObject(stockMesh)[0]?.point.y ?? null;
};

let seed = 11;
const rnd = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
// A profile across the context, as the measurement panel samples it.
const profile = Array.from({ length: points }, (_, i) => {
  const t = -0.9 + (1.8 * i) / (points - 1);
  return [t * half, (0.4 * t + 0.05 * (rnd() - 0.5)) * half];
});
const timed = (fn) =>
  profile.map(([x, z]) => {
    const s = performance.now();
    fn(x, z);
    return performance.now() - s;
  });
const stats = (v) => ({ ...summary(v), p95: quantile(v, 0.95) });
const f = (n) => n.toFixed(3);
const gcNow = () => globalThis.gc?.();

const heapBefore = (gcNow(), process.memoryUsage().heapUsed);
const index = new BandedRayIndex(mesh, bandSize);
const bandMs = [];
// The process's CPU time of each band beside its wall time: on a loaded machine a long wall
// time with little CPU is the thread waiting for a core, not the build.
const bandCpuMs = [];
while (index.pendingBands > 0) {
  const s = performance.now();
  const c = process.cpuUsage();
  index.buildSlice(() => performance.now(), 0);
  bandMs.push(performance.now() - s);
  const used = process.cpuUsage(c);
  bandCpuMs.push((used.user + used.system) / 1000);
}
gcNow();
const heapTrees = process.memoryUsage().heapUsed - heapBefore;
for (const [x, z] of profile.slice(0, 20)) {
  const a = index.heightAt(x, z);
  const b = stock(x, z);
  if (Math.abs(a - b) > 1e-3) throw new Error(`answers differ at ${x}, ${z}: ${a} vs ${b}`);
}

// Stock rays are slow: they take a tenth of the profile.
const stockPoints = Math.max(10, Math.floor(points / 10));
const stockTimed = () => profile.slice(0, stockPoints).map(([x, z]) => {
  const s = performance.now();
  stock(x, z);
  return performance.now() - s;
});
const b = stats(bandMs);
console.log(`${mesh.triangleCount} triangles in ${index.bandCount} bands`);
await runBench({
  bench: 'surrounding-seabed rays',
  runs,
  argv: [],
  figures: [{
    figure: 'ray per profile point, median of a run',
    baseline: "three's own test",
    sides: [
      { name: 'band trees', run: () => stats(timed((x, z) => index.heightAt(x, z))).median },
      { name: "three's own test", run: () => stats(stockTimed()).median },
    ],
  }],
});
console.log(`band tree build, ms per band: min ${f(b.min)} / median ${f(b.median)} / max ${f(b.max)}; all ${bandMs.reduce((s, v) => s + v, 0).toFixed(0)} ms`);
const slowest = bandMs.indexOf(b.max);
const cpu = stats(bandCpuMs);
console.log(`  CPU time per band: min ${f(cpu.min)} / median ${f(cpu.median)} / max ${f(cpu.max)}; the slowest band's ${f(bandCpuMs[slowest])} ms of CPU`);
console.log(`tree bytes ${(index.treeBytes() / 1e6).toFixed(1)} MB (heap added ${(heapTrees / 1e6).toFixed(1)} MB) against the mesh's ${(meshBytes / 1e6).toFixed(1)} MB: ${(index.treeBytes() / meshBytes).toFixed(2)}x`);
index.dispose();
