import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { TransformControls } from 'three/examples/jsm/controls/TransformControls.js';
import { describe, expect, it, vi } from 'vitest';
import { createEnuProjector, orientationQuaternion } from '../../geo';
import { ModelHandles } from './ModelHandles';

function setup() {
  const canvas = document.createElement('canvas');
  const camera = new THREE.PerspectiveCamera();
  const transformControls = new TransformControls(camera, canvas);
  const controls = new OrbitControls(camera, canvas);
  const scene = new THREE.Scene();
  const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
  const handles = new ModelHandles({ scene, transformControls, controls, layerFrame: (id) => (id === 'L' ? { projector, exaggeration: 3 } : null) });
  const group = new THREE.Group();
  const root = new THREE.Group();
  group.add(root);
  const pivot = vi.fn();
  handles.models = { getInstanceGroup: (id) => (id === 'm' ? group : null), getClonedRoot: (id) => (id === 'm' ? root : null), updatePivotForScale: pivot, refreshSelectionHighlight() {} };
  const commits: unknown[] = [];
  handles.onCommitted = (id, commit) => commits.push([id, commit]);
  const fire = (type: string, value?: boolean) => (transformControls as unknown as THREE.EventDispatcher).dispatchEvent({ type, value } as never);
  return { handles, transformControls, controls, scene, projector, group, root, pivot, commits, fire };
}

describe('ModelHandles', () => {
  it('keeps a scale drag uniform, moves the pivot and commits the scale', () => {
    const { handles, root, pivot, commits, fire } = setup();
    root.scale.setScalar(2);
    handles.set('scale', 'm', 'L');
    fire('mouseDown');
    root.scale.set(2, 3.5, 2);
    fire('objectChange');
    expect(root.scale.toArray()).toEqual([3.5, 3.5, 3.5]);
    expect(pivot).toHaveBeenCalledWith('m', 3.5);
    fire('mouseUp');
    expect(commits).toEqual([['m', { kind: 'scale', displayScale: 3.5 }]]);
  });

  it('commits a move in true elevation and a turn as heading, pitch and roll', () => {
    const { handles, group, projector, commits, fire } = setup();
    const [x, y, z] = projector.toSceneLocal(5.01, 43.005, -40);
    group.position.set(x, y * 3, z);
    handles.set('translate', 'm', 'L');
    fire('mouseUp');
    group.quaternion.copy(orientationQuaternion(200, 5, -3));
    handles.set('rotate', 'm', 'L');
    fire('mouseUp');
    const [move, turn] = commits.map((c) => (c as [string, Record<string, number>])[1]);
    expect(move.lon).toBeCloseTo(5.01, 9);
    expect(move.lat).toBeCloseTo(43.005, 9);
    expect(move.trueElevation).toBeCloseTo(-40, 6);
    expect((turn.headingDeg + 360) % 360).toBeCloseTo(200, 9);
    expect([turn.pitchDeg, turn.rollDeg]).toEqual([expect.closeTo(5, 9), expect.closeTo(-3, 9)]);
  });

  it('turns the orbit controls off while dragging and takes the handles away without an instance', () => {
    const { handles, transformControls, controls, scene, fire } = setup();
    handles.set('translate', 'm', 'L');
    expect(transformControls.getHelper().parent).toBe(scene);
    fire('dragging-changed', true);
    expect(controls.enabled).toBe(false);
    fire('dragging-changed', false);
    expect(controls.enabled).toBe(true);
    handles.set('translate', 'gone', 'L');
    expect(transformControls.getHelper().parent).toBeNull();
    expect(transformControls.object).toBeUndefined();
  });
});
