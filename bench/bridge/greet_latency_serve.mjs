// `greet` round-trip latency through the loopback backend in headless Chromium.
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { greetCount, greetProbe, reportGreet } from './greetLatency.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('none (the round trip\'s latency stands alone)');

const host = await startHost();
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(host.urls.main);
  reportGreet('serve', await page.evaluate(`${greetProbe}; greetLatency(${greetCount()})`));
} finally {
  await browser.close();
  await host.stop();
}
