import { describe, expect, it } from 'vitest';
import { viewOffset } from './viewOffset';

describe('viewOffset', () => {
  it.each([
    { name: 'no panels', w: 1000, h: 600, o: [0, 0, 0], cockpit: false, want: [0, 0] },
    { name: '300 px on the left of 1000: axis at 650', w: 1000, h: 600, o: [300, 0, 0], cockpit: false, want: [-150, 0] },
    { name: 'panels on both sides', w: 1000, h: 600, o: [300, 100, 0], cockpit: false, want: [-100, 0] },
    { name: 'a top bar', w: 1000, h: 600, o: [0, 0, 60], cockpit: false, want: [0, -30] },
    { name: 'under 200 px free: none', w: 1000, h: 600, o: [500, 301, 0], cockpit: false, want: [0, 0] },
    { name: 'exactly 200 px free still centres', w: 1000, h: 600, o: [500, 300, 0], cockpit: false, want: [-100, 0] },
    { name: 'free height under 200 px: only x moves', w: 1000, h: 300, o: [300, 0, 150], cockpit: false, want: [-150, 0] },
    { name: 'the cockpit has no offset', w: 1000, h: 600, o: [300, 0, 60], cockpit: true, want: [0, 0] },
    { name: 'a view of no size', w: 0, h: 600, o: [300, 0, 0], cockpit: false, want: [0, 0] },
  ])('$name', ({ w, h, o, cockpit, want }) => {
    const { x, y } = viewOffset(w, h, { gauche: o[0], droite: o[1], haut: o[2] }, cockpit);
    expect([x, y]).toEqual(want);
  });
});
