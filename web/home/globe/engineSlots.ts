import type { CesiumWidget } from 'cesium';

// The engine keeps, in module-level scratch objects, the camera of the last scene it drew, the
// frame state and surface tile of the last tile it drew and the options of the last camera
// flight, until another globe draws or flies. Through them a closed globe would keep its scene,
// its tiles and its shader sources alive. Once the widget is destroyed nothing reads these
// objects again, so they are emptied: the slots keep empty shells.

interface EngineInternals {
  scene: {
    screenSpaceCameraController: object;
    _frameState?: object;
    globe?: { _surface?: { forEachLoadedTile(visit: (tile: { data?: object }) => void): void } };
  };
}

/** What the engine's slots may point at for this widget; read before it is destroyed. */
export function slotTargetsOf(widget: CesiumWidget): object[] {
  const { scene } = widget as unknown as EngineInternals;
  const targets: object[] = [widget.camera, scene, scene.screenSpaceCameraController];
  if (scene._frameState) targets.push(scene._frameState);
  scene.globe?._surface?.forEachLoadedTile((tile) => {
    if (tile.data) targets.push(tile.data);
  });
  return targets;
}

/** Drops every field of objects nothing will read again. */
export function emptyObjects(targets: Iterable<object>): void {
  for (const target of targets) {
    for (const key of Object.keys(target)) Reflect.set(target, key, undefined);
  }
}
