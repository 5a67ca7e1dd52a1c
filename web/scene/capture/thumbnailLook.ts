import type { DropLines, NoTerrainGrid } from '../grid';
import type { CaptureHost } from '../sceneHost';
import { DARK_INK, fogRange, inkFor } from '../viewLook';
import { THUMBNAIL_BACKGROUND, thumbnailActiveLight, thumbnailAmbient } from './captureGeometry';
import type * as THREE from 'three';

/** Puts the thumbnail's bright, dark-background look on the scene; the returned function takes it off. */
export function applyThumbnailLook(manager: CaptureHost): () => void {
  const { lights, scene, layers } = manager;
  const grid = layers.get<NoTerrainGrid>('grille');
  const drops = layers.get<DropLines>('chutes');
  const intensities = [lights.hemisphereLight.intensity, lights.headlight.intensity, lights.fixedLight.intensity];
  lights.hemisphereLight.intensity = thumbnailAmbient(intensities[0]);
  const active = lights.activeLight();
  active.intensity = thumbnailActiveLight(active.intensity);

  const background = scene.background as THREE.Color;
  const backgroundBefore = background.getHex();
  const fog = manager.linearFog;
  const fogBefore = fog ? { colour: fog.color.getHex(), near: fog.near, far: fog.far } : null;
  background.setHex(THUMBNAIL_BACKGROUND);
  if (fog) {
    fog.color.setHex(THUMBNAIL_BACKGROUND);
    const sphere = manager.sceneSphere();
    if (manager.fondClair && sphere) {
      const range = fogRange(manager.camera.position.distanceTo(manager.controls.target), sphere.radius, false);
      fog.near = range.near;
      fog.far = range.far;
    }
  }

  grid?.setEncre(DARK_INK);
  drops?.setEncre(DARK_INK);
  const ruler = manager.echelleProfondeur;
  const rulerHidden = ruler !== null && ruler.visible;
  if (rulerHidden) ruler.setVisible(false);

  return () => {
    [lights.hemisphereLight.intensity, lights.headlight.intensity, lights.fixedLight.intensity] = intensities;
    background.setHex(backgroundBefore);
    const fogNow = manager.linearFog;
    if (fog && fogBefore && fogNow === fog) {
      fog.color.setHex(fogBefore.colour);
      fog.near = fogBefore.near;
      fog.far = fogBefore.far;
    }
    const ink = inkFor(manager.fondClair);
    grid?.setEncre(ink);
    drops?.setEncre(ink);
    if (rulerHidden) ruler.setVisible(true);
  };
}
