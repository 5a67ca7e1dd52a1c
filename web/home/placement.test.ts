import { describe, expect, it } from 'vitest';
import type { Occlusion } from './homeGlobe';
import { placeInfoCard } from './infoCardPlacement';
import { placeCardMenu } from './menuPlacement';
import { occlusionOf } from './occlusion';

const viewport = { width: 1280, height: 800 };
const chevron = (right: number, top: number) => ({ right, top, bottom: top + 26 });

describe('placeCardMenu', () => {
  it.each([
    ['below, right-aligned with the chevron', chevron(415, 100), { left: 415 - 168, top: 132 }],
    ['below while exactly 148 + 12 px remain', chevron(415, 800 - 160 - 26), { left: 247, top: 800 - 160 + 6 }],
    ['above once one pixel less remains', chevron(415, 800 - 159 - 26), { left: 247, top: 800 - 159 - 26 - 6 - 148 }],
    ['above near the bottom edge', chevron(415, 760), { left: 247, top: 760 - 6 - 148 }],
    ['at least 8 px from the right edge', chevron(1279, 100), { left: 1280 - 8 - 168, top: 132 }],
  ])('%s', (_, anchor, expected) => {
    expect(placeCardMenu(anchor, viewport)).toEqual(expected);
  });

  it('stays 12 px below the top when a short window puts it above', () => {
    expect(placeCardMenu(chevron(415, 60), { width: 1280, height: 200 })).toEqual({ left: 247, top: 12 });
  });

  it('uses the measured height when placing above', () => {
    expect(placeCardMenu(chevron(415, 700), viewport, { width: 200, height: 180 })).toEqual({ left: 215, top: 700 - 6 - 180 });
  });
});

describe('placeInfoCard', () => {
  const frame = { width: 1200, height: 800 };
  const free: Occlusion = { gauche: 432, droite: 0, haut: 80, bas: 70 };
  it.each([
    ['right and above in open water', { x: 700, y: 500 }, free, { cote: 'droite', sens: 'haut', left: 718, bottom: 800 - 482 }],
    ['left when the card would pass the right edge', { x: 1200 - 16 - 260 - 12 + 1, y: 500 }, free, { cote: 'gauche', sens: 'haut', left: 913 - 18 - 260, bottom: 318 }],
    ['right when it just fits', { x: 1200 - 16 - 260 - 12, y: 500 }, free, { cote: 'droite', sens: 'haut', left: 930, bottom: 318 }],
    ['left of a right-hand panel', { x: 800, y: 500 }, { ...free, droite: 300 }, { cote: 'gauche', sens: 'haut', left: 522, bottom: 318 }],
    ['below when near the top free edge', { x: 700, y: 80 + 219 }, free, { cote: 'droite', sens: 'bas', left: 718, top: 317 }],
    ['above again at 220 px from the top free edge', { x: 700, y: 80 + 220 }, free, { cote: 'droite', sens: 'haut', left: 718, bottom: 518 }],
    ['above when the frame is too short to hang below', { x: 700, y: 200 }, { ...free, bas: 400 }, { cote: 'droite', sens: 'haut', left: 718, bottom: 618 }],
  ])('%s', (_, point, occlusion, expected) => {
    expect(placeInfoCard({ ...point, visible: true }, frame, occlusion)).toEqual(expected);
  });

  it.each([
    ['behind the globe', { x: 700, y: 500, visible: false }],
    ['off screen', null],
  ])('is hidden %s', (_, point) => {
    expect(placeInfoCard(point, frame, free)).toBeNull();
  });
});

describe('occlusionOf', () => {
  const screen = { left: 0, top: 40, right: 1200, bottom: 840 };
  it('measures each covering element from its edge, rounded and clamped', () => {
    expect(
      occlusionOf(screen, {
        gauche: [{ left: 12, top: 52, right: 432.4, bottom: 828 }],
        droite: [{ left: 900.6, top: 52, right: 1188, bottom: 500 }],
        haut: [{ left: 444, top: 52, right: 1000, bottom: 112 }],
        bas: [null],
      }),
    ).toEqual({ gauche: 432, droite: 299, haut: 72, bas: 0 });
  });

  it('clamps elements reaching past the screen', () => {
    expect(
      occlusionOf(screen, {
        gauche: [{ left: -50, top: 0, right: 1500, bottom: 900 }],
        droite: [{ left: 1300, top: 0, right: 1400, bottom: 10 }],
        haut: [],
        bas: [{ left: 0, top: 0, right: 10, bottom: 900 }],
      }),
    ).toEqual({ gauche: 1200, droite: 0, haut: 0, bas: 800 });
  });
});
