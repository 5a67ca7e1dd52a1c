import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import type { FrameStepName, FrameTime } from '../frameSteps';
import { FrameSteps } from '../frameSteps';
import { Hooks } from './hooks';
import { LayerRegistry } from './layerRegistry';
import type { LayerHost, SceneLayer } from './sceneLayer';

const host = {} as LayerHost;
const frameAt = (now: number): FrameTime => ({ now, frameTimeMs: 16, dt: 0.016 });

/** A layer that writes each call to the shared journal; `throws` names the phases that fail. */
function standIn(id: string, journal: string[], step: FrameStepName | undefined, throws: readonly string[] = []): SceneLayer {
  const act = (phase: string, detail = '') => {
    journal.push(`${id}.${phase}${detail}`);
    if (throws.includes(phase)) throw new Error(`${id} ${phase}`);
  };
  return {
    id,
    object: new THREE.Group(),
    step,
    attach: () => act('attach'),
    frame: () => act('frame'),
    resize: (s) => act('resize', ` ${s.width}x${s.height}@${s.pixelRatio}`),
    ink: (i) => act('ink', ` ${i.fondClair ? 'light' : 'dark'}`),
    dispose: () => act('dispose'),
  };
}

function registry() {
  const scene = new THREE.Scene();
  const steps = new FrameSteps();
  const logged: string[] = [];
  const layers = new LayerRegistry(scene, steps, (line) => logged.push(line));
  return { scene, steps, logged, layers };
}

describe('LayerRegistry', () => {
  // Each row: the layers (id, step, failing phases), what is done, and the journal that follows.
  const cases: {
    name: string;
    layers: [string, FrameStepName | undefined, string[]?][];
    act: (r: ReturnType<typeof registry>) => void;
    journal: string[];
    logged?: string[];
  }[] = [
    {
      name: 'attaches in list order and hands a late layer the last size and ink',
      layers: [
        ['grid', 'noTerrainGrid'],
        ['ghosts', 'ghosts'],
      ],
      act: ({ layers }) => {
        layers.resize({ width: 800, height: 600, pixelRatio: 2 });
        layers.ink({ fondClair: true, colour: 0x202020 });
      },
      journal: ['grid.attach', 'ghosts.attach', 'grid.resize 800x600@2', 'ghosts.resize 800x600@2', 'grid.ink light', 'ghosts.ink light'],
    },
    {
      name: 'steps layers in the step table order, not the attach order',
      layers: [
        ['late', 'depthRuler'],
        ['early', 'pivotGlide'],
        ['alsoEarly', 'pivotGlide'],
        ['still', undefined],
      ],
      act: ({ steps }) => steps.run(frameAt(0)),
      journal: ['late.attach', 'early.attach', 'alsoEarly.attach', 'still.attach', 'early.frame', 'alsoEarly.frame', 'late.frame'],
    },
    {
      name: 'disposes in reverse attach order',
      layers: [
        ['a', undefined],
        ['b', 'fog'],
        ['c', undefined],
      ],
      act: ({ layers }) => layers.dispose(),
      journal: ['a.attach', 'b.attach', 'c.attach', 'c.dispose', 'b.dispose', 'a.dispose'],
    },
    {
      name: 'isolates a throwing layer, named once per failure, the others going on',
      layers: [
        ['good', 'fog'],
        ['bad', 'fog', ['frame', 'resize', 'dispose']],
        ['after', 'fog'],
      ],
      act: ({ steps, layers }) => {
        steps.run(frameAt(0));
        steps.run(frameAt(16));
        layers.resize({ width: 10, height: 10, pixelRatio: 1 });
        layers.dispose();
      },
      journal: [
        'good.attach',
        'bad.attach',
        'after.attach',
        ...['good.frame', 'bad.frame', 'after.frame'],
        ...['good.frame', 'bad.frame', 'after.frame'],
        ...['good.resize 10x10@1', 'bad.resize 10x10@1', 'after.resize 10x10@1'],
        ...['after.dispose', 'bad.dispose', 'good.dispose'],
      ],
      logged: [
        '[Velmora3] Scene layer "bad" failed in frame -- the view goes on without it.',
        '[Velmora3] Scene layer "bad" failed in resize -- the view goes on without it.',
        '[Velmora3] Scene layer "bad" failed in dispose -- the view goes on without it.',
      ],
    },
    {
      name: 'a layer that throws while attaching is still attached and disposed',
      layers: [
        ['shaky', undefined, ['attach']],
        ['next', undefined],
      ],
      act: ({ layers }) => layers.dispose(),
      journal: ['shaky.attach', 'next.attach', 'next.dispose', 'shaky.dispose'],
      logged: ['[Velmora3] Scene layer "shaky" failed in attach -- the view goes on without it.'],
    },
  ];

  it.each(cases)('$name', ({ layers: specs, act, journal: expected, logged: expectedLog = [] }) => {
    const r = registry();
    const journal: string[] = [];
    const made = specs.map(([id, step, throws]) => r.layers.attach(standIn(id, journal, step, throws), host));
    expect(made.every((l) => l.object!.parent === r.scene)).toBe(true);
    act(r);
    expect(journal).toEqual(expected);
    expect(r.logged).toEqual(expectedLog);
  });

  it('logs a failing layer again only after it has worked once between', () => {
    const r = registry();
    let fail = true;
    r.layers.attach({ id: 'flaky', step: 'fog', frame: () => { if (fail) throw new Error('no'); } }, host);
    for (const f of [true, true, false, true]) {
      fail = f;
      r.steps.run(frameAt(0));
    }
    expect(r.logged).toHaveLength(2);
  });

  it('takes objects out of the scene and empties the steps on dispose', () => {
    const r = registry();
    const journal: string[] = [];
    const layer = r.layers.attach(standIn('one', journal, 'fog'), host);
    r.layers.dispose();
    r.steps.run(frameAt(0));
    expect(layer.object!.parent).toBeNull();
    expect(journal).toEqual(['one.attach', 'one.dispose']);
    expect(r.layers.ids).toEqual([]);
  });

  it('refuses a second layer of the same id', () => {
    const r = registry();
    r.layers.attach({ id: 'twice' }, host);
    expect(() => r.layers.attach({ id: 'twice' }, host)).toThrow('A scene layer "twice" is already attached.');
  });
});

