// The home list over 500 projects (100 with thumbnails) on the real host in Chromium, each figure
// beside its plain-DOM baseline in the same page, in turn:
// - mount: from the home screen's first commit to the first frame showing the cards, against the
//   same rows selected through the bridge and built as the same 500 cards with plain DOM;
// - search: each keystroke of a word, from its input event to the next frame, against a plain
//   loop filtering the same texts and toggling 500 plain rows.
import { openSeededHome, spread } from './home_seed.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';

announceBaseline('the same rows built as plain DOM cards, and a plain loop filtering the same texts');

const RUNS = benchRuns(process.env.HOME_RUNS, 9);
const WORD = 'harbour';

// Runs in the page before its scripts: notes when the home screen mounts and when the first frame
// with its cards is done (after the frame's paint: a message posted from its animation frame).
function probe() {
  const afterFrame = () => new Promise((done) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done(performance.now());
    channel.port2.postMessage(0);
  }));
  window.__afterFrame = afterFrame;
  window.__armHomeMarks = () => {
    const marks = {};
    window.__homeMarks = marks;
    new MutationObserver((_, observer) => {
      if (marks.mount === undefined && document.querySelector('.home')) marks.mount = performance.now();
      if (marks.mount !== undefined && document.querySelector('.home-carte')) {
        marks.cards = performance.now();
        observer.disconnect();
        afterFrame().then((t) => (marks.frame = t));
      }
    }).observe(document, { childList: true, subtree: true });
  };
  window.__armHomeMarks();
}

// Back home from an open project: the page's connection is already open, as it is for the
// plain-DOM baseline.
async function warmMountOnce(page) {
  await page.locator('.home-carte-corps').first().dblclick();
  await page.locator('.visionneuse .viewport[data-chargement="non"]').waitFor();
  await page.evaluate(() => window.__armHomeMarks());
  await page.locator('.titlebar').getByRole('button', { name: 'Back to projects' }).click();
  await page.waitForFunction(() => window.__homeMarks?.frame !== undefined);
  const { mount, cards, frame } = await page.evaluate(() => window.__homeMarks);
  return { total: frame - mount, toCards: cards - mount };
}

// What the page sends its host, seen from here: the statements before the list's select (the
// connection and its schema check) and the list's select itself, timed on this side of the socket.
const traffic = { sent: [], listSent: null, listId: null, listAnswered: null };
function watchSocket(page) {
  page.on('websocket', (socket) => {
    socket.on('framesent', ({ payload }) => {
      const call = typeof payload === 'string' && payload.startsWith('{') ? JSON.parse(payload) : null;
      if (!call?.cmd) return;
      if (call.args?.query === 'SELECT * FROM projects ORDER BY updated_at DESC' && traffic.listSent === null) {
        traffic.listSent = performance.now();
        traffic.listId = call.id;
      } else if (traffic.listSent === null && call.cmd.startsWith('plugin:sql|')) traffic.sent.push(performance.now());
    });
    socket.on('framereceived', ({ payload }) => {
      if (traffic.listId !== null && traffic.listAnswered === null && typeof payload === 'string' && payload.includes(`"id":${traffic.listId},`)) {
        traffic.listAnswered = performance.now();
      }
    });
  });
}

async function mountOnce(page) {
  Object.assign(traffic, { sent: [], listSent: null, listId: null, listAnswered: null });
  await page.reload();
  await page.waitForFunction(() => window.__homeMarks?.frame !== undefined);
  const { mount, cards, frame } = await page.evaluate(() => window.__homeMarks);
  return {
    total: frame - mount,
    toCards: cards - mount,
    statements: traffic.sent.length,
    schema: traffic.listSent - traffic.sent[0],
    select: traffic.listAnswered - traffic.listSent,
  };
}


