// `greet` round-trip latency in the desktop window (WebKitGTK under the harness's display).
import { makeHome } from '../../tools/harness/environment.mjs';
import { runDesktopJson } from '../../tools/harness/desktopHost.mjs';
import { greetCount, greetProbe, reportGreet } from './greetLatency.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('none (the round trip\'s latency stands alone)');

const { home, remove } = makeHome('velmora3-greet-desktop-');
const script = `${greetProbe}; greetLatency(${greetCount()})
  .then((samples) => samples, (error) => ({ error: String(error) }))
  .then((out) => window.__VELMORA_IPC__.invoke('test_log', { text: JSON.stringify(out) }))
  .then(() => window.__VELMORA_IPC__.invoke('test_exit'))`;
try {
  reportGreet('desktop', await runDesktopJson({ home, script }));
} finally {
  remove();
}