describe('Hooks', () => {
  interface Names {
    removed(id: string): void;
    height(x: number): number | null;
  }

  it('stops calling a listener once it has unsubscribed, the others still called', () => {
    const hooks = new Hooks<Names>();
    const heard: string[] = [];
    const offFirst = hooks.on('removed', (id) => heard.push(`first ${id}`));
    hooks.on('removed', (id) => heard.push(`second ${id}`));
    hooks.emit('removed', 'a');
    offFirst();
    offFirst();
    hooks.emit('removed', 'b');
    expect(heard).toEqual(['first a', 'second a', 'second b']);
  });

  it('answers with the first listener that knows, null when none does', () => {
    const logged: string[] = [];
    const hooks = new Hooks<Names>((line) => logged.push(line));
    expect(hooks.ask('height', 1)).toBeNull();
    hooks.on('height', () => null);
    hooks.on('height', () => {
      throw new Error('broken');
    });
    const off = hooks.on('height', (x) => x * 10);
    hooks.on('height', () => -1);
    expect(hooks.ask('height', 4)).toBe(40);
    off();
    expect(hooks.ask('height', 4)).toBe(-1);
    expect(logged).toEqual([
      '[Velmora3] A listener to "height" failed -- the others are asked.',
      '[Velmora3] A listener to "height" failed -- the others are asked.',
    ]);
  });

  it('isolates a throwing notice listener', () => {
    const logged: string[] = [];
    const hooks = new Hooks<Names>((line) => logged.push(line));
    const heard: string[] = [];
    hooks.on('removed', () => {
      throw new Error('x');
    });
    hooks.on('removed', (id) => heard.push(id));
    hooks.emit('removed', 'z');
    expect(heard).toEqual(['z']);
    expect(logged).toEqual(['[Velmora3] A listener to "removed" failed -- the others still run.']);
  });
});