// The same cards as plain elements, from the same select, in the same panel box.
async function plainMountOnce(page) {
  return page.evaluate(async () => {
    document.querySelector('.app-frame').style.display = 'none';
    const host = document.createElement('div');
    host.className = 'home';
    host.innerHTML = '<aside class="home-panneau"><div class="home-liste"><div class="home-liste-defile"></div></div></aside>';
    document.body.append(host);
    const started = performance.now();
    const rows = await window.__VELMORA_IPC__.invoke('plugin:sql|select', {
      db: 'sqlite:velmora3.db', query: 'SELECT * FROM projects ORDER BY updated_at DESC', values: [],
    });
    const selected = performance.now();
    // The card's markup as the home screen writes it: the same elements, classes, texts and attributes.
    const day = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric' });
    const full = new Intl.DateTimeFormat('en-US', { dateStyle: 'full', timeStyle: 'short' });
    const grouped = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
    const el = (tag, cls, text) => {
      const e = document.createElement(tag);
      if (cls) e.className = cls;
      if (text !== undefined) e.textContent = text;
      return e;
    };
    const list = el('ul', 'home-cartes');
    list.setAttribute('aria-label', 'Projects');
    for (const p of rows) {
      const li = el('li', 'home-carte');
      const body = el('div', 'home-carte-corps');
      body.setAttribute('role', 'button');
      body.tabIndex = 0;
      body.setAttribute('aria-pressed', 'false');
      const words = p.name.trim().split(/\s+/).slice(0, 2);
      const mark = p.thumbnail_path !== null ? el('span', 'home-carte-vignette') : el('span', 'home-carte-vignette home-carte-initiales', words.map((w) => w[0].toUpperCase()).join('') || '?');
      mark.setAttribute('aria-hidden', 'true');
      const middle = el('span', 'home-carte-milieu');
      const name = el('span', 'home-carte-nom', p.name);
      name.title = p.name;
      let facts = 'No data yet';
      if (p.center_lat !== null) {
        const latSpan = p.bbox_max_lat - p.bbox_min_lat;
        const area = latSpan * 110.574 * (p.bbox_max_lon - p.bbox_min_lon) * 111.32 * Math.cos(((p.bbox_min_lat + p.bbox_max_lat) / 2) * (Math.PI / 180));
        facts = `${grouped.format(Math.round(area))} km² · ${p.center_lat.toFixed(3)}, ${p.center_lon.toFixed(3)}`;
      }
      middle.append(name, el('span', 'home-carte-faits', facts));
      const right = el('span', 'home-carte-droite');
      const date = el('span', 'home-carte-date', day.format(new Date(p.updated_at)));
      date.title = full.format(new Date(p.updated_at));
      right.append(date);
      body.append(mark, middle, right);
      const chevron = el('button', 'home-carte-actions');
      chevron.type = 'button';
      chevron.setAttribute('aria-label', `Actions for ${p.name}`);
      chevron.setAttribute('aria-haspopup', 'menu');
      chevron.setAttribute('aria-expanded', 'false');
      const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
      for (const [k, v] of [['class', 'icone'], ['viewBox', '0 0 16 16'], ['width', '14'], ['height', '14'], ['aria-hidden', 'true'], ['focusable', 'false']]) svg.setAttribute(k, v);
      const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
      path.setAttribute('d', 'M3.5 6L8 10.5 12.5 6');
      svg.append(path);
      chevron.append(svg);
      li.append(body, chevron);
      list.append(li);
    }
    host.querySelector('.home-liste-defile').append(list);
    const built = performance.now();
    const frame = await window.__afterFrame();
    host.remove();
    document.querySelector('.app-frame').style.display = '';
    return { total: frame - started, toCards: built - started, select: selected - started };
  });
}

// One word typed into the home screen's search, each keystroke to its next frame.
function typeIntoHome(page, word) {
  return page.evaluate(async (word) => {
    const input = document.querySelector('.home-recherche input');
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const type = (text) => {
      setValue.call(input, text);
      input.dispatchEvent(new Event('input', { bubbles: true }));
    };
    type('');
    await window.__afterFrame();
    const times = [];
    for (let i = 1; i <= word.length; i++) {
      const started = performance.now();
      type(word.slice(0, i));
      void document.body.offsetHeight;
      const laidOut = performance.now() - started;
      times.push([(await window.__afterFrame()) - started, laidOut]);
    }
    type('');
    await window.__afterFrame();
    return times;
  }, word);
}

