import type { FrameTime } from './frameSteps';
import type { LayerHost, SceneLayer } from './core';
import type { DepthScaleRuler } from './renderer';
import type { SceneRenderers } from './sceneRenderers';
import type { TerrainLayers } from './terrain/terrainLayers';

// The one list of the scene's layers, in attach order: the scene draws their objects in
// this order and disposes them in reverse (the model cache last, after everything that
// borrows from it). A new layer is one entry here; a feature not built yet has none.

type Rect = { x0: number; y0: number; x1: number; y1: number };

// The ruler's labels stay in the area the panels leave free, unless that is too narrow to read,
// and off the panels drawn over the view, as the measurement labels do.
function lireEchellesDeProfondeur(ruler: DepthScaleRuler | null, host: LayerHost, panels: readonly Rect[]): void {
  const { width: w, height: h } = host.viewSize();
  if (!ruler || w <= 0 || h <= 0) return;
  const o = host.occlusion;
  const wide = w - o.gauche - o.droite >= 200;
  const tall = h - o.haut >= 200;
  const zone = { g: wide ? o.gauche : 0, d: wide ? w - o.droite : w, haut: tall ? o.haut : 0, bas: h };
  ruler.majLisibilite(host.camera, w, h, zone, panels);
}

export function sceneLayers(r: SceneRenderers, terrain: TerrainLayers): SceneLayer[] {
  let host: LayerHost | null = null;
  let ratio = 1;
  return [
    { id: 'modelAssetCache', dispose: () => r.modelAssetCache.dispose() },
    { id: 'terrain', dispose: () => terrain.dispose() },
    { id: 'seaVolumes', step: 'seaAnimation', frame: ({ dt }) => terrain.updateWaterAnimation(dt) },
    {
      id: 'depthRuler',
      step: 'depthRuler',
      attach: (h) => void (host = h),
      frame: ({ now }: FrameTime) => lireEchellesDeProfondeur(terrain.echelleProfondeur, host!, r.zonesEtiquettes.lire(now)),
    },
    {
      id: 'terrainCursor',
      object: r.terrainCursor.group,
      step: 'terrainCursor',
      attach: (h) => void (host = h),
      frame: () => r.terrainCursor.mettreAEchelle(host!.camera),
      dispose: () => r.terrainCursor.dispose(),
    },
    { id: 'coverageTextures', dispose: () => r.coverageTextures.dispose() },
    {
      id: 'imagery',
      attach: (h) => r.imageryTextures?.attach(h),
      dispose: () => r.imageryTextures?.dispose(),
    },
    { id: 'vehicleFleet', object: r.vehicleFleet.group, dispose: () => r.vehicleFleet.dispose() },
    { id: 'cameraFov', object: r.cameraFov.group, dispose: () => r.cameraFov.dispose() },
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
