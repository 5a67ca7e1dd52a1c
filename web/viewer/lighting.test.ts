import { describe, expect, it } from 'vitest';
import { applyLighting, DEFAULT_LIGHTING, parseLighting } from './lighting';
import { recordingScene } from './testScene';

describe('lighting', () => {
  it.each([
    [null, DEFAULT_LIGHTING],
    ['', DEFAULT_LIGHTING],
    ['{not json', DEFAULT_LIGHTING],
    ['[1, 2]', DEFAULT_LIGHTING],
    ['{"fixedAzimuth": 90}', { ...DEFAULT_LIGHTING, fixedAzimuth: 90 }],
  ])('reads %j over the defaults', (lighting, want) => {
    expect(parseLighting({ lighting })).toEqual(want);
  });

  it('forwards only what changed, and both angles when either did', () => {
    const { scene, calls } = recordingScene();
    const settings = { ...DEFAULT_LIGHTING, fixedElevation: 50 };
    applyLighting(scene, settings, { fixedElevation: 50 });
    applyLighting(scene, settings, { lightMode: 'headlight' });
    expect(calls).toEqual([
      { name: 'setFixedLightAngles', args: [315, 50] },
      { name: 'setLightMode', args: ['fixed'] },
    ]);
    calls.length = 0;
    applyLighting(scene, DEFAULT_LIGHTING);
    expect(calls.map((c) => c.name)).toEqual(['setAmbientIntensity', 'setLightMode', 'setHeadlightIntensity', 'setFixedLightIntensity', 'setFixedLightAngles']);
  });
});