// The same texts in 500 plain rows in the same list box, filtered by a plain loop.
function typeIntoPlain(page, word) {
  return page.evaluate(async (word) => {
    const scroller = document.querySelector('.home-liste-defile');
    const box = scroller.getBoundingClientRect();
    const host = document.createElement('div');
    Object.assign(host.style, { position: 'fixed', left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px`, overflowY: 'auto' });
    scroller.style.visibility = 'hidden';
    const rows = await window.__VELMORA_IPC__.invoke('plugin:sql|select', {
      db: 'sqlite:velmora3.db', query: 'SELECT * FROM projects ORDER BY updated_at DESC', values: [],
    });
    const texts = rows.map((p) => `${p.name} ${p.description} ${p.center_lat ?? ''} ${p.center_lon ?? ''}`.toLowerCase());
    const items = rows.map((p) => {
      const row = document.createElement('div');
      row.style.height = '62px';
      row.textContent = `${p.name} · ${p.description}`;
      host.append(row);
      return row;
    });
    document.body.append(host);
    await window.__afterFrame();
    const times = [];
    for (let i = 1; i <= word.length; i++) {
      const started = performance.now();
      const terms = word.slice(0, i).trim().toLowerCase().split(/\s+/);
      for (let r = 0; r < items.length; r++) items[r].hidden = !terms.every((t) => texts[r].includes(t));
      void document.body.offsetHeight;
      const laidOut = performance.now() - started;
      times.push([(await window.__afterFrame()) - started, laidOut]);
    }
    host.remove();
    scroller.style.visibility = '';
    return times;
  }, word);
}

const home = await openSeededHome({ projects: 500, thumbnails: 100, datasets: 2000 });
try {
  const { page } = home;
  await page.addInitScript(probe);
  watchSocket(page);
  const mount = { home: [], warm: [], plain: [] };
  const search = { home: [], plain: [] };
  await mountOnce(page);
  await plainMountOnce(page);
  for (let run = 0; run < RUNS; run++) {
    // Alternating which goes first, so a slow spell of the machine falls on both.
    const pair = sideOrder([mountOnce, plainMountOnce], run);
    const [a, b] = [await pair[0](page), await pair[1](page)];
    mount.home.push(pair[0] === mountOnce ? a : b);
    mount.plain.push(pair[0] === mountOnce ? b : a);
    await page.locator('.home-carte').first().waitFor();
    mount.warm.push(await warmMountOnce(page));
    const typing = { home: () => typeIntoHome(page, WORD), plain: () => typeIntoPlain(page, WORD) };
    for (const side of sideOrder(['home', 'plain'], run)) search[side].push(...(await typing[side]()));
  }
  const ratio = (a, b) => a.map((x, i) => x / b[i]);
  const pick = (xs, key) => xs.map((x) => x[key]);
  console.log(`home list: 500 projects (100 with thumbnails), 1280 x 800; ${RUNS} runs in turn (ms)`);
  console.log(`  mount to first frame, home screen: ${spread(pick(mount.home, 'total'))}`);
  console.log(`    of which to the cards' commit:   ${spread(pick(mount.home, 'toCards'))}`);
  // The connection opens while the home screen's chunk loads, so this span starts before the mount.
  console.log(`      first SQL call to the list's:  ${spread(pick(mount.home, 'schema'))} (${mount.home[0].statements} SQL calls before the list's, timed at the socket)`);
  console.log(`      the list's select:             ${spread(pick(mount.home, 'select'))} (at the socket)`);
  console.log(`  back home, connection open:        ${spread(pick(mount.warm, 'total'))}`);
  console.log(`    of which to the cards' commit:   ${spread(pick(mount.warm, 'toCards'))}`);
  console.log(`  the same cards, plain DOM:         ${spread(pick(mount.plain, 'total'))}`);
  console.log(`    of which select and build:       ${spread(pick(mount.plain, 'toCards'))} (select ${spread(pick(mount.plain, 'select'))})`);
  reportSamples({
    bench: 'home list',
    figures: [
      { figure: 'mount to first frame', baseline: 'plain DOM', samples: { 'home screen': pick(mount.home, 'total'), 'plain DOM': pick(mount.plain, 'total') } },
      { figure: `search "${WORD}", input to next frame`, baseline: 'plain loop', samples: { 'home screen': pick(search.home, 0), 'plain loop': pick(search.plain, 0) } },
    ],
  });
  console.log(`  ratio at page load, pair by pair:  ${spread(ratio(pick(mount.home, 'total'), pick(mount.plain, 'total')), 2)}`);
  console.log(`  ratio back home, pair by pair:     ${spread(ratio(pick(mount.warm, 'total'), pick(mount.plain, 'total')), 2)}`);
  console.log(`search "${WORD}": ${search.home.length} keystrokes each (ms)`);
  console.log(`  home screen, input to next frame:  ${spread(pick(search.home, 0))}`);
  console.log(`    input to layout done:            ${spread(pick(search.home, 1))}`);
  console.log(`  plain loop, input to next frame:   ${spread(pick(search.plain, 0))}`);
  console.log(`    input to layout done:            ${spread(pick(search.plain, 1))}`);
  console.log(`  ratio to next frame, per keystroke:${spread(ratio(pick(search.home, 0), pick(search.plain, 0)), 2)}`);
  console.log(`  ratio to layout, per keystroke:    ${spread(ratio(pick(search.home, 1), pick(search.plain, 1)), 2)}`);
} finally {
  await home.close();
}
