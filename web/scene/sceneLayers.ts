import type { FrameTime } from './frameSteps';
import type { LayerHost, SceneLayer } from './core';
import type { SceneRenderers } from './sceneRenderers';
import type { TerrainLayers } from './terrain/terrainLayers';

// The one list of the scene's layers, in attach order: the scene draws their objects in
// this order and disposes them in reverse (the model cache last, after everything that
// borrows from it). A new layer is one entry here; a feature not built yet has none.

export function sceneLayers(r: SceneRenderers, terrain: TerrainLayers): SceneLayer[] {
  let host: LayerHost | null = null;
  let ratio = 1;
  return [
    { id: 'modelAssetCache', dispose: () => r.modelAssetCache.dispose() },
    { id: 'terrain', dispose: () => terrain.dispose() },
    {
      id: 'terrainCursor',
      object: r.terrainCursor.group,
      step: 'terrainCursor',
      attach: (h) => void (host = h),
      frame: () => r.terrainCursor.mettreAEchelle(host!.camera),
      dispose: () => r.terrainCursor.dispose(),
    },
    { id: 'vehicleFleet', object: r.vehicleFleet.group, dispose: () => r.vehicleFleet.dispose() },
    { id: 'cameraPathPreview', object: r.cameraPathRenderer.group, dispose: () => r.cameraPathRenderer.dispose() },
    {
      id: 'measurements',
      object: r.measurementRenderer.group,
      step: 'measurementLabels',
      attach: (h) => void (host = h),
      resize: (size) => void (ratio = size.pixelRatio),
      frame: ({ now }: FrameTime) => {
        const drawing = r.measurementRenderer;
        if (!drawing.hasLabels()) return;
        const { width: largeur, height: hauteur } = host!.viewSize();
        const o = host!.occlusion;
        drawing.layout({
          camera: host!.camera,
          largeur,
          hauteur,
          ratio,
          libre: { x0: o.gauche, y0: o.haut, x1: largeur - o.droite, y1: hauteur },
          exclusions: r.zonesEtiquettes.lire(now),
        });
      },
      dispose: () => {
        r.measurementQueue.dispose();
        r.measurementRenderer.dispose();
        r.zonesEtiquettes.dispose();
      },
    },
    { id: 'heightRuler', object: r.heightScaleRenderer.group, dispose: () => r.heightScaleRenderer.dispose() },
    {
      id: 'noTerrainGrid',
      object: r.grille.mesh,
      attach: () => r.grille.setVisible(false),
      ink: (ink) => r.grille.setEncre(ink.colour),
      resize: (size) => r.grille.setRatioPixels(size.pixelRatio),
      dispose: () => r.grille.dispose(),
    },
    {
      id: 'dropLines',
      object: r.chutes.group,
      ink: (ink) => r.chutes.setEncre(ink.colour),
      resize: (size) => r.chutes.setResolution(size.width, size.height, size.pixelRatio),
      dispose: () => r.chutes.dispose(),
    },
    {
      id: 'ghosts',
      object: r.fantomeRenderer.group,
      ink: (ink) => r.fantomeRenderer.setFondClair(ink.fondClair),
      resize: (size) => r.fantomeRenderer.setResolution(size.width, size.height, size.pixelRatio),
      dispose: () => r.fantomeRenderer.dispose(),
    },
  ];
}
